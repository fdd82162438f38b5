// The panels and menus around the machine: Escape's order, which panels
// hold the machine, the gift, the sound toggle, the rating prompt, the
// pages opened in the browser, settings and autoplay.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/game_config.h"
#include "game_run.h"
#include "platform/log.h"

namespace velmor::testing {
namespace {

using Panels = OnlineSlotTest;

std::string uiText(GameObject o) {
    auto* t = o ? o.get<UiText>() : nullptr;
    return t ? t->text : "<none>";
}

TEST_F(Panels, EscapeClosesOneThingAtATimeInItsOrder) {
    // Set by hand so that the check after the loop means something: closing RateUsPanel with
    // Escape has to clear this flag.
    user->review = true;
    // Everything open at once, then one Escape after another.
    slots->PayTable();
    // The array is the expected closing order. The paytable is not in it because it is tracked by
    // the showPayTable flag and takes the first Escape.
    const std::pair<const char*, GameObject> order[] = {
        {"DoubleWinPanel", slots->DoubleWinPanel},
        {"RateUsPanel", slots->RateUsPanel},
        {"boostPanel", slots->boostPanel},
        {"InfoPanel", slots->InfoPanel},
        {"SettingsPanel", slots->SettingsPanel},
        {"MenuPanel", slots->MenuPanel},
        {"TriplePayoutPanel", slots->TriplePayoutPanel},
        {"isOutofMoney", slots->isOutofMoney},
    };
    for (auto [name, panel] : order) panel.setActive(true);

    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->showPayTable) << "the paytable first";
    for (size_t i = 0; i < std::size(order); ++i) {
        // Starting at i covers the panel whose turn it is and those behind it, so an Escape that
        // closes two panels at once fails here and names the one that went early.
        for (size_t j = i; j < std::size(order); ++j)
            ASSERT_TRUE(order[j].second.activeSelf()) << order[j].first << " closed before its turn";
        runner().key(Key::Escape);
        frames(1);
        EXPECT_FALSE(order[i].second.activeSelf()) << order[i].first;
        // Checked after each close, so a press that closes the last panel and also falls through
        // to the quit question is caught.
        EXPECT_FALSE(slots->QuitPanel.activeSelf()) << "after " << order[i].first;
    }
    EXPECT_FALSE(user->review) << "Escape declines the rating prompt";
    runner().key(Key::Escape);
    frames(1);
    EXPECT_TRUE(slots->QuitPanel.activeSelf()) << "with nothing left open, the quit question";
    // The quit question is itself something Escape closes, so a second press takes it away again.
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->QuitPanel.activeSelf());
}

TEST_F(Panels, DuringABonusGameWithNothingOpenEscapeDoesNothing) {
    // This flag is the only difference from the state in which the same key opens QuitPanel.
    user->inBonusGame = true;
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->QuitPanel.activeSelf());
}

TEST_F(Panels, TheBoostPanelHoldsTheMachineAndEscapeClosesItBeforeAskingToQuit) {
    press(ButtonFunction::Boost);
    ASSERT_TRUE(slots->boostPanel.activeSelf());
    const float coins = user->coins;
    // Where these buttons are, the panel's dimmed screen lies over them.
    press(ButtonFunction::DecreaseLines);
    press(ButtonFunction::Spin);
    runner().key(Key::Space);
    runner().key(Key::Up);
    frames(1);
    // Line count, bet, spin state and coins are as they were before the panel opened, so neither
    // the clicks nor the keys got through to the machine.
    EXPECT_EQ(slots->lineCount, 40);
    EXPECT_FLOAT_EQ(user->currentBet, 0);
    EXPECT_FALSE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, coins);
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->boostPanel.activeSelf());
    EXPECT_FALSE(slots->QuitPanel.activeSelf());
    // The first Escape was used up by the boost panel. Only this second one, with nothing left
    // open, reaches the quit question.
    runner().key(Key::Escape);
    frames(1);
    EXPECT_TRUE(slots->QuitPanel.activeSelf());
}

