// The memory game end to end in the headless game: the slot's bonus
// rotation sends the player to the table, a visit is played through the
// pointer, and the slot credits exactly the carrier with a count-up, shows
// an interstitial and lets running free spins go on.
#include <gtest/gtest.h>

#include "memory_fixture.h"
#include "platform/log.h"
#include "slot/slot_fixture.h"

namespace velmor::testing {
namespace {

class MemoryTrip : public SlotTest {
protected:
    MemoryTrip() : SlotTest(20260314) {}

    void SetUp() override {
        ASSERT_TRUE(Memory::registerMemoryScene(engine()));
        SlotTest::SetUp();
        user->coins = user->fluxCoins = 1000;
        user->bonusGame = 2;  // the wheel came last: the memory game is next in the rotation
    }
    void untilScene(const char* scene) {
        ASSERT_TRUE(runner().until([&] { return engine().activeScene() == scene; }, 8)) << scene;
        frames(2);  // the scene's start: the deal, or the slot's return step
        slots = engine().findComponent<VelmorSlots>();
    }
    // Plays the visit to its banner and collects; the prize it won.
    float playVisit() {
        EXPECT_EQ(table.cards(), 18u);
        table.playToTheEnd();
        EXPECT_TRUE(table.logic().ended());
        const float prize = static_cast<float>(table.logic().winScore);
        EXPECT_GT(prize, 0);
        EXPECT_TRUE(table.untilFinished());
        EXPECT_TRUE(table.pressControl("Collect"));
        return prize;
    }

    MemoryTable table{engine(), runner()};
};

TEST_F(MemoryTrip, APlayedVisitIsCreditedExactlyWithACountUpAndAnInterstitial) {
    // The free bonus is ready: its button starts the next game of the rotation.
    user->freeBonusActive = true;
    ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
    frames(2);
    slots = engine().findComponent<VelmorSlots>();
    LogCapture log;
    press(ButtonFunction::CollectBonus);
    EXPECT_TRUE(user->inBonusGame);
    untilScene(Memory::kMemorySceneName);
    EXPECT_TRUE(user->isMemoryScene);
    EXPECT_FLOAT_EQ(MemoryScore::coins, 0) << "the hand-off clears the carrier";
    EXPECT_FALSE(engine().find("CoinInfo")) << "the balance waits hidden";

    const float prize = playVisit();
    EXPECT_FLOAT_EQ(MemoryScore::coins, prize);
    untilScene(kSlotSceneName);
    ASSERT_NE(slots, nullptr);
    EXPECT_FLOAT_EQ(user->coins, 1000 + prize) << "exactly the carrier";
    EXPECT_LT(user->fluxCoins, user->coins) << "the shown balance counts up to it";
    EXPECT_TRUE(runner().until([&] { return user->fluxCoins >= user->coins; }, 20));
    EXPECT_FLOAT_EQ(user->fluxCoins, 1000 + prize);
    EXPECT_FALSE(user->isMemoryScene);
    EXPECT_FALSE(user->inBonusGame || user->inExternalBonusGame);
    EXPECT_TRUE(engine().find("CoinInfo"));
    EXPECT_EQ(log.count("interstitial requested"), 1u);
    EXPECT_TRUE(slots->displayWinningEffects) << "the coin shower runs while it counts";

    // The slot scene loaded again credits nothing more.
    ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
    frames(2);
    EXPECT_FLOAT_EQ(user->coins, 1000 + prize);
}

TEST_F(MemoryTrip, FreeSpinsThatWereRunningGoOnAfterTheVisit) {
    user->scattersLeft = 2;
    user->scatterSpinning = true;
    user->totalFreeCoins = 40;
    slots->tempBonusState = 3;
    slots->CallBonus();  // a bonus landed during free spins
    untilScene(Memory::kMemorySceneName);
    const float prize = playVisit();
    untilScene(kSlotSceneName);
    EXPECT_FLOAT_EQ(user->coins, 1000 + prize);
    EXPECT_EQ(slots->background.get<SpriteRenderer>()->sprite, slots->freeSpinBackgroundImage);
    EXPECT_TRUE(slots->freeSpinfire.activeSelf());
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 4)) << "the next free spin starts by itself";
    EXPECT_EQ(user->scattersLeft, 1);
}

TEST_F(MemoryTrip, LeavingBeforeATripleCreditsNothing) {
    slots->tempBonusState = 3;
    slots->CallBonus();
    untilScene(Memory::kMemorySceneName);
    table.press(0);
    table.press(1);
    ASSERT_FALSE(table.logic().ended());
    runner().key(Key::Escape);
    untilScene(kSlotSceneName);
    EXPECT_FLOAT_EQ(user->coins, 1000);
    EXPECT_FALSE(user->inBonusGame);
}

}  // namespace
}  // namespace velmor::testing
