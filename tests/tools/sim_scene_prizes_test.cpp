// The valued run agrees with playing the games: velmor-sim run values each
// scene bonus game the rotation reaches at its mean prize. Here the visits a
// small seeded run reached (and more, so the interval is tight) are played
// through each game's own scene, headless on the virtual clock, by a player
// who presses where the player sees the controls, and the simulator's value
// per visit lies inside the played prizes' 99 % confidence interval.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bonus/dice/dice_scene.h"
#include "bonus/dice/dice_table.h"
#include "bonus/memory/logic.h"
#include "bonus/memory/memory_scene.h"
#include "bonus/memory/shuffle.h"
#include "bonus/race/game.h"
#include "bonus/race/race_scene.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_scene.h"
#include "platform/camera.h"
#include "platform/random.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace velmor::testing {
namespace {

constexpr const char* kSlotScene = "ZuzaziDiz";
constexpr double kZ99 = 2.5758293035489004;  // two-sided 99 %
constexpr uint64_t kLeastVisits = 500;       // the wheel's prizes spread 2,460 coins: +/- 280 at 500

// The small seeded run, once: what it reached and what it made of it.
struct ValuedGame {
    uint64_t visits = 0;
    double valuePerVisit = 0;  // the run's share of this game, back in coins a visit
    double meanPrize = 0;      // the prize the run was given for it
};

const nlohmann::json& valuedRun() {
    static const nlohmann::json j = [] {
        static const TempDir folder;
        const ProcessRun r = runProcess(
            std::string("'") + VELMOR_SIM_PATH + "' run --spins 20000 --seed 3 --threads 2 --json --no-progress",
            folder.path());
        EXPECT_EQ(r.code, 0) << r.err;
        return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }();
    return j;
}

ValuedGame valued(const char* game, const char* rtpKey) {
    const nlohmann::json& j = valuedRun();
    ValuedGame v;
    v.visits = j["sceneGames"][game]["visits"].get<uint64_t>();
    v.meanPrize = j["sceneGames"][game]["meanPrize"].get<double>();
    const double spins = j["spins"].get<double>(), totalBet = j["totalBet"].get<double>();
    v.valuePerVisit = v.visits ? j[rtpKey].get<double>() * spins * totalBet / static_cast<double>(v.visits) : 0;
    return v;
}

struct Played {
    double mean = 0, halfInterval = 0;  // 99 %
};

Played summary(const std::vector<double>& prizes) {
    Played p;
    const double n = static_cast<double>(prizes.size());
    for (double x : prizes) p.mean += x / n;
    double var = 0;
    for (double x : prizes) var += (x - p.mean) * (x - p.mean) / (n - 1);
    p.halfInterval = kZ99 * std::sqrt(var / n);
    return p;
}

class ScenePrizes : public EngineTest {
protected:
    ScenePrizes() : EngineTest(0.1f, 1) {
        engine().registerScene(kSlotScene, [](Engine& e) { e.create("SlotStandIn").add<Camera>(); });
    }

    // Presses a control of whichever controller shows it; false when none does.
    bool press(const std::string& control) {
        for (Scriptable* s : engine().world().findComponents<Scriptable>())
            if (auto p = s->controlScreenPoint(control)) {
                runner().click(*p);
                return true;
            }
        return false;
    }

    // The run's value of `game` per visit against the prizes of as many visits played.
    void expectAgrees(const char* game, const char* rtpKey, const std::function<double()>& visit) {
        const ValuedGame v = valued(game, rtpKey);
        // One bonus game in five of the rotation: about one in 144 paid spins.
        ASSERT_GT(v.visits, 100u) << game << ": the run reached too few visits";
        EXPECT_NEAR(v.valuePerVisit, v.meanPrize, 1e-6 * v.meanPrize + 1e-9) << game;
        const uint64_t visits = std::max(v.visits, kLeastVisits);
        std::vector<double> prizes;
        for (uint64_t i = 0; i < visits && !HasFatalFailure(); ++i) prizes.push_back(visit());
        ASSERT_EQ(prizes.size(), visits);
        const Played p = summary(prizes);
        EXPECT_NEAR(v.valuePerVisit, p.mean, p.halfInterval)
            << game << ": " << visits << " visits played, mean " << p.mean << " +/- " << p.halfInterval;
    }

