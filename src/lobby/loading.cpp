/*
 * Sends the player on as soon as the scene starts, by whether kConsentAnsweredKey is stored as
 * non-zero, and keeps the choice for inspect().
 */
#include "lobby/loading.h"

#include <nlohmann/json.hpp>

#include "lobby/def_data.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

void loading::onStart() {
    next = engine().prefs().getInt(kConsentAnsweredKey, 0) != 0 ? kLoadingBarScene : kConsentScreenScene;
    log::info("start-up: to '", next, "'");
    engine().loadScene(next);
}

void loading::inspect(nlohmann::json& out) const {
    out["startUp"] = {{"next", next}};
}

}  // namespace velmor
