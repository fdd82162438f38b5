/*
 * Drives a UserData profile through coin credits, levels, timed payouts and the free bonus,
 * checking its fields, its labels and the preference store together. CoinsTest starts a profile
 * and runs one frame before each test, while the free bonus tests start it themselves, so they can
 * set the clock or the store first. Two kinds of time are kept apart: frames and seconds step game
 * time, which moves count-ups, payout timers and the wait between bonus checks. The clock object
 * holds the date that decides whether the bonus is due, and stepping frames does not move it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "art/sounds.h"
#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "profile_fixture.h"

namespace velmor {
namespace {

using testing::kFirstStart;
using testing::ProfileTest;

class CoinsTest : public ProfileTest {
protected:
    void SetUp() override {
        profile = &start();
        frames(1);  // past the first activation
    }
    std::string coinLabel() const { return profile->coinText.get<UiText>()->text; }
    AudioSource& audio() const { return *profile->profileAudio.get<AudioSource>(); }
    // Counts over the whole play history, so sounds that have already ended are included.
    size_t playsOf(Sound sound) const {
        const auto& plays = engine->audio().plays();
        return std::count_if(plays.begin(), plays.end(),
                             [&](const AudioPlay& p) { return p.clip == soundName(sound); });
    }
    // Borrowed from start(), which builds the profile; the fixture does not own it.
    UserData* profile = nullptr;
};

TEST_F(CoinsTest, AnInstantCreditShowsTheNewBalanceAtOnceWithItsSound) {
    profile->AddCoins(500, false, 2);
    EXPECT_EQ(profile->coins, 1500);
    EXPECT_EQ(profile->fluxCoins, 1500);
    EXPECT_EQ(store.getFloat("Coins"), 1500);
    // The speed argument sets the starting rate, 20 for speed 2, and the amount sets its growth
    // per frame, 5 for 500 coins. Both are set even when the credit is instant.
    EXPECT_EQ(profile->incrementMuliplier, 20);
    EXPECT_EQ(profile->fluxInc, 5);
    EXPECT_EQ(coinLabel(), "1500");
    EXPECT_EQ(playsOf(Sound::InstantCredit), 1u);
    EXPECT_FALSE(audio().loop);
}

TEST_F(CoinsTest, ACountUpAcceleratesEachFrameUntilItReachesTheBalance) {
    profile->AddCoins(500, true, 2);
    // The balance and the store take the whole credit at once; only the displayed fluxCoins lags
    // behind.
    EXPECT_EQ(profile->coins, 1500);
    EXPECT_EQ(profile->fluxCoins, 1000);
    EXPECT_EQ(store.getFloat("Coins"), 1500);
    // 0.1-second frames: 20 coins/s moves 2, the rate grows by 5 to 25, then 2.5 and 30...
    frames(1);
    EXPECT_FLOAT_EQ(profile->fluxCoins, 1002);
    EXPECT_EQ(profile->incrementMuliplier, 25);
    frames(1);
    EXPECT_FLOAT_EQ(profile->fluxCoins, 1004.5f);
    EXPECT_EQ(profile->incrementMuliplier, 30);
    // 1004.5 is shown rounded up, not cut to 1004.
    EXPECT_EQ(coinLabel(), "1005");
    EXPECT_TRUE(audio().isPlaying());
    EXPECT_GE(playsOf(Sound::CoinCountUp), 1u);

    float previous = profile->fluxCoins;
    int n = 0;
    // The frame limit turns a display that never arrives into a failed check below instead of an
    // endless loop.
    while (profile->fluxCoins < profile->coins && n++ < 1000) {
        frames(1);
        EXPECT_GE(profile->fluxCoins, previous);
        EXPECT_EQ(coinLabel().find('.'), std::string::npos);
        previous = profile->fluxCoins;
    }
    EXPECT_EQ(profile->fluxCoins, 1500);
    EXPECT_EQ(coinLabel(), "1500");
    EXPECT_FALSE(audio().loop);  // the count-up sound stops repeating once the display arrives
}

TEST_F(CoinsTest, WithSpeedZeroOnlyTheGrowthMovesTheDisplay) {
    profile->AddCoins(500, true, 0);
    EXPECT_EQ(profile->incrementMuliplier, 0);
    // The first frame moves by the old rate of 0 and only then raises it to 5, so the second frame
    // moves 5 * 0.1 = 0.5 coins.
    frames(1);
    EXPECT_EQ(profile->fluxCoins, 1000);
    EXPECT_EQ(profile->incrementMuliplier, 5);
    frames(1);
    EXPECT_FLOAT_EQ(profile->fluxCoins, 1000.5f);
}

TEST_F(CoinsTest, ANegativeCreditLowersTheDisplayAtTheNextFrameWithoutACountUp) {
    profile->AddCoins(-300, false, 1);
    EXPECT_EQ(profile->coins, 700);
    // A debit leaves the display alone until the next frame, which drops it straight to 700
    // without either sound.
    EXPECT_EQ(profile->fluxCoins, 1000);
    EXPECT_EQ(store.getFloat("Coins"), 700);
    frames(1);
    EXPECT_EQ(profile->fluxCoins, 700);
    EXPECT_EQ(playsOf(Sound::CoinCountUp), 0u);
    EXPECT_EQ(playsOf(Sound::InstantCredit), 0u);
}

TEST_F(CoinsTest, ALargeDebitDuringACountUpStillLetsTheDisplayArrive) {
    profile->AddCoins(100000, true, 1);
    frames(2);
    // The balance falls to 98000, still far above the display, so the count-up has to go on
    // climbing even though its rate would now shrink.
    profile->AddCoins(-3000, true, 1);  // the rate's growth is now negative
    float previous = profile->fluxCoins;
    // Allows 600 frames, one minute of game time, and checks that the display does not step
    // backwards on the way.
    for (int i = 0; i < 600 && profile->fluxCoins != profile->coins; ++i) {
        frames(1);
        EXPECT_GE(profile->fluxCoins, previous);
        previous = profile->fluxCoins;
    }
    EXPECT_EQ(profile->fluxCoins, profile->coins);
}

TEST_F(CoinsTest, TheBalanceLabelNeverShowsDecimalsAndAZeroCreditStillSaves) {
    profile->AddCoins(0.6f, false, 1);
    EXPECT_EQ(coinLabel(), "1001");
    profile->coinText.get<UiText>()->text = "stale";
    // Forgets the earlier writes, so the check below sees only what the zero credit saves. The
    // stale label text likewise shows that the label is redrawn.
    store.clearRecord();
    profile->AddCoins(0, false, 1);
    EXPECT_EQ(store.writes, std::vector<std::string>{"Coins"});
    EXPECT_EQ(coinLabel(), "1001");
    // A small negative rounds to "0", with no minus sign left over.
    EXPECT_EQ(wholeNumberText(-0.4f), "0");
    // Large balances keep all their digits instead of turning to exponent form.
    EXPECT_EQ(wholeNumberText(1234567.5f), "1234568");
}

TEST_F(CoinsTest, LevelTwoBeginsAtAThousandAndIsSavedAtOnce) {
    profile->AddExperience(999);
    EXPECT_EQ(profile->level, 1);
    EXPECT_FALSE(profile->isNextLevel);
    EXPECT_EQ(store.getFloat("Experience"), 999);
    EXPECT_FLOAT_EQ(profile->expBar.localScale().x, 999.0f / 1000.0f * 42.0f);
    // Reaching the threshold exactly is enough: 999 + 1 = 1000 starts level 2.
    profile->AddExperience(1);
    EXPECT_EQ(profile->level, 2);
    EXPECT_TRUE(profile->isNextLevel);
    EXPECT_EQ(profile->lastLevelExperience, 1000);
    EXPECT_EQ(profile->experienceToLevel, 4000);
    EXPECT_EQ(store.getInt("Level"), 2);
    EXPECT_EQ(store.getFloat("LastLevelExperience"), 1000);
    EXPECT_EQ(store.getFloat("ExperienceToLevel"), 4000);
    EXPECT_EQ(profile->levelText.get<UiText>()->text, "2");
    // The bar measures progress within the level, not the total: (1000 - 1000) / (4000 - 1000) is
    // 0.
    EXPECT_EQ(profile->expBar.localScale().x, 0);
    profile->AddExperience(500);
    EXPECT_EQ(profile->expText.get<UiText>()->text, "1500 / 4000");
    // (1500 - 1000) / (4000 - 1000) * 42 = 7, where 42 is the scale of a full bar.
    EXPECT_FLOAT_EQ(profile->expBar.localScale().x, 7);
    EXPECT_EQ(profile->expBar.localScale().y, 1);
}

TEST_F(CoinsTest, OneGainClimbsAtMostOneLevelAndTheNextGainTakesTheNext) {
    // Enough to pass the thresholds at 1000, 4000 and 7000, yet a gain tests only the current one.
    profile->AddExperience(8000);
    EXPECT_EQ(profile->level, 2);
    EXPECT_EQ(profile->experienceToLevel, 4000);
    // Past its threshold, the bar stays full rather than running off its track.
    EXPECT_EQ(profile->expBar.localScale().x, 42);
    // A gain of 0 still runs the level check, and the 8000 already held passes 4000.
    profile->AddExperience(0);
    EXPECT_EQ(profile->level, 3);
    EXPECT_EQ(profile->lastLevelExperience, 4000);
    EXPECT_EQ(profile->experienceToLevel, 7000);
    EXPECT_EQ(store.getInt("Level"), 3);
}

TEST_F(CoinsTest, DoublePayoutRunsForThreeHundredSeconds) {
    LogCapture log;
    profile->SetDoubleWinPayout();
    EXPECT_TRUE(log.contains("DoubleWinPayout set"));
    EXPECT_EQ(profile->doubleWinPayoutTimer, 300);
    seconds(299.9);
    EXPECT_TRUE(profile->doubleWinPayout);
    // Brings the total to 300.1 seconds, just past the end.
    seconds(0.2);
    EXPECT_FALSE(profile->doubleWinPayout);
    EXPECT_LE(profile->doubleWinPayoutTimer, 0);
    // The timer is not set back to 0 at the end; it may stop slightly below, by less than two
    // frames.
    EXPECT_GT(profile->doubleWinPayoutTimer, -0.2f);
    EXPECT_EQ(log.count("DoubleWinPayout reset"), 1u);
}

// Stands in for the slot, which holds double payout off while triple payout shows.
class TripleIndicator : public Behavior {
public:
    UserData* profile = nullptr;
    void onFrame() override {
        // Runs every frame while triple payout lasts, so the reset must leave the double payout's
        // remaining seconds in place for it to resume.
        if (profile->tripleWinPayout) profile->ResetDoubleWinPayout();
    }
};

TEST_F(CoinsTest, ADoublePayoutInterruptedByTripleComesBackWithItsSecondsLeft) {
    engine->create("SlotStandIn").add<TripleIndicator>().profile = profile;
    profile->SetDoubleWinPayout();
    // One frame takes this to 199.9 before triple payout begins. The 60 seconds of triple then
    // cost it nothing, and a few frames around the hand-over bring it to about 199.8.
    profile->doubleWinPayoutTimer = 200;
    frames(1);
    LogCapture log;
    profile->SetTripleWinPayout();
    EXPECT_EQ(profile->tripleWinPayoutTimer, 60);
    seconds(30);
    EXPECT_FALSE(profile->doubleWinPayout);
    EXPECT_TRUE(profile->tripleWinPayout);
    seconds(30.2);
    EXPECT_FALSE(profile->tripleWinPayout);
    EXPECT_TRUE(profile->doubleWinPayout);
    EXPECT_NEAR(profile->doubleWinPayoutTimer, 199.8f, 0.25f);
    EXPECT_EQ(log.count("TripleWinPayout reset"), 1u);  // once, not every frame after
}

TEST_F(CoinsTest, ADoublePayoutThatRanOutStaysOffAfterTriple) {
    profile->SetDoubleWinPayout();
    // Past the full 300 seconds, so no time is left for the end of triple payout to bring back.
    seconds(300.2);
    ASSERT_FALSE(profile->doubleWinPayout);
    profile->SetTripleWinPayout();
    seconds(60.2);
    EXPECT_FALSE(profile->tripleWinPayout);
    EXPECT_FALSE(profile->doubleWinPayout);
}

TEST_F(CoinsTest, AFreshProfileNeverGetsAFreeDoublePayout) {
    // Both timers start at 0; only a double payout that really ran may resume.
    ASSERT_EQ(profile->doubleWinPayoutTimer, 0);
    LogCapture log;
    frames(3);
    EXPECT_FALSE(profile->doubleWinPayout);
    EXPECT_FALSE(log.contains("DoubleWinPayout reset"));
}

// Stands in for the slot camera's controller.
class CollectBonusListener : public Behavior {
public:
    int shown = 0;

protected:
    void declareOperations(Operations& ops) override {
        // The profile calls this by name when the bonus becomes ready, and the count shows how
        // often.
        ops.add("ShowCollectBonus", [this] { ++shown; });
    }
};

TEST_F(ProfileTest, TheFreeBonusIsReadyThreeHoursAfterTheFirstStartEvenAcrossARestart) {
    start();
    engine->quit();
    // Two of the three hours pass while the game is closed; they count because the wait is
    // measured from a stored date.
    clock.advance(2 * 3600);
    UserData& profile = start();
    auto& listener = engine->create("SlotCamera").add<CollectBonusListener>();
    seconds(6);
    EXPECT_FALSE(profile.freeBonusActive);
    // One second past the three hours (10800), counted from the first start and not from the
    // restart.
    clock.setNow(kFirstStart.plusSeconds(10801));
    // Moving the clock alone changes nothing; 5.1 seconds of game time let the next periodic check
    // come round.
    seconds(5.1);
    EXPECT_TRUE(profile.freeBonusActive);
    EXPECT_EQ(listener.shown, 1);
    // While it waits to be collected the clock stands still.
    float interval = profile.intervalTimer;
    seconds(20);
    EXPECT_EQ(profile.intervalTimer, interval);
    EXPECT_EQ(listener.shown, 1);
}

TEST_F(ProfileTest, TheFirstFreeBonusCheckComesFourTenthsOfASecondAfterCreation) {
    clock.setNow(kFirstStart);
    store.setFloat("Coins", 1000);
    // Written before start() so that the profile loads it: 20000 seconds ago is well past the
    // 10800 needed, and the bonus is due at the first check.
    store.setString("LastFreeBonus", encodeMoment(kFirstStart.plusSeconds(-20000)));
    LogCapture log;
    UserData& profile = start();
    // Checks at 0.3 and then 0.5 seconds bracket the first check at 0.4.
    seconds(0.3);
    EXPECT_FALSE(profile.freeBonusActive);
    seconds(0.2);
    EXPECT_TRUE(profile.freeBonusActive);
    // No slot scene: nobody is told, and nothing complains.
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0u);
}

TEST_F(ProfileTest, CollectingRestartsTheThreeHours) {
    UserData& profile = start();
    clock.advance(10801);
    seconds(0.5);
    ASSERT_TRUE(profile.freeBonusActive);
    // What the collect button does.
    profile.freeBonusActive = false;
    // Stamps the clock's current date and saves it, so the next three hours run from the moment of
    // collecting.
    profile.setLastFreeBonus();
    EXPECT_EQ(profile.lastFreeBonusDate, kFirstStart.plusSeconds(10801));
    EXPECT_EQ(store.getString("LastFreeBonus"), encodeMoment(profile.lastFreeBonusDate));
    clock.advance(10799);
    // The clock is one second short of three hours. These ten seconds allow a check to run, but
    // being game time they do not fill the gap.
    seconds(10);
    EXPECT_FALSE(profile.freeBonusActive);
    clock.advance(2);
    seconds(5.1);
    EXPECT_TRUE(profile.freeBonusActive);
}

TEST_F(ProfileTest, AClockSetBackMakesTheFreeBonusWaitLonger) {
    UserData& profile = start();
    clock.advance(-3600);
    seconds(6);
    EXPECT_FALSE(profile.freeBonusActive);
    // Still one second short of the original start. Had the stored date followed the clock back an
    // hour, 14399 seconds would have passed by now and the bonus would be ready.
    clock.setNow(kFirstStart.plusSeconds(10799));
    seconds(6);
    EXPECT_FALSE(profile.freeBonusActive);
}

}  // namespace
}  // namespace velmor