    Random player{77};  // the player's own choices, apart from the game's source
};

TEST_F(ScenePrizes, TheWheelsValueIsWhatItsTurnsPay) {
    Quillon::registerWheelScene(engine());
    expectAgrees("wheel", "rtpWheel", [&]() -> double {
        WheelScore::coins = 0;  // as the slot hands over
        EXPECT_TRUE(engine().loadSceneNow(Quillon::kWheelSceneName));
        frames(1);
        auto* wheel = engine().findComponent<Quillon::SpinWheel>();
        EXPECT_TRUE(press("OnClickFreeSpin"));
        EXPECT_TRUE(runner().until([&] { return !wheel->spinning; }, 15));
        return WheelScore::coins;
    });
}

TEST_F(ScenePrizes, TheMemoryGamesValueIsWhatItsTriplesPay) {
    ASSERT_TRUE(Memory::registerMemoryScene(engine()));
    expectAgrees("memory", "rtpMemory", [&]() -> double {
        MemoryScore::coins = 0;
        EXPECT_TRUE(engine().loadSceneNow(Memory::kMemorySceneName));
        frames(2);
        auto* logic = engine().findComponent<Memory::Logic>();
        auto* dealer = engine().findComponent<Memory::Shuffle>();
        // Face-down cards in a random order, until three show one picture.
        std::vector<size_t> down;
        for (size_t p = 0; p < dealer->allMemoryCard.size(); ++p) down.push_back(p);
        while (!logic->ended() && !down.empty()) {
            const size_t k = static_cast<size_t>(player.range(0, static_cast<int>(down.size())));
            EXPECT_TRUE(press("Card" + std::to_string(down[k])));
            down.erase(down.begin() + static_cast<std::ptrdiff_t>(k));
        }
        EXPECT_TRUE(logic->ended());
        return MemoryScore::coins;
    });
}

TEST_F(ScenePrizes, TheRacesValueIsWhatTheBackedHorsePays) {
    ASSERT_TRUE(race::registerRaceScene(engine()));
    runner().setStep(1.0f / 20);  // the horses' speeds follow the frame time: 20 frames a second, as a slow phone
    expectAgrees("race", "rtpRace", [&]() -> double {
        BetScore::coins = 0;
        BetScore::isBetGame = false;
        EXPECT_TRUE(engine().loadSceneNow(race::kRaceSceneName));
        frames(1);
        auto* game = engine().findComponent<race::Game>();
        const std::string colour(race::kColours[static_cast<size_t>(player.range(0, race::kHorseCount))]);
        EXPECT_TRUE(press("ButtonHorse" + colour));
        // The carrier is written when the backed horse is placed.
        EXPECT_TRUE(runner().until([&] { return game->playerHorse && game->PlayerWins > 0; }, 90));
        return BetScore::coins;
    });
}

TEST_F(ScenePrizes, TheDiceTableHandsNothingBack) {
    registerDiceScene(engine());
    expectAgrees("dice", "rtpDice", [&]() -> double {
        MemoryScore::coins = 0;  // the dice table shares the memory game's carrier
        EXPECT_TRUE(engine().loadSceneNow(kDiceSceneName));
        frames(1);
        auto* table = engine().findComponent<DiceTable>();
        EXPECT_TRUE(press(player.range(0, 2) ? "Seven" : "Low"));
        EXPECT_TRUE(press("Roll"));
        EXPECT_TRUE(runner().until([&] { return !table->rolling; }, 5));
        EXPECT_TRUE(press("Back"));
        frames(1);
        EXPECT_EQ(engine().activeScene(), kSlotScene);
        return MemoryScore::coins;
    });
}

}  // namespace
}  // namespace velmor::testing