TEST_F(Panels, APressOnAPanelNeverWorksTheMachineButtonUnderIt) {
    // The point is read before the menu opens and clicked twice, once covered and once free. The
    // last check, where the bet goes from 0 to 1, proves the point really is on the bet button, so
    // the covered click was not simply a miss.
    const Vec2 betButton = *slots->controlScreenPoint("IncreaseBet");
    pressUi("MenuOn");
    ASSERT_TRUE(slots->MenuPanel.activeSelf());
    runner().click(betButton);  // the menu's card lies over the bet button
    EXPECT_FLOAT_EQ(user->currentBet, 0);
    EXPECT_TRUE(slots->MenuPanel.activeSelf());
    // The menu does not hold the machine: around it, the buttons work.
    press(ButtonFunction::Spin);
    EXPECT_TRUE(slots->spinning);
    // The reels come to rest before the bet is tried again, which leaves the closed menu as the
    // only thing under test.
    ASSERT_TRUE(untilStopped());
    pressUi("MenuQuit");
    runner().click(betButton);
    EXPECT_FLOAT_EQ(user->currentBet, 1);
}

TEST_F(Panels, TheOutOfMoneyGiftCreditsAThousandAtOnceWithAVideo) {
    system.network = false;  // the gift needs no network
    // Both values start at 40, so finding 1040 in each shows that fluxCoins jumped together with
    // coins.
    user->coins = user->fluxCoins = 40;
    press(ButtonFunction::MaxBet);  // 4000 wanted: refused, and the gift is offered
    ASSERT_TRUE(slots->isOutofMoney.activeSelf());
    ASSERT_TRUE(clickUi("GET 1000"));
    EXPECT_FALSE(slots->isOutofMoney.activeSelf());
    EXPECT_FLOAT_EQ(user->coins, 1040);
    EXPECT_FLOAT_EQ(user->fluxCoins, 1040) << "at once, not counted up";
    // Read straight from the preferences with no frame in between: the credit is saved as it is
    // given, not at some later save.
    EXPECT_EQ(engine().prefs().getFloat("Coins"), 1040);
    EXPECT_TRUE(video());
}

TEST_F(Panels, MutingShowsOffFromTheNextFrameAndUnmutingOn) {
    EXPECT_EQ(uiText(slots->OnOffText), "ON");
    // Mute() pauses the audio inside the call, while the label is refreshed by the frame update.
    // That is why the text is checked on both sides of frames(1).
    slots->Mute();
    EXPECT_TRUE(engine().audio().paused());
    EXPECT_EQ(uiText(slots->OnOffText), "ON") << "the label follows in the frame";
    frames(1);
    EXPECT_EQ(uiText(slots->OnOffText), "OFF");
    // OnOff[0] is the sprite for sound on and OnOff[1] the one for sound off.
    EXPECT_EQ(slots->ONOFF.get<UiImage>()->sprite, slots->OnOff[1]);
    runner().key(Key::M);  // the key is the same toggle
    frames(1);
    EXPECT_FALSE(engine().audio().paused());
    EXPECT_EQ(uiText(slots->OnOffText), "ON");
    EXPECT_EQ(slots->ONOFF.get<UiImage>()->sprite, slots->OnOff[0]);
    // The third way to the same toggle is the button in the menu, so the menu has to be opened
    // before it can be pressed.
    pressUi("MenuOn");
    ASSERT_TRUE(pressUi("Mute"));
    EXPECT_TRUE(engine().audio().paused());
}

TEST_F(Panels, YesQuitsThroughTheEnginesQuitAndNoStays) {
    runner().key(Key::Escape);
    frames(1);
    // "No" must close the question and leave the engine's quit request unset. The request is a
    // flag the test can read, so the run goes on after "Yes" as well.
    ASSERT_TRUE(pressUi("No"));
    EXPECT_FALSE(slots->QuitPanel.activeSelf());
    EXPECT_FALSE(engine().quitRequested());
    pressUi("MenuOn");
    // QuitOn swaps the menu for the quit question, so the two are not open together.
    ASSERT_TRUE(pressUi("QuitOn"));
    EXPECT_FALSE(slots->MenuPanel.activeSelf());
    ASSERT_TRUE(slots->QuitPanel.activeSelf());
    ASSERT_TRUE(pressUi("Yes"));
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(Panels, ThePrivacyPolicyOpensInTheBrowser) {
    pressUi("MenuOn");
    ASSERT_TRUE(pressUi("PrivacyPolicy"));
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], gameConfig().privacyPolicyPage);
}

