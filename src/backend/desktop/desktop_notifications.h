// DesktopNotifications: the reminder a desktop game can keep. A desktop has
// no alarm that fires while the game is closed, so the scheduled reminder
// is kept in the preferences store (one entry per id, replaced by each new
// schedule, so it never piles up) where anyone can read it, and logged.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/notifications.h"

namespace velmor {

class Preferences;
class SystemServices;

class DesktopNotifications : public Notifications {
public:
    // The reminder of id N is kept as JSON text under "LocalNotification.N";
    // an empty text means none is scheduled.
    static std::string storeKey(int id);

    DesktopNotifications(Preferences& store, SystemServices& clock) : store_(store), clock_(clock) {}

    void cancel(int id) override;
    void scheduleRepeating(const LocalNotification& n) override;

    // The reminder now scheduled under `id`, as stored.
    std::optional<nlohmann::json> scheduled(int id) const;

private:
    Preferences& store_;
    SystemServices& clock_;
};

}  // namespace velmor
