#include "lobby/lobby_x.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "lobby/def_data.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scene_art.h"
#include "platform/ui.h"

namespace velmor {

namespace {
// The profile's template: its title bar is drawn on the slot's first frame too.
constexpr const char* kProfileTemplate = "UserData";
}  // namespace

void LobbyX::declareOperations(Operations& ops) {
    ops.add("LodingScreen", [this] { LodingScreen(); });
}

void LobbyX::onStart() {
    loading = true;
    prepareSlotArt();
}

void LobbyX::prepareSlotArt() {
    Engine& e = engine();
    std::vector<SpriteId> art = sceneSprites(e, DefData::mainScene);
    // Made on the first entry into the slot, unless it already exists.
    if (!e.find(std::string(kProfileTemplate) + "(Clone)")) {
        std::vector<SpriteId> profile = templateSprites(e, kProfileTemplate);
        art.insert(art.begin(), profile.begin(), profile.end());
    }
    artAsked_ = art.size();
    e.spritePrefetch().request(art);
}

void LobbyX::onFrame() {
    if (!loading) return;
    if (currentAmount < 100)
        currentAmount += speed * engine().deltaTime();
    else
        LodingScreen();
    const float shown = std::clamp(currentAmount / 100, 0.0f, 1.0f);
    if (LoadingBar)
        if (auto* bar = LoadingBar.get<UiImage>()) bar->fillAmount = shown;
    if (percentText)
        if (auto* t = percentText.get<UiText>()) t->text = std::to_string(static_cast<int>(shown * 100)) + " %";
}

void LobbyX::LodingScreen() {
    // Once: the load takes effect at the end of this frame.
    if (engine().pendingScene() == DefData::mainScene) return;
    engine().loadScene(DefData::mainScene);
}

void LobbyX::inspect(nlohmann::json& out) const {
    out["loadingBar"] = {{"currentAmount", currentAmount},
                         {"loading", loading},
                         {"speed", speed},
                         {"artAsked", artAsked_},
                         {"artWaiting", engine().spritePrefetch().waiting()}};
}

}  // namespace velmor