// ---- the rating prompt ------------------------------------------------------------------------

// Starts the game `starts` times against one store; the answer is given at
// start `answerAt` (0: never). Returns the starts that showed the prompt.
std::vector<int> ratingPrompts(int starts, int answerAt, const char* answer, FixedSystem& system) {
    // One store outlives all the runs, which is how each start sees what earlier starts saved.
    // Each GameRun is destroyed at the end of its loop pass, before the next one begins.
    MemoryPreferences store;
    std::vector<int> shown;
    for (int start = 1; start <= starts; ++start) {
        GameRun run(store, system);
        // An empty list makes the callers' checks on the shown starts fail, where going on would
        // dereference a null slots.
        if (!run.slots) return {};
        // The answer is given only at a start that really shows the prompt. At other starts where
        // it shows, it is recorded and left unanswered.
        if (!run.slots->RateUsPanel.activeSelf()) continue;
        shown.push_back(start);
        if (start == answerAt) pressOperation(*run.slots, *run.runner, answer);
    }
    return shown;
}

TEST(RatingPrompt, RateNowAtTheThirdStartOpensTheStorePageAndEndsThePromptForGood) {
    FixedSystem system;
    // Exactly {3} out of 16 starts says two things: starts 1 and 2 stay quiet, and after the
    // answer the prompt is absent from all 13 starts that follow.
    const std::vector<int> shown = ratingPrompts(16, 3, "rateuson", system);
    EXPECT_EQ(shown, std::vector<int>{3});
    ASSERT_EQ(system.opened.size(), 1u);
    EXPECT_EQ(system.opened[0], gameConfig().storeWebPage);
}

TEST(RatingPrompt, DecliningLetsItComeBackAtALaterStart) {
    FixedSystem system;
    // Only the first showing is pinned to start 3. The test asks for at least one more by start 16
    // and leaves open which one.
    const std::vector<int> shown = ratingPrompts(16, 3, "rateusoff", system);
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], 3);
    EXPECT_TRUE(system.opened.empty());
}

TEST_F(Panels, ThePromptShowsAgainAtEveryStartOfTheRunUntilAnswered) {
    // The flag is set directly instead of counting starts, and the scene is then loaded again
    // inside the same engine.
    user->review = true;
    ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
    frames(2);
    // Loading the scene builds its components anew, so the pointer is looked up again before use.
    // The same holds after the second load below.
    slots = engine().findComponent<VelmorSlots>();
    ASSERT_TRUE(slots->RateUsPanel.activeSelf());
    ASSERT_TRUE(pressUi("rateusoff"));
    EXPECT_FALSE(user->review);
    ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
    frames(2);
    slots = engine().findComponent<VelmorSlots>();
    EXPECT_FALSE(slots->RateUsPanel.activeSelf());
}

// ---- settings ---------------------------------------------------------------------------------------

