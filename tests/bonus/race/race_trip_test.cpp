// The horse race end to end in the headless game: a new player's seeded
// spin lands the bonus, the rotation's first game is the race, a played
// visit returns to the slot, which credits exactly what the race paid with
// a count-up, shows an interstitial, and lets running free spins go on.
#include <gtest/gtest.h>

#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "bonus/race/race_scene.h"
#include "platform/log.h"
#include "profile/coin_carriers.h"
#include "slot/slot_fixture.h"

namespace velmor::testing {
namespace {

// Seed 265: the first spin lands three bonus symbols.
class RaceTrip : public SlotTest {
protected:
    RaceTrip() : SlotTest(265) {}
    void SetUp() override {
        ASSERT_TRUE(race::registerRaceScene(engine()));
        SlotTest::SetUp();
    }

    // From the spin to the race scene, as the slot plays it.
    void spinIntoTheRace() {
        ASSERT_EQ(user->bonusGame, 4) << "a new player's rotation gives the race first";
        press(ButtonFunction::Spin);
        ASSERT_TRUE(runner().until([&] { return engine().activeScene() == race::kRaceSceneName; }, 20))
            << "the spin's bonus leads to the race";
        EXPECT_TRUE(user->isHorceRace);
        EXPECT_EQ(user->bonusGame, 5);
        EXPECT_FLOAT_EQ(BetScore::coins, 0);
        EXPECT_FALSE(BetScore::isBetGame);
        game = engine().findComponent<race::Game>();
        ASSERT_NE(game, nullptr);
        frames(1);
    }

    // Backs a colour, watches the race to the results and collects.
    void playAndCollect(const char* button) {
        ASSERT_TRUE(game->controlScreenPoint(button)) << button;
        runner().click(*game->controlScreenPoint(button));
        ASSERT_TRUE(runner().until([&] { return game->state() == "Results"; }, 60));
        ASSERT_TRUE(runner().until([&] { return game->playerHorse->placed(); }, 10));
        pay = game->PlayerWins;
        EXPECT_FLOAT_EQ(BetScore::coins, pay);
        runner().click(*game->controlScreenPoint("Collect"));
        ASSERT_TRUE(runner().until([&] { return engine().activeScene() == kSlotSceneName; }, 1));
        frames(1);
        slots = engine().findComponent<VelmorSlots>();
        ASSERT_NE(slots, nullptr);
    }

    race::Game* game = nullptr;
    float pay = 0;
};

TEST_F(RaceTrip, APlayedVisitIsCreditedOnceWithACountUpAndAnInterstitial) {
    LogCapture log;
    spinIntoTheRace();
    const float balance = user->coins;
    playAndCollect("ButtonHorseYellow");
    EXPECT_GE(pay, 1000);
    EXPECT_FLOAT_EQ(user->coins, balance + pay) << "exactly the carrier";
    EXPECT_LT(user->fluxCoins, user->coins) << "the credit counts up";
    EXPECT_EQ(log.count("interstitial requested"), 1u);
    EXPECT_FALSE(user->isHorceRace || user->inBonusGame || user->inExternalBonusGame);
    ASSERT_TRUE(runner().until([&] { return user->fluxCoins == user->coins; }, 30));
    EXPECT_FLOAT_EQ(user->coins, balance + pay);
    EXPECT_TRUE(engine().find("CoinInfo")) << "the title bar is back";
}

TEST_F(RaceTrip, FreeSpinsThatWereRunningGoOnAfterTheRace) {
    spinIntoTheRace();
    user->scattersLeft = 3;
    user->scatterSpinning = true;  // as if the trip had begun during free spins
    const float balance = user->coins;
    playAndCollect("ButtonHorseBlue");
    EXPECT_FLOAT_EQ(user->coins, balance + pay);
    EXPECT_EQ(slots->background.get<SpriteRenderer>()->sprite, slots->freeSpinBackgroundImage);
    EXPECT_TRUE(slots->freeSpinfire.activeSelf());
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 6)) << "the next free spin starts by itself";
    EXPECT_EQ(user->scattersLeft, 2);
}

}  // namespace
}  // namespace velmor::testing
