// One run of the game on the slot scene against a store that outlives it,
// so a test can quit and start again as a player does; and the slot test
// fixture with a network switch and the test ads at hand.
#pragma once

#include <memory>

#include "ads/ads.h"
#include "ads/test_ads.h"
#include "platform/system.h"
#include "slot_fixture.h"

namespace velmor::testing {

// Presses a panel's button, found by the operation it starts, where the player sees it.
inline bool pressOperation(VelmorSlots& slots, HeadlessRunner& runner, const char* operation) {
    auto p = slots.controlScreenPoint(operation);
    if (!p) return false;
    runner.click(*p);
    return true;
}

inline TestAdSdks* testAds(Engine& engine) {
    return engine.findComponent<TestAdSdks>();
}

inline bool videoShown(Engine& engine) {
    TestAdSdks* ads = testAds(engine);
    return ads && ads->page() == TestAdSdks::Page::Video;
}

class GameRun {
public:
    GameRun(Preferences& prefs, SystemServices& system, uint64_t seed = 1) {
        EngineConfig config;
        config.seed = seed;
        config.rethrowErrors = true;
        engine = std::make_unique<Engine>(config);
        engine->setPreferences(&prefs);
        engine->setSystem(&system);
        runner = std::make_unique<HeadlessRunner>(*engine, 0.1f);
        EXPECT_TRUE(registerSlotScene(*engine));
        EXPECT_TRUE(engine->loadSceneNow(kSlotSceneName));
        runner->frames(2);
        slots = engine->findComponent<VelmorSlots>();
        user = findProfile(*engine);
    }
    // The player leaves: every component's quit step runs, the profile saves.
    // A run that crashed runs nothing more: the store keeps what it had.
    ~GameRun() {
        if (!crashed) engine->quit();
    }
    bool crashed = false;

    std::unique_ptr<Engine> engine;
    std::unique_ptr<HeadlessRunner> runner;
    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;
};

// The slot scene with the network on and the ad layer started.
class OnlineSlotTest : public SlotTest {
protected:
    void SetUp() override {
        system.network = true;
        engine().setSystem(&system);
        startSlot();
        ASSERT_TRUE(runner().until([&] { return user->ads && user->ads->initialized(); }, 2));
    }

    bool pressUi(const char* operation) { return pressOperation(*slots, runner(), operation); }
    bool video() { return videoShown(engine()); }
    void closeAd() {
        if (TestAdSdks* ads = testAds(engine())) ads->CloseAd();
    }

    FixedSystem system;
};

}  // namespace velmor::testing