TEST(SlotSettingsPanel, ChoicesAreHeardAtOnceAndKeptForTheNextStart) {
    MemoryPreferences store;
    FixedSystem system;
    {
        // The inner block ends the first run before the store is read and the second run starts,
        // so whatever is found afterwards came through the preferences.
        GameRun run(store, system);
        ASSERT_NE(run.slots, nullptr);
        VelmorSlots& s = *run.slots;
        auto pressUi = [&](const char* op) { return pressOperation(s, *run.runner, op); };
        ASSERT_TRUE(s.controlScreenPoint("Settings"));
        run.runner->click(*s.controlScreenPoint("Settings"));
        ASSERT_TRUE(s.SettingsPanel.activeSelf());
        EXPECT_EQ(uiText(s.musicValue.findChild("Percent")), "70%");
        ASSERT_TRUE(pressUi("ToggleMusic"));
        EXPECT_EQ(uiText(s.musicValue.findChild("Percent")), "OFF");
        EXPECT_TRUE(run.engine->audio().groupMuted(AudioGroup::Music));
        // Switching music off must leave the effects group alone. The two groups are muted
        // separately.
        EXPECT_FALSE(run.engine->audio().groupMuted(AudioGroup::Effects));
        ASSERT_TRUE(pressUi("ToggleSoundEffects"));
        EXPECT_TRUE(run.engine->audio().groupMuted(AudioGroup::Effects));
        ASSERT_TRUE(pressUi("ToggleQuickSpin"));
        EXPECT_EQ(uiText(s.quickSpinValue), "ON");
        ASSERT_TRUE(pressUi("NextAutoplaySpins"));
        EXPECT_EQ(uiText(s.autoplaySpinsValue), "25 SPINS");
        ASSERT_TRUE(pressUi("NextAutoplayStopWin"));
        EXPECT_EQ(uiText(s.autoplayStopWinValue), "25x BET");
        // One more step past 25x wraps to NEVER, which is kept as 0, as the expected settings
        // below show.
        ASSERT_TRUE(pressUi("NextAutoplayStopWin"));
        EXPECT_EQ(uiText(s.autoplayStopWinValue), "NEVER");
        ASSERT_TRUE(pressUi("SettingsQuit"));
        EXPECT_FALSE(s.SettingsPanel.activeSelf());
    }
    // The fallback of -1 tells a saved 0 apart from a key that was never written.
    EXPECT_EQ(store.getInt(SlotSettings::kMusicKey, -1), 0);
    GameRun again(store, system);
    ASSERT_NE(again.slots, nullptr);
    // Starting from the defaults and changing just the five choices made above means the equality
    // also proves that no other setting, such as a volume, was altered on the way.
    SlotSettings expected;
    expected.music = false;
    expected.soundEffects = false;
    expected.quickSpin = true;
    expected.autoplaySpins = 25;
    expected.autoplayStopWin = 0;
    EXPECT_EQ(again.slots->settings(), expected);
    EXPECT_TRUE(again.engine->audio().groupMuted(AudioGroup::Music));
    EXPECT_TRUE(again.engine->audio().groupMuted(AudioGroup::Effects));
    // The panel has to show the loaded choices when it opens, not its initial text.
    again.slots->Settings();
    EXPECT_EQ(uiText(again.slots->quickSpinValue), "ON");
}

TEST(SlotSettingsPanel, MusicAndEffectLevelsStepAreHeardAtOnceAndKeptForTheNextStart) {
    MemoryPreferences store;
    FixedSystem system;
    {
        GameRun run(store, system);
        VelmorSlots& s = *run.slots;
        const AudioSystem& audio = run.engine->audio();
        auto pressUi = [&](const char* op) { return pressOperation(s, *run.runner, op); };
        run.runner->click(*s.controlScreenPoint("Settings"));
        ASSERT_TRUE(s.SettingsPanel.activeSelf());
        // The bar's fill runs from 0 to 1 like the group gain, while the label shows the same
        // level in percent.
        auto fill = [](GameObject value) { return value.findChild("Level").get<UiImage>()->fillAmount; };
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.7f);
        EXPECT_FLOAT_EQ(fill(s.musicValue), 0.7f);
        // Each press is a step of 10, so three take the music from 70 to 40.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(pressUi("MusicQuieter"));
        EXPECT_EQ(uiText(s.musicValue.findChild("Percent")), "40%");
        EXPECT_FLOAT_EQ(fill(s.musicValue), 0.4f);
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.4f) << "heard at once, before the panel closes";
        // Effects from the top: one more step stays at the top, then down to silence, which stays on.
        ASSERT_TRUE(pressUi("EffectsLouder"));
        EXPECT_EQ(s.settings().effectsVolume, 100);
        // Ten steps lead from 100 to 0. The two extra presses check that the level stops at 0 and
        // does not go negative.
        for (int i = 0; i < 12; ++i) ASSERT_TRUE(pressUi("EffectsQuieter"));
        EXPECT_EQ(uiText(s.soundEffectsValue.findChild("Percent")), "0%");
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 0);
        // Level 0 and switched off are different states: the label reads "0%" and not "OFF", and
        // the next step up is heard at 0.1 without a toggle.
        EXPECT_TRUE(s.settings().soundEffects);
        ASSERT_TRUE(pressUi("EffectsLouder"));
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 0.1f);
        // Music off keeps its level; a step up turns it back on at that level.
        ASSERT_TRUE(pressUi("ToggleMusic"));
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0);
        EXPECT_FLOAT_EQ(fill(s.musicValue), 0);
        // The step up is spent on turning the music back on. The result is the kept 0.4, not 0.5.
        ASSERT_TRUE(pressUi("MusicLouder"));
        EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.4f);
    }
    // The levels are stored as whole percents, 40 and 10, and the gains after the restart are
    // those values divided by 100.
    EXPECT_EQ(store.getInt(SlotSettings::kMusicVolumeKey, -1), 40);
    EXPECT_EQ(store.getInt(SlotSettings::kEffectsVolumeKey, -1), 10);
    GameRun again(store, system);
    // Checked before the panel is opened, so the saved levels must be applied by the start itself.
    EXPECT_FLOAT_EQ(again.engine->audio().groupGain(AudioGroup::Music), 0.4f);
    EXPECT_FLOAT_EQ(again.engine->audio().groupGain(AudioGroup::Effects), 0.1f);
    again.slots->Settings();
    EXPECT_EQ(uiText(again.slots->musicValue.findChild("Percent")), "40%");
}

