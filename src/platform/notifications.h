// Local notifications: the platform shows them even when the game is closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/math.h"

namespace velmor {

struct LocalNotification {
    int id = 0;
    int64_t delayMs = 0;
    int64_t repeatMs = 0;
    std::string title;
    std::string message;
    Color color = Color::white();
    bool sound = true;
    bool vibrate = true;
    bool lights = true;
    std::string largeIcon;
};

class Notifications {
public:
    virtual ~Notifications() = default;
    virtual void cancel(int id) = 0;
    virtual void scheduleRepeating(const LocalNotification& n) = 0;
};

// Remembers the calls in order; the default before a real one is attached.
class RecordingNotifications : public Notifications {
public:
    struct Call {
        bool cancel;
        int id;
        LocalNotification notification;  // for schedules
    };
    void cancel(int id) override { calls.push_back({true, id, {}}); }
    void scheduleRepeating(const LocalNotification& n) override { calls.push_back({false, n.id, n}); }
    std::vector<Call> calls;
};

}  // namespace velmor
