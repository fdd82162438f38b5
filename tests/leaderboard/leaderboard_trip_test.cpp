// The slot's RANKS button end to end in the headless game, and the records
// the player's play writes on the way.
#include <gtest/gtest.h>

#include "leaderboard/leaderboard_scene.h"
#include "leaderboard/leaderboard_screen.h"
#include "leaderboard/records.h"
#include "platform/text.h"
#include "profile/coin_carriers.h"
#include "slot/slot_fixture.h"

namespace velmor::testing {
namespace {

// Presses the slot's leaderboard button, follows the balance to the board and back, and reads the
// records that playing leaves in the preferences. The balance travels in Score::coins when the
// scene changes, and the records are written while the slot is played, without opening the board.
// The clock moves only when a test advances it, so the date of a record can be compared exactly.
class RanksTrip : public SlotTest {
protected:
    void SetUp() override {
        engine().setSystem(&system);
        registerLeaderboardScene(engine());  // before the slot: the profile is followed from its start
        SlotTest::SetUp();
    }
    // The listener is a static member and would outlive this fixture, so it is cleared before
    // another test starts.
    void TearDown() override { UserData::progressListener = nullptr; }

    FixedSystem system;
};

TEST_F(RanksTrip, TheLeaderboardShowsTheHandedBalanceAndComesBackWithItUnchanged) {
    user->coins = user->fluxCoins = 4321;
    press(ButtonFunction::LeaderBoard);
    ASSERT_TRUE(runner().until([&] { return engine().activeScene() == kLeaderboardSceneName; }, 1));
    EXPECT_FLOAT_EQ(Score::coins, 4321) << "the hand-off writes the balance into the carrier";
    auto* screen = engine().findComponent<LeaderBoardScreen>();
    ASSERT_NE(screen, nullptr);
    frames(1);
    EXPECT_EQ(screen->balanceText->text, "4,321");
    EXPECT_EQ(screen->status, BoardStatus::Offline) << "no board is set up in this build's configuration";
    EXPECT_TRUE(engine().find("CoinInfo")) << "the title bar stays over the board";

    auto back = screen->controlScreenPoint("Back");
    ASSERT_TRUE(back);
    runner().click(*back);
    ASSERT_TRUE(runner().until([&] { return engine().activeScene() == kSlotSceneName; }, 1));
    frames(2);
    EXPECT_FLOAT_EQ(user->coins, 4321) << "nothing is credited";
    // The slot scene has been loaded again, so its component is looked up anew; the user pointer
    // is still the one from before the trip.
    slots = engine().findComponent<VelmorSlots>();
    ASSERT_NE(slots, nullptr);
    EXPECT_FALSE(user->inBonusGame);
}

TEST_F(RanksTrip, PlayRaisesTheRecordsAsItHappens) {
    Preferences& store = engine().prefs();
    PlayerRecords r = loadRecords(store, 0);
    EXPECT_EQ(r.bestBalance.value, 1000) << "the starting balance counts";
    EXPECT_EQ(r.highestLevel.value, 1);

    // An hour passes so that the date of the win differs from that of the starting records.
    system.advance(3600);
    user->coins = user->fluxCoins = 5000;
    press(ButtonFunction::Spin);
    // The outcome is set after the spin has begun and before the reels stop, when the win is paid.
    forceWin(0, 750);
    ASSERT_TRUE(untilReelsStop());
    r = loadRecords(store, 0);
    EXPECT_EQ(r.biggestWin.value, 750);
    EXPECT_EQ(r.biggestWin.when, system.now());
    // The spin takes 40 and the win adds 750, which makes 5710, above the 5000 the player started
    // from.
    EXPECT_FLOAT_EQ(r.bestBalance.value, 5000 - 40 + 750);

    // A smaller win later is no record; a new level is.
    system.advance(60);
    press(ButtonFunction::Spin);
    forceWin(0, 100);
    ASSERT_TRUE(untilReelsStop());
    // Adds exactly the experience still missing, which lifts the player from level 1 to level 2.
    user->AddExperience(user->experienceToLevel - user->experience);
    r = loadRecords(store, 0);
    EXPECT_EQ(r.biggestWin.value, 750);
    EXPECT_EQ(r.highestLevel.value, 2);
    // The clock has moved a minute since the big win, so this date shows that each record keeps
    // its own time.
    EXPECT_EQ(r.highestLevel.when, system.now());
}

}  // namespace
}  // namespace velmor::testing