TEST(QuickSpin, TheSameSpinEndsSoonerWithTheSameResult) {
    auto spin = [](bool quick, std::vector<int32_t>& face) {
        MemoryPreferences store;
        // Written before GameRun is built, so the run starts with the choice already in its store.
        // Coins and the last constructor argument are equal in both runs, which leaves quick spin
        // as the only difference.
        store.setInt(SlotSettings::kQuickSpinKey, quick ? 1 : 0);
        FixedSystem system;
        GameRun run(store, system, 7);
        run.user->coins = run.user->fluxCoins = 5000;
        run.slots->Spin(run.slots->GetTotalBet());
        // Taken right after Spin(), while the reels still turn: the result is settled at the start
        // of a spin and not by how long it lasts.
        face = run.slots->faceIcons;
        const double start = run.engine->time();
        EXPECT_TRUE(run.runner->until([&] { return !run.slots->spinning; }, 20));
        return run.engine->time() - start;
    };
    std::vector<int32_t> normalFace, quickFace;
    const double normal = spin(false, normalFace);
    const double quick = spin(true, quickFace);
    EXPECT_EQ(quickFace, normalFace);
    // Quick must take less than 60% of the normal time. A normal spin of 5 s, for example, would
    // need a quick one under 3 s.
    EXPECT_LT(quick, normal * 0.6) << normal << " s at normal speed, " << quick << " s quick";
}

// ---- autoplay -----------------------------------------------------------------------------------------

TEST_F(Panels, AutoplayPlaysItsSpinsByItselfAndStopsExactlyWhenItsRulesSay) {
    // Far more than 25 spins at a total bet of 40 can cost (1000), so running low on coins cannot
    // end this run.
    user->coins = user->fluxCoins = 1e6f;
    slots->NextAutoplaySpins();  // 25
    ASSERT_EQ(slots->settings().autoplaySpins, 25);
    slots->Settings();
    ASSERT_TRUE(pressUi("StartAutoplay"));
    EXPECT_FALSE(slots->SettingsPanel.activeSelf());
    EXPECT_TRUE(slots->autoplayRunning());
    int spins = 0;
    AutoplayStop last = AutoplayStop::None;
    while (slots->autoplayRunning()) {
        // Autoplay may end between two spins, so the wait accepts either event. Waiting for a spin
        // alone would then time out.
        ASSERT_TRUE(runner().until([&] { return slots->spinning || !slots->autoplayRunning(); }, 30));
        if (!slots->spinning) break;
        ++spins;
        // The payout is already known while the reels turn, so the test feeds the same figures to
        // autoplayStopAfter and predicts whether this spin ends autoplay. It must be read now,
        // before another spin replaces lastPayout().
        AutoplaySpin s;
        s.win = slots->lastPayout().total;
        s.totalBet = slots->GetTotalBet();
        s.freeSpinsWon = slots->lastPayout().tempScatter > 0;
        s.bonusWon = slots->lastPayout().tempBonusState > 0;
        // The win is measured in line bets, not total bets, and must be strictly above the limit.
        s.bigWin = s.win / slots->lineBet() > VelmorSlots::kBigWinLineBets;
        s.fiveOfKind = slots->lastPayout().ifFiveOfKind;
        last = autoplayStopAfter(slots->settings(), s);
        EXPECT_TRUE(slots->autoplayText.activeSelf());
        ASSERT_TRUE(runner().until([&] { return !slots->spinning; }, 30));
        if (last != AutoplayStop::None) {
            // The stop may come some time after the reels rest, so it gets its own wait.
            ASSERT_TRUE(runner().until([&] { return !slots->autoplayRunning(); }, 30)) << "stops after spin " << spins;
            break;
        }
    }
    // If no rule fired, only the spin count can have ended the loop, and it must have ended at
    // exactly 25.
    if (last == AutoplayStop::None) {
        EXPECT_EQ(spins, 25);
    }
    EXPECT_FALSE(slots->autoplayRunning());
    frames(1);
    EXPECT_FALSE(slots->autoplayText.activeSelf());
    runner().seconds(5);
    EXPECT_FALSE(slots->spinning) << "no spin after autoplay has stopped";
}

