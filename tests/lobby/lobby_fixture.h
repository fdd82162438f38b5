// The game's scene flow on the virtual clock: the start-up screens and the
// lobby from the shipped lobby file (or one a test writes), the slot scene
// playing the machine chosen in the lobby, and stand-ins for the bonus
// games, driven through the real pointer path.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lobby/def_data.h"
#include "lobby/lobby.h"
#include "lobby/lobby_scenes.h"
#include "lobby/machine_choice.h"
#include "platform/camera.h"
#include "platform/scriptable.h"
#include "platform/system.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"
#include "support/engine_fixture.h"
#include "support/temp_dir.h"

namespace velmor::testing {

class FlowTest : public EngineTest {
protected:
    void SetUp() override { registerGame(defaultLobbyPath()); }

    void registerGame(const std::string& lobbyPath) {
        engine().setSystem(&system);
        registerProfileTemplate(engine());
        lobbyFile = registerLobbyScenes(engine(), lobbyPath, machinesDirectory());
        auto file = lobbyFile;
        registerSlotScene(engine(), [file](Engine& e) { return chosenMachinePath(e.prefs(), *file); });
        for (const char* scene : {"demo", "memorygame", "demoDice", "HorseRaceGame", "Blackjack"})
            engine().registerScene(scene, [](Engine& e) { e.create("StandIn").add<Camera>(); });
    }

    void start(const std::string& scene) {
        ASSERT_TRUE(engine().loadSceneNow(scene));
        frames(1);
    }
    bool untilScene(const std::string& scene, double seconds = 5) {
        return runner().until([&] { return engine().activeScene() == scene; }, seconds);
    }

    // Where a named control is on screen, asked of every controller as scripts do.
    std::optional<Vec2> control(std::string_view name) {
        for (Scriptable* s : engine().world().findComponents<Scriptable>())
            if (auto p = s->controlScreenPoint(name)) return p;
        return std::nullopt;
    }
    // Presses a control where the player sees it; false when it is not on screen.
    bool press(std::string_view name) {
        auto p = control(name);
        if (!p) return false;
        runner().click(*p);
        return true;
    }

    Lobby* lobby() { return engine().findComponent<Lobby>(); }
    VelmorSlots* slots() { return engine().findComponent<VelmorSlots>(); }
    int profiles() {
        int n = 0;
        for (GameObject o : engine().world().all()) n += o.name() == "UserData(Clone)";
        return n;
    }

    FixedSystem system;
    std::shared_ptr<const LobbyFile> lobbyFile;
};

}  // namespace velmor::testing
