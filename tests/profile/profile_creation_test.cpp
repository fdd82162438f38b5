/*
 * Plays application starts against an in-memory store and checks what the profile reads, writes
 * and shows. Each start() of the fixture builds a new engine on the same store, clock and
 * notification recorder, so saved state passes from one start to the next through the store. It
 * also ends the life of the profile returned before it, so a reference from an earlier start must
 * not be used afterwards. Pause, resume and quit are driven through the engine, and their effects
 * are read from the store, the log and the recorded notifications. One test builds its own engines
 * instead, to cut the first setup short.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "ads/ads.h"
#include "platform/log.h"
#include "profile/moment_text.h"
#include "profile_fixture.h"

namespace velmor {
namespace {

using testing::kFirstStart;
using testing::ProfileTest;
using Stored = MemoryPreferences::Stored;

// The twenty keys LoadPrefs reads, compared as an exact sequence, so moving a read in LoadPrefs
// means moving it here. Level and the experience values are not among them.
const std::vector<std::string> kLoadOrder{"Coins",
                                          "CurrentBet",
                                          "BonusGame",
                                          "BlockAllAds",
                                          "TripleXBr",
                                          "InterstitialCounter",
                                          "interstitialBonusCounter",
                                          "FreeBonusActive",
                                          "DoubleWinPayoutTimer",
                                          "DoubleWinPayout",
                                          "IsMoreBonus",
                                          "TripleWinPayoutTimer",
                                          "TripleWinPayout",
                                          "TempBonusFrequency",
                                          "MoreBonusTimer",
                                          "IsMoreScatter",
                                          "JokerBr",
                                          "TempScatterFrequency",
                                          "MoreScatterTimer",
                                          "IsTripleX"};

// The same twenty keys as kLoadOrder in a different sequence: here each payout flag comes before
// its timer, and JokerBr is sixth instead of seventeenth. The recorder logs a flush as an entry
// among the writes, so its place at the end proves that the flush follows the last key.
const std::vector<std::string> kSaveOrder{"Coins",
                                          "CurrentBet",
                                          "BonusGame",
                                          "TripleXBr",
                                          "BlockAllAds",
                                          "JokerBr",
                                          "InterstitialCounter",
                                          "interstitialBonusCounter",
                                          "FreeBonusActive",
                                          "DoubleWinPayout",
                                          "DoubleWinPayoutTimer",
                                          "IsMoreBonus",
                                          "TripleWinPayout",
                                          "TripleWinPayoutTimer",
                                          "TempBonusFrequency",
                                          "MoreBonusTimer",
                                          "IsMoreScatter",
                                          "TempScatterFrequency",
                                          "MoreScatterTimer",
                                          "IsTripleX",
                                          "<flush>"};

TEST_F(ProfileTest, AFirstRunLeavesExactlyTheFirstRunKeysInTheStore) {
    UserData& profile = start();
    // The number types matter: Stored keeps int and float apart, so 1000.0f and 1000 would not
    // compare equal. An extra key in the store fails the comparison just as a missing one does.
    std::map<std::string, Stored> expected{{"Coins", 1000.0f},
                                           {"Level", 1},
                                           {"Experience", 0.0f},
                                           {"LastLevelExperience", 0.0f},
                                           {"ExperienceToLevel", 1000.0f},
                                           {"ReviewCounter", 2},
                                           {"rateUsCounter", 1},
                                           {"BonusGame", 4},
                                           {"InterstitialCounter", 0},
                                           {"JokerBr", 1},
                                           {"LastFreeBonus", encodeMoment(kFirstStart)},
                                           // The ad component attached at creation writes its default sources.
                                           {"BannerSource", 1},
                                           {"InterstitialSource", 1},
                                           {"VideoSource", 2},
                                           {"VideoSource2", 2}};
    std::map<std::string, Stored> actual(store.entries().begin(), store.entries().end());
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(std::get<std::string>(actual["LastFreeBonus"]).front(), '-');

    EXPECT_EQ(profile.coins, 1000);
    EXPECT_EQ(profile.fluxCoins, 1000);
    EXPECT_EQ(profile.coinText.get<UiText>()->text, "1000");
    EXPECT_EQ(profile.levelText.get<UiText>()->text, "1");
    EXPECT_EQ(profile.expText.get<UiText>()->text, "0 / 1000");
    EXPECT_EQ(profile.expBar.localScale().x, 0);
    EXPECT_EQ(profile.lastFreeBonusDate, kFirstStart);
    EXPECT_TRUE(profile.doubleWinEnabled);
    // Both periods are in seconds: 10800 is 3 hours and 172800 is 48 hours.
    EXPECT_EQ(profile.freeBonusPeriod, 10800);
    EXPECT_EQ(profile.notificationPeriod, 172800);
    EXPECT_FLOAT_EQ(profile.intervalTimer, 4.6f);
    EXPECT_TRUE(profile.object().persistent());
    ASSERT_NE(profile.ads, nullptr);
    EXPECT_EQ(profile.ads, profile.object().get<Ads>());
}

// Writes through to another store until the given write, then stops the
// program there (as a crash would), leaving what was written so far.
class CrashingPreferences : public MemoryPreferences {
public:
    // crashAfter counts writes and the throw comes after the write has landed, so a value of 1
    // leaves one written key in the target. A value of 0 goes straight to -1 and does not throw.
    CrashingPreferences(MemoryPreferences& target, int crashAfter) : target_(target), left_(crashAfter) {}
    // Reads go to the target too, so a setup that looks up what it has just written finds it.
    int getInt(std::string_view k, int f = 0) override { return target_.getInt(k, f); }
    float getFloat(std::string_view k, float f = 0) override { return target_.getFloat(k, f); }
    std::string getString(std::string_view k, std::string_view f = {}) override { return target_.getString(k, f); }
    bool hasKey(std::string_view k) override { return target_.hasKey(k); }
    // The comma makes the write finish before step() may throw.
    void setInt(std::string_view k, int v) override { target_.setInt(k, v), step(); }
    void setFloat(std::string_view k, float v) override { target_.setFloat(k, v), step(); }
    void setString(std::string_view k, std::string_view v) override { target_.setString(k, v), step(); }

private:
    void step() {
        if (--left_ == 0) throw std::runtime_error("crashed");
    }
    // Not owned, so the target must outlive this object. Flushing is not forwarded and does not
    // count as a write.
    MemoryPreferences& target_;
    int left_;
};

TEST_F(ProfileTest, AFirstStartCutShortAfterAnyWriteIsSetUpAgainAtTheNextStart) {
    // A complete first run leaves fifteen keys in the store, so each of these eight cut points
    // falls inside the setup and the expected throw is reached.
    for (int crashAfter = 1; crashAfter <= 8; ++crashAfter) {
        MemoryPreferences saved;
        {
            // Declared before the engine, and so destroyed after it: the engine holds a pointer to
            // this store.
            CrashingPreferences crashing(saved, crashAfter);
            EngineConfig config;
            // The exception has to leave the engine for EXPECT_THROW to see it.
            config.rethrowErrors = true;
            Engine cut(config);
            cut.setPreferences(&crashing);
            cut.setSystem(&clock);
            EXPECT_THROW(ensureProfile(cut), std::runtime_error);
            // Detaching the store keeps the engine's teardown from adding writes, so saved holds
            // just what the cut start left.
            cut.setPreferences(nullptr);
        }
        Engine next;
        next.setPreferences(&saved);
        next.setSystem(&clock);
        UserData* profile = ensureProfile(next);
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->coins, 1000) << "crash after write " << crashAfter;
        EXPECT_EQ(profile->level, 1) << "crash after write " << crashAfter;
        EXPECT_EQ(profile->experienceToLevel, 1000) << "crash after write " << crashAfter;
        // A store taken for one already in use does not get BonusGame written, as the test with
        // coins but no jokers shows. Reading 4 here after each cut therefore means that a
        // half-finished setup was not mistaken for a finished one.
        EXPECT_EQ(profile->bonusGame, 4) << "crash after write " << crashAfter;
        next.setPreferences(nullptr);
    }
}

TEST_F(ProfileTest, TheFirstFrameSetsTheOfferAndBonusCounters) {
    // Captured from before the start, so the single log line expected below is the total for
    // creation and first frame together.
    LogCapture log;
    UserData& profile = start();
    // Still 0 after creation, which shows that the 200 below is set by the frame.
    EXPECT_EQ(profile.counterDoubleWin, 0);
    frames(1);
    EXPECT_EQ(profile.nextDoubleWinPopup, 300);
    EXPECT_EQ(profile.counterDoubleWin, 200);
    EXPECT_EQ(profile.nextBonus, 30);
    EXPECT_EQ(log.count("UserData variable"), 1u);
}

TEST_F(ProfileTest, AStoreWithCoinsButNoJokersGetsOneJokerAndKeepsTheRest) {
    store.setFloat("Coins", 5432);
    store.setInt("Level", 3);
    store.setFloat("Experience", 4500);
    store.setFloat("LastLevelExperience", 4000);
    store.setFloat("ExperienceToLevel", 7000);
    store.setInt("ReviewCounter", 5);
    UserData& profile = start();
    EXPECT_EQ(store.getInt("JokerBr"), 1);
    EXPECT_EQ(profile.jokerBr, 1);
    EXPECT_EQ(store.getFloat("Coins"), 5432);
    EXPECT_FALSE(store.hasKey("BonusGame"));  // not a first run: its values are not written
    EXPECT_EQ(profile.level, 3);
    EXPECT_EQ(profile.expText.get<UiText>()->text, "4500 / 7000");
    // The bar shows progress within the current level, while the text shows totals. The level
    // spans 7000 - 4000 = 3000 and 4500 - 4000 = 500 of it is done, so the scale is 500 / 3000 *
    // 42 = 7, with 42 for a full bar.
    EXPECT_FLOAT_EQ(profile.expBar.localScale().x, 500.0f / 3000.0f * 42.0f);
}

TEST_F(ProfileTest, TheRatingPromptComesOnTheThirdStartAndEveryFifthAfterUntilRated) {
    std::vector<int> prompted;
    for (int s = 1; s <= 13; ++s)
        if (start().review) prompted.push_back(s);
    // Thirteen starts show the gap of five twice: 3 + 5 = 8 and 8 + 5 = 13. Each start has a new
    // engine, so the count has to be carried by the store.
    EXPECT_EQ(prompted, (std::vector<int>{3, 8, 13}));
}

TEST_F(ProfileTest, AfterThePlayerChoseToRateNoStartPromptsAgain) {
    start();
    start();
    UserData& third = start();
    ASSERT_TRUE(third.review);
    // What the rate-now button does.
    third.counterrateUs += 10;
    // SavePrefs does not write rateUsCounter, so the raised value must be stored here to reach the
    // next start.
    store.setInt("rateUsCounter", third.counterrateUs);
    // The range covers starts 8, 13 and 18, where the prompt would otherwise be due. The first
    // pass destroys the engine that third belongs to.
    for (int s = 4; s <= 20; ++s) EXPECT_FALSE(start().review) << "start " << s;
}

TEST_F(ProfileTest, AFlagReadsTrueOnlyWhenTheStoredIntegerIsOne) {
    UserData& profile = start();
    struct Case {
        const char* key;
        Stored stored;
        bool reads;
    };
    // A float that is the whole number 1 is the stored integer 1 drifted to
    // the other number type, and reads as it (platform/preferences.h).
    const Case cases[] = {{"F1", 1, true},
                          {"F0", 0, false},
                          {"F2", 2, false},
                          {"Fm", -1, false},
                          {"Ffloat", 1.0f, true},
                          {"Fhalf", 1.5f, false},
                          {"Ftext", std::string("1"), false}};
    for (const Case& c : cases) {
        // Stores each case with the setter for the type it holds, since the type is part of what
        // is tested: the text "1" must not read as the integer 1.
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // The branches must be chosen at compile time, because the lambda is compiled for
                // each type and setInt would not accept a string.
                if constexpr (std::is_same_v<T, int>)
                    store.setInt(c.key, v);
                else if constexpr (std::is_same_v<T, float>)
                    store.setFloat(c.key, v);
                else
                    store.setString(c.key, v);
            },
            c.stored);
        // The flag means equal to one, not merely non-zero: 2 and -1 read false, and 1.5 is not
        // cut down to 1.
        EXPECT_EQ(profile.GetBoolPrefs(c.key), c.reads) << c.key;
    }
    EXPECT_FALSE(profile.GetBoolPrefs("Absent"));
    profile.SetBoolPrefs("Set", true);
    EXPECT_EQ(store.getInt("Set"), 1);
    profile.SetBoolPrefs("Set", false);
    EXPECT_EQ(store.getInt("Set"), 0);

    // A saved flag of 2 comes back false.
    store.setInt("BlockAllAds", 2);
    profile.LoadPrefs();
    EXPECT_FALSE(profile.BlockAllAds);
}

TEST_F(ProfileTest, LoadAndSaveTouchTheirKeysInTheirOwnOrder) {
    UserData& profile = start();
    // Creation has already read and written keys, so the record must be emptied before the call
    // under test.
    store.clearRecord();
    profile.LoadPrefs();
    EXPECT_EQ(store.reads, kLoadOrder);
    // Loading has no side effect on the store. Keys a first run leaves absent, such as CurrentBet,
    // stay absent after being read.
    EXPECT_TRUE(store.writes.empty());
    store.clearRecord();
    profile.SavePrefs();
    EXPECT_EQ(store.writes, kSaveOrder);
}

TEST_F(ProfileTest, SavedFieldsComeBackAtTheNextStart) {
    UserData& first = start();
    first.currentBet = 3;
    first.bonusGame = 2;
    first.TripleXBr = 4;
    first.BlockAllAds = true;
    first.jokerBr = 6;
    first.interstitialCounter = 2;
    first.interstitialBonusCounter = 1;
    first.freeBonusActive = true;
    first.doubleWinPayout = true;
    // Timer values such as 120.5 and 33.25 are exact in binary, so they can be compared for
    // equality after the round trip.
    first.doubleWinPayoutTimer = 120.5f;
    first.isMoreBonus = true;
    first.tripleWinPayout = true;
    first.tripleWinPayoutTimer = 33.25f;
    first.tempBonusFrequency = 3;
    first.moreBonusTimer = 50;
    first.isMoreScatter = true;
    first.tempScatterFrequency = 2;
    first.moreScatterTimer = 49.5f;
    first.IsTripleX = true;
    // Never saved: lost with the application.
    first.scattersLeft = 7;
    first.totalFreeCoins = 300;
    first.isWheelScene = true;
    // Quitting is the point at which the fields are saved. It has to come before the next start(),
    // which replaces the engine and ends the life of first.
    engine->quit();

    UserData& second = start();
    EXPECT_EQ(second.currentBet, 3);
    EXPECT_EQ(second.bonusGame, 2);
    EXPECT_EQ(second.TripleXBr, 4);
    EXPECT_TRUE(second.BlockAllAds);
    EXPECT_EQ(second.jokerBr, 6);
    EXPECT_EQ(second.interstitialCounter, 2);
    EXPECT_EQ(second.interstitialBonusCounter, 1);
    EXPECT_TRUE(second.freeBonusActive);
    EXPECT_TRUE(second.doubleWinPayout);
    EXPECT_EQ(second.doubleWinPayoutTimer, 120.5f);
    EXPECT_TRUE(second.isMoreBonus);
    EXPECT_TRUE(second.tripleWinPayout);
    EXPECT_EQ(second.tripleWinPayoutTimer, 33.25f);
    EXPECT_EQ(second.tempBonusFrequency, 3);
    EXPECT_EQ(second.moreBonusTimer, 50);
    EXPECT_TRUE(second.isMoreScatter);
    EXPECT_EQ(second.tempScatterFrequency, 2);
    EXPECT_EQ(second.moreScatterTimer, 49.5f);
    EXPECT_TRUE(second.IsTripleX);
    // These three have no key in kSaveOrder, so the new profile shows its initial values rather
    // than 7, 300 and true.
    EXPECT_EQ(second.scattersLeft, 0);
    EXPECT_EQ(second.totalFreeCoins, 0);
    EXPECT_FALSE(second.isWheelScene);
}

TEST_F(ProfileTest, DoublePayoutTimeLeftSurvivesAPauseAndADayAway) {
    UserData& profile = start();
    profile.SetDoubleWinPayout();
    // Replaces the time that SetDoubleWinPayout gave with a value that is easy to recognise in the
    // store.
    profile.doubleWinPayoutTimer = 120.5f;
    LogCapture log;
    engine->pause(true);
    EXPECT_EQ(store.getFloat("DoubleWinPayoutTimer"), 120.5f);
    EXPECT_TRUE(log.contains("User on pause True save prefs"));
    // Whatever happens to the fields meanwhile, the resume reads back what was saved.
    profile.doubleWinPayoutTimer = 0;
    profile.doubleWinPayout = false;
    // The store keeps the seconds left, not an end time, so a day on the calendar clock takes
    // nothing off the 120.5.
    clock.advance(86400);
    engine->pause(false);
    EXPECT_TRUE(log.contains("User on pause False load prefs"));
    EXPECT_EQ(profile.doubleWinPayoutTimer, 120.5f);
    EXPECT_TRUE(profile.doubleWinPayout);
}

TEST_F(ProfileTest, PauseResumeAndQuitEachReArmTheReminderCancellingFirst) {
    start();
    engine->pause(true);
    engine->pause(false);
    engine->quit();
    // Four events, each recording a cancel followed by a new notification, give 4 * 2 = 8 calls.
    ASSERT_EQ(notifications.calls.size(), 8u);  // creation, pause, resume, quit
    // Even entries are the cancels and odd ones the notifications. Cancelling id 1 before arming
    // it again keeps reminders from piling up.
    for (size_t i = 0; i < notifications.calls.size(); i += 2) {
        EXPECT_TRUE(notifications.calls[i].cancel);
        EXPECT_EQ(notifications.calls[i].id, 1);
        EXPECT_FALSE(notifications.calls[i + 1].cancel);
    }
    // Entry 1 is the reminder armed at creation.
    const LocalNotification& n = notifications.calls[1].notification;
    EXPECT_EQ(n.id, 1);
    // notificationPeriod converted to milliseconds: 172800 s * 1000. The repeat uses the same
    // interval.
    EXPECT_EQ(n.delayMs, 172'800'000);
    EXPECT_EQ(n.repeatMs, 172'800'000);
    EXPECT_EQ(n.title, "Velmor Slots");
    EXPECT_EQ(n.message, "Your bonus is ready, click here to collect");
    EXPECT_EQ(n.color, Color::rgb8(255, 68, 68, 255));
    EXPECT_TRUE(n.sound && n.vibrate && n.lights);
    EXPECT_EQ(n.largeIcon, "app_icon");
}

TEST_F(ProfileTest, AnUnreadableFreeBonusMomentCountsFromNowAndIsLogged) {
    store.setFloat("Coins", 1000);
    store.setString("LastFreeBonus", "yesterday-ish");
    // The bad text is read during start(), so the capture must already be running.
    LogCapture log;
    UserData& profile = start();
    EXPECT_TRUE(log.contains("\"yesterday-ish\" cannot be read"));
    // The clock has not been advanced, so the present moment is exactly kFirstStart. The
    // replacement goes to the store as well as the field, and the next start finds a readable
    // text.
    EXPECT_EQ(profile.lastFreeBonusDate, kFirstStart);
    EXPECT_EQ(store.getString("LastFreeBonus"), encodeMoment(kFirstStart));
    EXPECT_EQ(profile.lastFreeBonus, encodeMoment(kFirstStart));
}

TEST_F(ProfileTest, TimePrefsKeepTheTextAndReadBackTheMoment) {
    UserData& profile = start();
    // 12345.6789 s is 123'456'789'000 ticks of 100 ns, a whole number, so the text form loses none
    // of the fraction.
    Moment later = kFirstStart.plusSeconds(12345.6789);
    profile.SetTimePrefs("Stamp", later);
    EXPECT_EQ(profile.lastFreeBonus, store.getString("Stamp"));
    // Emptied so that the check after the read proves that GetTimePrefs fills the field again.
    // Both time methods go through lastFreeBonus whatever key they are given.
    profile.lastFreeBonus.clear();
    EXPECT_EQ(profile.GetTimePrefs("Stamp"), later);
    EXPECT_EQ(profile.lastFreeBonus, encodeMoment(later));
    // A first read of an absent key stores the present moment.
    clock.advance(60);
    // Unlike LoadPrefs, this read writes: the clock's moment is returned and also stored under the
    // key, so later reads count from the same point.
    EXPECT_EQ(profile.GetTimePrefs("Fresh"), kFirstStart.plusSeconds(60));
    EXPECT_EQ(store.getString("Fresh"), encodeMoment(kFirstStart.plusSeconds(60)));
}

TEST_F(ProfileTest, InspectionNamesEveryField) {
    UserData& profile = start();
    nlohmann::json dump;
    profile.inspect(dump);
    // Names are matched exactly, including their mixed capitals. The list is kept by hand, so a
    // field added to UserData is checked only once it is added here.
    const char* fields[] = {"coinText",
                            "levelText",
                            "expText",
                            "expBar",
                            "audioInfo",
                            "objCoinInfo",
                            "objExpInfo",
                            "objLevelInfo",
                            "ads",
                            "coins",
                            "fluxCoins",
                            "oldCoins",
                            "incrementMuliplier",
                            "fluxInc",
                            "currentBet",
                            "level",
                            "experience",
                            "lastLevelExperience",
                            "experienceToLevel",
                            "isNextLevel",
                            "doubleWinEnabled",
                            "doubleWinPayout",
                            "doubleWinPayoutTimer",
                            "tripleWinPayout",
                            "tripleWinPayoutTimer",
                            "IsTripleX",
                            "TripleXBr",
                            "nextDoubleWinPopup",
                            "counterDoubleWin",
                            "isMoreBonus",
                            "moreBonusTimer",
                            "tempBonusFrequency",
                            "isMoreScatter",
                            "moreScatterTimer",
                            "tempScatterFrequency",
                            "bonusGame",
                            "counterBonus",
                            "nextBonus",
                            "scattersLeft",
                            "scatterSpinning",
                            "totalFreeCoins",
                            "inBonusGame",
                            "inExternalBonusGame",
                            "freeBonusActive",
                            "lastFreeBonusDate",
                            "lastFreeBonus",
                            "freeBonusPeriod",
                            "intervalTimer",
                            "notificationPeriod",
                            "isDoubleWinScene",
                            "isWheelScene",
                            "isMemoryScene",
                            "isHorceRace",
                            "winDoubleBet",
                            "betScore",
                            "wheelScore",
                            "memoryScore",
                            "jokerBr",
                            "BlockAllAds",
                            "interstitialCounter",
                            "interstitialBonusCounter",
                            "reviewCounter",
                            "counterrateUs",
                            "NextrateUs",
                            "review"};
    // Only presence is checked in the loop; the values below are samples of a number, an object
    // reference, a counter and a moment's text.
    for (const char* f : fields) EXPECT_TRUE(dump.contains(f)) << f;
    EXPECT_EQ(dump["coins"], 1000);
    // A reference to a scene object is dumped as that object's name.
    EXPECT_EQ(dump["coinText"], "CoinText");
    // One start has been played, and it leaves the counter at 2, as in the first-run store.
    EXPECT_EQ(dump["reviewCounter"], 2);
    EXPECT_EQ(dump["lastFreeBonus"], encodeMoment(kFirstStart));
}

}  // namespace
}  // namespace velmor
