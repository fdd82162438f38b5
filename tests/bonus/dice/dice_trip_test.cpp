// The slot's dice trip end to end in the headless game: the intro, the
// table, a few rolls, back to the machine with the balance as it was.
#include <gtest/gtest.h>

#include "bonus/dice/dice_scene.h"
#include "bonus/dice/dice_table.h"
#include "profile/coin_carriers.h"
#include "slot/slot_fixture.h"

namespace velmor::testing {
namespace {

class DiceTrip : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        registerDiceScene(engine());
    }
};

TEST_F(DiceTrip, TheDiceTableReturnsToTheSlotWithTheBalanceUnchanged) {
    user->coins = user->fluxCoins = 2500;
    MemoryScore::coins = 77;  // left over from an earlier memory game
    LogCapture log;
    user->bonusGame = 3;  // the rotation's next game is the dice table
    slots->tempBonusState = 3;
    slots->CallBonus();
    ASSERT_TRUE(runner().until([&] { return engine().activeScene() == kDiceSceneName; }, 6));
    EXPECT_TRUE(user->isMemoryScene);
    EXPECT_FLOAT_EQ(MemoryScore::coins, 0) << "the slot zeroes the carrier it shares with the memory game";

    auto* table = engine().findComponent<DiceTable>();
    ASSERT_NE(table, nullptr);
    frames(1);
    auto p = table->controlScreenPoint("Seven");
    ASSERT_TRUE(p);
    runner().click(*p);
    for (int i = 0; i < 3; ++i) {
        auto roll = table->controlScreenPoint("Roll");
        ASSERT_TRUE(roll);
        runner().click(*roll);
        ASSERT_TRUE(runner().until([&] { return !table->rolling; }, 3));
    }
    EXPECT_EQ(table->tally.rolls, 3);
    EXPECT_FLOAT_EQ(user->coins, 2500) << "no coins at stake on the table";

    auto back = table->controlScreenPoint("Back");
    ASSERT_TRUE(back);
    runner().click(*back);
    ASSERT_TRUE(runner().until([&] { return engine().activeScene() == kSlotSceneName; }, 1));
    frames(2);
    slots = engine().findComponent<VelmorSlots>();
    ASSERT_NE(slots, nullptr);
    EXPECT_FLOAT_EQ(user->coins, 2500);
    EXPECT_FALSE(user->isMemoryScene);
    EXPECT_FALSE(user->inBonusGame || user->inExternalBonusGame) << "the slot plays on";
    EXPECT_TRUE(engine().find("CoinInfo")) << "the title bar is back";
    EXPECT_EQ(log.count("interstitial requested"), 1u) << "as after every bonus game";
}

}  // namespace
}  // namespace velmor::testing
