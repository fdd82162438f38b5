#include "app/services.h"

#include <filesystem>

#include "backend/desktop/desktop_services.h"
#include "backend/net/curl_http.h"
#include "config/game_config.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

AppServices::AppServices(Engine& engine, const AppOptions& options, const std::string& dataDir) : engine_(engine) {
    // ---- Services attached for the desktop game. Add new ones here, one line each. ----
    // The slot configuration: the file given, else the one shipped with the game.
    if (!options.configPath.empty()) {
        useGameConfigFile(options.configPath);
    } else if (std::error_code ec; std::filesystem::exists(defaultGameConfigPath(), ec)) {
        useGameConfigFile(defaultGameConfigPath());
    }
    // Saved preferences (<data dir>/prefs.sqlite3), the local clock and browser, reminders.
    desktop_ = openDesktopServices(dataDir);
    desktop_->attach(engine);
    // The network only for a real window: headless runs stay offline and repeatable.
    if (!options.headless) {
        http_ = std::make_unique<CurlHttp>();
        engine.setHttp(http_.get());
    }
    // ---- end of the attached services ----
    log::debug("services attached; data in ", dataDir);
}

AppServices::~AppServices() {
    engine_.setHttp(nullptr);
    if (desktop_) desktop_->detach(engine_);
}

}  // namespace velmor
