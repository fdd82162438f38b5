// The player's settings as stored, the countdown text, and autoplay's rules.
#include "slot/controller/slot_settings.h"

#include <gtest/gtest.h>

#include "platform/engine.h"
#include "platform/log.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {
namespace {

// Minutes and seconds are each cut toward zero, so 65.7 reads 01:05 and 59.99 stays at 00:59
// instead of rounding up to a full minute. Two digits is a minimum width: 6000 seconds gives 100
// minutes, printed whole. Below zero both parts carry their own sign, so -65 splits into -1 and
// -5, while -0.05 truncates to plain zeros.
TEST(CountdownText, MinutesAndSecondsTruncatedEachOfTwoDigits) {
    const std::pair<float, const char*> cases[] = {
        {120, "02:00"}, {65.7f, "01:05"}, {0.4f, "00:00"},   {300, "05:00"},   {59.99f, "00:59"},
        {600, "10:00"}, {6000, "100:00"}, {-0.05f, "00:00"}, {-65, "-01:-05"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(countdownText(seconds), text) << seconds;
}

TEST(SlotSettingsStore, AnEmptyStoreGivesTheDefaultsAndWhatIsSavedReadsBack) {
    MemoryPreferences prefs;
    const SlotSettings defaults = loadSlotSettings(prefs);
    EXPECT_EQ(defaults, SlotSettings{});
    EXPECT_TRUE(defaults.music && defaults.soundEffects && !defaults.quickSpin);

    SlotSettings mine;
    mine.music = false;
    mine.quickSpin = true;
    mine.autoplaySpins = 50;
    mine.autoplayStopWin = 0;
    saveSlotSettings(prefs, mine);
    // The fallback of -1 tells a stored 0 from a key that was not written. Flags are kept as the
    // integers 0 and 1, and sound effects, left at their default here, are written out too.
    EXPECT_EQ(prefs.getInt(SlotSettings::kMusicKey, -1), 0);
    EXPECT_EQ(prefs.getInt(SlotSettings::kSoundEffectsKey, -1), 1);
    EXPECT_EQ(prefs.getInt(SlotSettings::kAutoplaySpinsKey), 50);
    EXPECT_GT(prefs.flushes(), 0) << "a choice is on disk at once";
    EXPECT_EQ(loadSlotSettings(prefs), mine);
}

// With one bad key in an otherwise empty store, the load must equal the defaults, so the bad value
// falls back to its own default and the missing keys add no warning.
TEST(SlotSettingsStore, AValueThatIsNoChoiceIsReportedAndLeftStored) {
    struct Case {
        const char* key;
        int stored;
    };
    // Flags accept 0 or 1, and volumes move in tens up to 100, so 75 and 110 are both refused.
    // Zero is refused as a spin count, although it is a valid stop-win multiple.
    const Case cases[] = {
        {SlotSettings::kMusicKey, 2},           {SlotSettings::kQuickSpinKey, -1},
        {SlotSettings::kAutoplaySpinsKey, 7},   {SlotSettings::kAutoplaySpinsKey, 0},
        {SlotSettings::kAutoplayStopWinKey, 3}, {SlotSettings::kMusicVolumeKey, 75},
        {SlotSettings::kEffectsVolumeKey, 110},
    };
    for (const Case& c : cases) {
        // A new store and log for each case keep the count of one warning tied to that case's key.
        MemoryPreferences prefs;
        prefs.setInt(c.key, c.stored);
        LogCapture log;
        EXPECT_EQ(loadSlotSettings(prefs), SlotSettings{}) << c.key << " = " << c.stored;
        EXPECT_TRUE(log.contains(c.key)) << c.key;
        EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 1u);
        EXPECT_EQ(prefs.getInt(c.key), c.stored) << "the store is left as it was";
    }
}

TEST(SlotSettingsStore, ChoicesCycleAndAStrangeValueStartsAtTheFirst) {
    EXPECT_EQ(nextChoice(SlotSettings::kAutoplayCounts, 10), 25);
    EXPECT_EQ(nextChoice(SlotSettings::kAutoplayCounts, 100), 10);
    // 33 is not in the list, so it gives the first entry, the same 10 that 100 wraps round to.
    EXPECT_EQ(nextChoice(SlotSettings::kAutoplayCounts, 33), 10);
    EXPECT_EQ(nextChoice(SlotSettings::kStopWinMultiples, 25), 0);
}

TEST(SlotSettingsAudio, MusicAndEffectsAreTheTwoGroupsAndLeaveTheGlobalPause) {
    Engine engine;
    AudioSystem& audio = engine.audio();
    SlotSettings s;
    s.music = false;
    applyAudioSettings(audio, s);
    EXPECT_TRUE(audio.groupMuted(AudioGroup::Music));
    EXPECT_FALSE(audio.groupMuted(AudioGroup::Effects));
    EXPECT_FALSE(audio.paused());
    // The same engine gets the settings again, so applying them has to lift the earlier music mute
    // as well as set the new one.
    s.music = true;
    s.soundEffects = false;
    applyAudioSettings(audio, s);
    EXPECT_FALSE(audio.groupMuted(AudioGroup::Music));
    EXPECT_TRUE(audio.groupMuted(AudioGroup::Effects));
    s.musicVolume = 30;
    applyAudioSettings(audio, s);
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 0) << "off is silent at any level";
}

TEST(SlotSettingsAudio, LevelsStepAlongTheirLadderAndStopAtItsEnds) {
    EXPECT_EQ(louder(70), 80);
    EXPECT_EQ(louder(100), 100);
    EXPECT_EQ(quieter(10), 0);
    EXPECT_EQ(quieter(0), 0);
    // 75 goes to the neighbouring step, 80 or 70, and not ten away to 85 or 65.
    EXPECT_EQ(louder(75), 80) << "a level off the ladder steps onto it";
    EXPECT_EQ(quieter(75), 70);
}

TEST(AutoplayRules, WhatStopsItAfterASpin) {
    SlotSettings tenTimes;  // stop on a win over 10 total bets
    tenTimes.autoplayStopWin = 10;
    SlotSettings never = tenTimes;
    // Zero switches off the stop on win size; features and big wins still end autoplay.
    never.autoplayStopWin = 0;
    auto spin = [](float win) {
        AutoplaySpin s;
        s.win = win;
        s.totalBet = 40;
        return s;
    };
    struct Case {
        const char* what;
        const SlotSettings* settings;
        AutoplaySpin spin;
        AutoplayStop expected;
    };
    // These wins all stay under the limit of 10 x 40 = 400, so the flags set below decide the
    // result and not the amount.
    AutoplaySpin freeSpins = spin(0), bonus = spin(12), big = spin(300), five = spin(80), bigAndFree = spin(300);
    freeSpins.freeSpinsWon = true;
    bonus.bonusWon = true;
    big.bigWin = true;
    five.fiveOfKind = true;
    bigAndFree.bigWin = bigAndFree.freeSpinsWon = true;
    const Case cases[] = {
        {"a losing spin", &tenTimes, spin(0), AutoplayStop::None},
        {"a small win", &tenTimes, spin(120), AutoplayStop::None},
        {"a win of exactly ten bets", &tenTimes, spin(400), AutoplayStop::None},
        {"a win just over ten bets", &tenTimes, spin(400.5f), AutoplayStop::WinAboveMultiple},
        {"the same win with no stop on size", &never, spin(400.5f), AutoplayStop::None},
        {"free spins", &never, freeSpins, AutoplayStop::Feature},
        {"a bonus game", &never, bonus, AutoplayStop::Feature},
        {"a big win", &never, big, AutoplayStop::BigWin},
        {"five of a kind", &never, five, AutoplayStop::BigWin},
        {"a feature before a big win", &tenTimes, bigAndFree, AutoplayStop::Feature},
    };
    for (const Case& c : cases) EXPECT_EQ(autoplayStopAfter(*c.settings, c.spin), c.expected) << c.what;
}

// The balance must cover two total bets, so that one is left after the stake: 80 at a bet of 40
// may spin, 79.5 may not, and neither may 40, though it would pay for the spin.
TEST(AutoplayRules, ItNeverSpendsTheLastTotalBet) {
    const std::tuple<float, float, bool> cases[] = {
        {80, 40, true}, {79.5f, 40, false}, {1000, 40, true}, {40, 40, false}, {0, 40, false}, {2, 1, true},
    };
    for (const auto& [coins, bet, may] : cases) EXPECT_EQ(autoplayMaySpend(coins, bet), may) << coins << " " << bet;
}

}  // namespace
}  // namespace velmor
