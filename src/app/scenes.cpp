#include "app/scenes.h"

#include "bonus/dice/dice_scene.h"
#include "bonus/doubleup/blackjack_scene.h"
#include "bonus/memory/memory_scene.h"
#include "bonus/race/race_scene.h"
#include "bonus/wheel/wheel_scene.h"
#include "leaderboard/leaderboard_scene.h"
#include "lobby/lobby_scenes.h"
#include "lobby/machine_choice.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "slot/scene/slot_scene.h"

namespace velmor {

void registerGameScenes(Engine& engine, const AppOptions& /*options*/) {
    // ---- One line per subsystem that brings scenes. ----
    registerProfileTemplate(engine);
    // The slot plays the machine last chosen in the lobby.
    auto lobby = registerLobbyScenes(engine);
    registerSlotScene(engine, [lobby](Engine& e) { return chosenMachinePath(e.prefs(), *lobby); });
    Memory::registerMemoryScene(engine);
    race::registerRaceScene(engine);
    Quillon::registerWheelScene(engine);
    registerDoubleUpScene(engine);
    registerDiceScene(engine);
    registerLeaderboardScene(engine);
    // ---- end of the scene list ----
}

std::string defaultStartScene(const Engine& engine) {
    // The first of these that exists: the start-up flow, else the slot.
    for (const char* name : {"loading", "ZuzaziDiz", "DemoA"})
        if (engine.hasScene(name)) return name;
    auto names = engine.sceneNames();
    return names.empty() ? std::string() : names.front();
}

}  // namespace velmor