TEST_F(Panels, AutoplayNeverSpendsTheLastTotalBet) {
    user->coins = user->fluxCoins = 79;  // one spin would leave 39, below the total bet of 40
    // Must exist before StartAutoplay() so that it catches the refusal message.
    LogCapture log;
    slots->StartAutoplay();
    runner().seconds(3);
    EXPECT_FALSE(slots->autoplayRunning());
    EXPECT_FLOAT_EQ(user->coins, 79);
    EXPECT_TRUE(log.contains("would drop below the total bet"));

    // The boundary case: 80 - 40 = 40, which equals the total bet and is allowed. Only a balance
    // below it is refused.
    user->coins = user->fluxCoins = 80;
    slots->StartAutoplay();
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 3)) << "80 leaves a total bet after one spin";
}

TEST_F(Panels, ASpinPressOrAnOfferStopsAutoplay) {
    user->coins = user->fluxCoins = 1e6f;
    slots->StartAutoplay();
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 3));
    ASSERT_TRUE(untilStopped());
    // Pressed between two spins while autoplay is still running, so the press is used up by
    // stopping it and starts no spin.
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->autoplayRunning());
    EXPECT_FALSE(slots->spinning) << "the press only stops autoplay";

    slots->StartAutoplay();
    // One below the threshold, so the spin request autoplay makes next opens DoubleWinPanel
    // instead of passing unnoticed.
    user->counterDoubleWin = user->nextDoubleWinPopup - 1;  // the next request brings the offer
    ASSERT_TRUE(runner().until([&] { return slots->DoubleWinPanel.activeSelf(); }, 3));
    frames(1);
    EXPECT_FALSE(slots->autoplayRunning());
}

TEST_F(Panels, AutoplayWaitsWhileTheMenuIsReadAndGoesOnAfter) {
    user->coins = user->fluxCoins = 1e6f;
    slots->StartAutoplay();
    // Opened before a frame has run the first spin, so the number of spins left must still be the
    // full setting after five seconds. Waiting costs no spins.
    ASSERT_TRUE(pressUi("MenuOn"));  // before its first spin
    runner().seconds(5);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(slots->autoplaySpinsLeft(), slots->settings().autoplaySpins);
    ASSERT_TRUE(pressUi("MenuQuit"));
    EXPECT_TRUE(runner().until([&] { return slots->spinning; }, 2));
}

// ---- triple-payout activations --------------------------------------------------------------------

TEST_F(Panels, EveryNewLevelEarnsOneTriplePayoutActivationKeptAtOnce) {
    user->coins = user->fluxCoins = 5000;
    // One point short of the next level, so a single spin is enough to cross it.
    user->experience = user->experienceToLevel - 1;
    const int before = user->TripleXBr;
    press(ButtonFunction::Spin);
    // True straight after the press, so the level is reached when the spin starts. The activation
    // itself comes later, hence the wait.
    ASSERT_TRUE(user->isNextLevel);
    ASSERT_TRUE(runner().until([&] { return user->TripleXBr == before + 1; }, 15));
    EXPECT_EQ(engine().prefs().getInt("TripleXBr"), before + 1);
    EXPECT_EQ(uiText(slots->TripleBrText), std::to_string(before + 1));
}

}  // namespace
}  // namespace velmor::testing
