// The horse race scene on the virtual clock, played through the real
// pointer path, with a stand-in for the slot scene it goes back to.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "bonus/race/race_scene.h"
#include "platform/camera.h"
#include "platform/ui.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"

namespace velmor::race::testing {

class RaceTest : public velmor::testing::EngineTest {
protected:
    explicit RaceTest(float step = 1.0f / 60, uint64_t seed = 1) : EngineTest(step, seed) {}

    void SetUp() override {
        // As the slot leaves it on the way here.
        BetScore::coins = 0;
        BetScore::isBetGame = false;
        engine().registerScene(kSlotSceneName, [](Engine& e) { e.create("SlotStandIn").add<Camera>(); });
        startRace();
    }

    void startRace() {
        ASSERT_TRUE(registerRaceScene(engine()));
        ASSERT_TRUE(engine().loadSceneNow(kRaceSceneName));
        frames(1);
        game = engine().findComponent<Game>();
        ASSERT_NE(game, nullptr);
    }

    // Presses a named control where the player sees it.
    bool press(const std::string& control) {
        auto p = game->controlScreenPoint(control);
        if (!p) return false;
        runner().click(*p);
        return true;
    }

    // The horse of a colour, wherever the placings have sorted it.
    race::Horse& horse(int colour) {
        for (const Game::HorseInfo& e : game->HorsesInfo)
            if (e.HorseScripts->colour == colour) return *e.HorseScripts;
        throw std::logic_error("no horse of colour " + std::to_string(colour));
    }

    std::string line(size_t i) {
        auto* t = game->FinishText[i].get<UiText>();
        return t ? t->text : "<none>";
    }

    bool shown(GameObject o) { return o && o.activeInHierarchy(); }

    // Holds every horse still, so a test decides who crosses the line when.
    void holdHorses() {
        for (int c = 0; c < kHorseCount; ++c) horse(c).setEnabled(false);
    }
    void cross(int colour) {
        horse(colour).trackCompletionPercentage = 1;
        frames(1);
    }

    Game* game = nullptr;
};

}  // namespace velmor::race::testing
