/*
 * Creates the desktop's preferences, system and notification services and lends them to an engine
 * as plain pointers. DesktopServices keeps ownership, so detach must run before it is destroyed if
 * the engine lives on.
 */
#include "backend/desktop/desktop_services.h"

#include <cstdlib>
#include <filesystem>

#include "platform/engine.h"

namespace velmor {

void DesktopServices::attach(Engine& engine) {
    engine.setPreferences(prefs.get());
    engine.setSystem(system.get());
    engine.setNotifications(notifications.get());
}

void DesktopServices::detach(Engine& engine) {
    engine.setPreferences(nullptr);
    engine.setSystem(nullptr);
    engine.setNotifications(nullptr);
}

std::string defaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored here, and likewise for HOME below; the last resort is a folder
    // relative to the working directory.
    if (xdg && xdg[0] == '/') return (std::filesystem::path(xdg) / "velmor-slots").string();
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return (std::filesystem::path(home) / ".local/share/velmor-slots").string();
    return "velmor-slots-data";
}

std::unique_ptr<DesktopServices> openDesktopServices(const std::string& dataDir) {
    auto services = std::make_unique<DesktopServices>();
    services->dataDir = dataDir;
    services->prefs =
        std::make_unique<SqlitePreferences>((std::filesystem::path(dataDir) / kPreferencesFileName).string());
    services->system = std::make_unique<DesktopSystem>();
    // Built last because it holds references to the two services above.
    services->notifications = std::make_unique<DesktopNotifications>(*services->prefs, *services->system);
    return services;
}

}  // namespace velmor
