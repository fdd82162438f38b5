// The desktop's services in one place, for the executable: the preferences
// store in the data folder, the system services and the reminders.
//
//     auto services = openDesktopServices(dataDir);
//     services->attach(engine);
//     ... run ...
//     engine.quit();
//     services->detach(engine);   // or let the services outlive the engine
#pragma once

#include <memory>
#include <string>

#include "backend/desktop/desktop_notifications.h"
#include "backend/desktop/desktop_system.h"
#include "backend/store/sqlite_preferences.h"

namespace velmor {

class Engine;

inline constexpr const char* kPreferencesFileName = "prefs.sqlite3";

struct DesktopServices {
    std::string dataDir;
    std::unique_ptr<SqlitePreferences> prefs;
    std::unique_ptr<DesktopSystem> system;
    std::unique_ptr<DesktopNotifications> notifications;

    // Makes the engine use these services; detach gives it back its defaults.
    void attach(Engine& engine);
    void detach(Engine& engine);
};

// $XDG_DATA_HOME/velmor-slots, else ~/.local/share/velmor-slots.
std::string defaultDataDir();

// Opens (creating when needed) `<dataDir>/prefs.sqlite3` and makes the
// services. Never fails: a store that cannot be opened keeps values in
// memory and says so in the log.
std::unique_ptr<DesktopServices> openDesktopServices(const std::string& dataDir);

}  // namespace velmor
