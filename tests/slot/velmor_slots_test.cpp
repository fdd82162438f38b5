// The slot controller in its scene: creation, a spin end to end, bets and
// lines, the controls and the panels that stop the machine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/log.h"
#include "platform/render_list.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

using SlotScene = SlotTest;

// The resting state that the other scene tests start from: bet index 0, which is 1 coin a line, on
// 40 lines.
TEST_F(SlotScene, OpensAtRestWithFortyLinesAndFreshDisplays) {
    ASSERT_EQ(slots->reelInfo.size(), 5u);
    for (int r = 0; r < 5; ++r) {
        const ReelInfo& reel = slots->reelInfo[r];
        EXPECT_EQ(reel.reel.name(), "Reel " + std::to_string(r));
        // Each reel is longer than the one to its left by the same difference, which is what makes
        // the reels stop one after another.
        ASSERT_EQ(reel.slotOrder.size(), static_cast<size_t>(slots->iconsPerReel + r * slots->iconsPerReelDifference));
        EXPECT_EQ(reel.slotOrder[3].sprite.name(), "Slot 3");
        EXPECT_FLOAT_EQ(reel.reel.position().y, reel.targetPosition);
    }
    // The symbols on screen and the face used for evaluation are separate data and have to agree
    // even before the first spin.
    EXPECT_EQ(visibleFace(), slots->faceIcons);
    EXPECT_EQ(slots->lineCount, 40);
    EXPECT_EQ(text("Display LineCount"), "40");
    EXPECT_EQ(text("Display BetAmount"), "1");
    EXPECT_EQ(text("Display TotalBet"), "40");
    EXPECT_EQ(text("Display TotalWin"), "");
    EXPECT_EQ(text("InfoWord"), "Playing 40 lines.Good Luck!");
    EXPECT_FALSE(slots->machineBlocked());
}

// Follows the money through one spin. The cost, 40 lines at 1 coin, leaves at the press, and the
// win arrives once the reels have stopped.
TEST_F(SlotScene, ASpinChargesReachesEveryStopAndCreditsTheEvaluatedWin) {
    // coins is the balance and fluxCoins the amount the display shows; both are set so that they
    // start out equal.
    user->coins = user->fluxCoins = 5000;
    const float experience = user->experience;
    press(ButtonFunction::Spin);
    ASSERT_TRUE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, 4960);
    EXPECT_FLOAT_EQ(user->fluxCoins, 4960);  // the display drops at once
    EXPECT_FLOAT_EQ(user->experience, experience + 40);
    // The result is fixed when the spin starts, so the face and its win can be noted now and
    // compared with what the reels land on.
    const std::vector<int32_t> evaluated = slots->faceIcons;
    const float win = spinWin();

    ASSERT_TRUE(untilStopped());
    ASSERT_TRUE(untilSettled());
    EXPECT_EQ(visibleFace(), evaluated);
    EXPECT_FLOAT_EQ(user->coins, 4960 + win);
    EXPECT_FLOAT_EQ(slots->totalPayout, win);
    // The double-bet flag has to agree with whether this spin won, whichever result the seed
    // gives.
    EXPECT_EQ(user->winDoubleBet, win > 0);
}

TEST_F(SlotScene, ReelsStopLeftToRight) {
    user->coins = 5000;
    press(ButtonFunction::Spin);
    std::vector<int> order;
    // The condition runs while the reels turn and notes each reel the first time it is seen at
    // rest, so the list holds the stopping order.
    ASSERT_TRUE(runner().until(
        [&] {
            for (int r = 0; r < 5; ++r)
                if (!slots->reelInfo[r].spinning && std::find(order.begin(), order.end(), r) == order.end())
                    order.push_back(r);
            return !slots->spinning;
        },
        10));
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST_F(SlotScene, TheNextStripStartsFromThePictureLastSeen) {
    user->coins = 5000;
    const std::vector<int32_t> before = slots->faceIcons;
    // A bare pointer press and a single frame catch the reels just after the new strip is in
    // place, before they have moved far.
    runner().pointerDown(*slots->controlScreenPoint("Spin"));
    frames(1);
    ASSERT_TRUE(slots->spinning);
    // Slot 0 is the lowest cell while the face is listed from the top, so slot 0 of reel 1 takes
    // before[7].
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 4; ++i) EXPECT_EQ(slots->reelInfo[r].slotOrder[i].ID, before[r * 4 + 3 - i]);
    // At the start of the spin the old face stands where it stood (the reels
    // have moved one frame's worth).
    for (int r = 0; r < 5; ++r)
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(slots->reelInfo[r].slotOrder[i].sprite.position().y, (i - 1) * 0.85f, 0.2f);
}

// currentBet is an index into the bet ladder, not an amount: index 0 stands for 1 coin a line,
// index 1 for 2 and index 6 for 100.
TEST_F(SlotScene, BetsAndLinesWrapAtTheirEnds) {
    struct Step {
        ButtonFunction press;
        float bet;
        int lines;
    };
    // From bet index 0 and 40 lines.
    const Step steps[] = {{ButtonFunction::DecreaseBet, 6, 40},   {ButtonFunction::IncreaseBet, 0, 40},
                          {ButtonFunction::IncreaseBet, 1, 40},   {ButtonFunction::IncreaseLines, 1, 1},
                          {ButtonFunction::DecreaseLines, 1, 40}, {ButtonFunction::DecreaseLines, 1, 39}};
    // The steps build on one another; each expected pair is the state after all presses so far.
    for (const Step& s : steps) {
        press(s.press);
        EXPECT_FLOAT_EQ(user->currentBet, s.bet) << enumName(s.press);
        EXPECT_EQ(slots->lineCount, s.lines) << enumName(s.press);
    }
    EXPECT_EQ(text("Display LineCount"), "39");
    EXPECT_EQ(text("Display BetAmount"), "2");
    // 39 lines at 2 coins a line.
    EXPECT_EQ(text("Display TotalBet"), "78");
    // The active lines are drawn, the others hidden.
    EXPECT_TRUE(slots->linesInfo.lineInfo[38].lineParent.activeSelf());
    // Entries count from 0, so index 39 is the fortieth line, the one just switched off.
    EXPECT_FALSE(slots->linesInfo.lineInfo[39].lineParent.activeSelf());
}

TEST_F(SlotScene, KeysWorkTheMachineLikeItsButtons) {
    user->coins = 5000;
    // Up and Down cancel out, and Right wraps from 40 lines to 1 before Left wraps back, so the
    // spin below costs the starting 40 coins.
    const std::pair<Key, std::pair<float, int>> keys[] = {
        {Key::Up, {1, 40}}, {Key::Down, {0, 40}}, {Key::Right, {0, 1}}, {Key::Left, {0, 40}}};
    for (const auto& [key, expected] : keys) {
        runner().key(key);
        frames(1);
        EXPECT_FLOAT_EQ(user->currentBet, expected.first) << keyName(key);
        EXPECT_EQ(slots->lineCount, expected.second) << keyName(key);
    }
    runner().key(Key::Space);
    frames(1);
    ASSERT_TRUE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, 4960);
    // During the spin the bet keys change nothing; Space lands the reels on
    // the face already evaluated, and is no second spin.
    const std::vector<int32_t> face = slots->faceIcons;
    // Noted before the reels are landed early, so that the credit at the end can be compared with
    // the win of this very spin.
    const float win = spinWin();
    for (Key k : {Key::Up, Key::Right}) {
        runner().key(k);
        frames(1);
    }
    EXPECT_FLOAT_EQ(user->coins, 4960);
    EXPECT_FLOAT_EQ(user->currentBet, 0);
    EXPECT_EQ(slots->lineCount, 40);
    ASSERT_TRUE(slots->spinning);
    runner().key(Key::Space);
    frames(1);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(slots->faceIcons, face);
    // One charge and one credit. A second spin started by Space would have taken another 40 coins.
    EXPECT_FLOAT_EQ(user->coins, 4960 + win);
}

TEST_F(SlotScene, ButtonsGreyDuringASpinExceptPaytableSettingsAndLobby) {
    user->coins = 5000;
    press(ButtonFunction::Spin);
    for (const ButtonInfo& b : slots->buttonInfo) {
        // Entries without a sprite have no colour to check.
        if (!b.sprite) continue;
        // These controls stay usable while the reels turn, so they must keep their normal colour.
        bool stays = b.functionType == ButtonFunction::PayTable || b.functionType == ButtonFunction::Settings ||
                     b.functionType == ButtonFunction::Lobby || b.functionType == ButtonFunction::HidePayTable;
        EXPECT_EQ(b.sprite.get<SpriteRenderer>()->material.color, stays ? Color::white() : Color::grey())
            << enumName(b.functionType);
    }
    ASSERT_TRUE(untilStopped());
    // Once the reels are at rest the grey has to be lifted from all buttons, including those that
    // were blocked.
    for (const ButtonInfo& b : slots->buttonInfo)
        if (b.sprite) {
            EXPECT_EQ(b.sprite.get<SpriteRenderer>()->material.color, Color::white()) << enumName(b.functionType);
        }
}

// The lines run on past the reels; the player sees them only inside the window.
TEST_F(SlotScene, PaylinesAreSeenOnlyThroughTheReelWindow) {
    press(ButtonFunction::DecreaseLines);  // shows the 39 active lines
    const Camera* cam = engine().find("SlotCamera").get<Camera>();
    GameObject paylines = engine().find("Paylines");
    const auto* window = paylines.get<ClipArea>();
    ASSERT_NE(window, nullptr);
    Vec3 c = paylines.position();
    // Projects the top left and bottom right corners of the window to the screen, to get the clip
    // rectangle in pixels.
    Vec3 a = cam->worldToScreenPoint({c.x - window->size.x / 2, c.y + window->size.y / 2, 0});
    Vec3 b = cam->worldToScreenPoint({c.x + window->size.x / 2, c.y - window->size.y / 2, 0});
    const float h = static_cast<float>(engine().screenHeight());
    // Screen points measure y upwards and the clip rectangle measures it downwards, so the top
    // edge becomes the screen height minus a.y.
    const Rect expected{a.x, h - a.y, b.x - a.x, a.y - b.y};
    size_t lines = 0;
    for (const DrawCommand& cmd : buildRenderList(engine()).commands) {
        if (cmd.source != DrawSource::Line) continue;
        ++lines;
        // A line without a clip rectangle would be drawn across the whole screen, past the edges
        // of the reels.
        ASSERT_TRUE(cmd.clip.has_value());
        EXPECT_NEAR(cmd.clip->x, expected.x, 1);
        EXPECT_NEAR(cmd.clip->y, expected.y, 1);
        EXPECT_NEAR(cmd.clip->width, expected.width, 1);
        EXPECT_NEAR(cmd.clip->height, expected.height, 1);
    }
    // 234 line commands. The exact count also shows that the loop above met lines at all and that
    // the hidden fortieth adds none.
    EXPECT_EQ(lines, 39u * 6);  // a lead-in and five segments each
}

TEST_F(SlotScene, APressShowsThePressedLookUntilRelease) {
    const ButtonInfo& bet = slots->buttonInfo[4];
    // The entry is picked by position, so its function is checked first; a reordered machine file
    // then fails here with a clear cause.
    ASSERT_EQ(bet.functionType, ButtonFunction::IncreaseBet);
    runner().pointerDown(*slots->controlScreenPoint("IncreaseBet"));
    // Press and release are handled in separate frames, so the pressed sprite can be observed
    // between them.
    frames(1);
    EXPECT_EQ(bet.sprite.get<SpriteRenderer>()->sprite, bet.buttonDown);
    runner().pointerUp(*slots->controlScreenPoint("IncreaseBet"));
    frames(1);
    EXPECT_EQ(bet.sprite.get<SpriteRenderer>()->sprite, bet.buttonUp);
}

TEST_F(SlotScene, TheLobbyButtonOpensTheLobbyBetweenSpinsOnly) {
    EXPECT_FALSE(slots->controlScreenPoint("Lobby")) << "a build without the lobby shows no LOBBY button";
    // A scene holding just a camera is enough to make the lobby available. The button appears on
    // the next frame, without reopening the slot scene.
    engine().registerScene("Lobby", [](Engine& e) { e.create("StandIn").add<Camera>(); });
    frames(1);
    user->coins = user->fluxCoins = 5000;
    press(ButtonFunction::Spin);
    ASSERT_TRUE(slots->spinning);
    press(ButtonFunction::Lobby);
    frames(1);
    EXPECT_EQ(engine().activeScene(), kSlotSceneName) << "the spin is seen to its end";
    ASSERT_TRUE(untilStopped());
    // Stopped reels are not the end of a spin; its follow-up has to finish too before the lobby
    // button is expected to work.
    ASSERT_TRUE(untilSettled());
    // The outcome depends on the seed. If it awarded free spins or a bonus game, the test stops
    // here instead of blaming the lobby button.
    ASSERT_FALSE(user->scatterSpinning || user->inBonusGame) << "free spins or a bonus game would hold it too";
    press(ButtonFunction::Lobby);
    frames(1);
    EXPECT_EQ(engine().activeScene(), "Lobby");
}

// The boundary case: a balance equal to the cost of 40 is enough, and it may drop to exactly 0.
TEST_F(SlotScene, ASpinCostingTheWholeBalanceIsAccepted) {
    user->coins = user->fluxCoins = 40;
    press(ButtonFunction::Spin);
    ASSERT_TRUE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, 0);
    const float win = spinWin();
    ASSERT_TRUE(untilStopped());
    EXPECT_FLOAT_EQ(user->coins, win);
}

TEST_F(SlotScene, TooFewCoinsRefuseTheSpinAndOfferTheGift) {
    // One coin short of the smallest 40-line bet.
    user->coins = user->fluxCoins = 39;
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, 39);
    ASSERT_TRUE(slots->isOutofMoney.activeSelf());
    // The machine waits for the panel: another press does nothing.
    press(ButtonFunction::IncreaseBet);
    EXPECT_FLOAT_EQ(user->currentBet, 0);
    ASSERT_TRUE(clickUi("GET 1000"));
    EXPECT_FALSE(slots->isOutofMoney.activeSelf());
    EXPECT_FLOAT_EQ(user->coins, 1039);
    // The gift appears on the display at once, with no count-up.
    EXPECT_FLOAT_EQ(user->fluxCoins, 1039);
}

// The displays show the bet MAX BET set, and the info line why it did not spin.
TEST_F(SlotScene, MaxBetWithTooFewCoinsSetsTheTopButDoesNotSpin) {
    user->coins = user->fluxCoins = 1000;
    // Starts from 39 lines so that the 40 read later proves the displays were refreshed by MAX BET
    // and did not merely keep their old text.
    press(ButtonFunction::DecreaseLines);  // 39 lines on the displays
    press(ButtonFunction::MaxBet);
    EXPECT_EQ(slots->lineCount, 40);
    // The top of the ladder, 100 a line. Over 40 lines that is 4000, four times the balance.
    EXPECT_FLOAT_EQ(user->currentBet, 6);
    EXPECT_FALSE(slots->spinning);
    EXPECT_FLOAT_EQ(user->coins, 1000);
    EXPECT_EQ(text("Display LineCount"), "40");
    EXPECT_EQ(text("Display BetAmount"), "100");
    EXPECT_EQ(text("Display TotalBet"), "4000");
    EXPECT_EQ(text("InfoWord"), "Not enough coins for a total bet of 4000");
    for (size_t i = 0; i < slots->linesInfo.lineInfo.size(); ++i)
        EXPECT_TRUE(slots->linesInfo.lineInfo[i].lineParent.activeSelf()) << "line " << i + 1 << " plays";
    // Another bet clears the notice.
    press(ButtonFunction::DecreaseBet);
    EXPECT_EQ(text("InfoWord"), "Playing 40 lines.Good Luck!");
}

// The balance is too small for this bet but not for a lower one. The machine stays usable and the
// player can step down, unlike the case with 39 coins, where the gift panel blocks it.
TEST_F(SlotScene, ASpinTheBalanceCannotPaySaysWhyOnTheInfoLine) {
    user->coins = user->fluxCoins = 110;
    press(ButtonFunction::IncreaseBet);
    press(ButtonFunction::IncreaseBet);  // 5 a line: 200
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(text("InfoWord"), "Not enough coins for a total bet of 200");
    EXPECT_EQ(text("Display TotalBet"), "200") << "the bet is the player's: it stays as it was";
    // The notice has to outlast ordinary frames; a bet change is what replaces it.
    frames(10);
    EXPECT_EQ(text("InfoWord"), "Not enough coins for a total bet of 200") << "until something changes";
    // Back to 2 a line, which is 80 over 40 lines and within the 110 coins.
    press(ButtonFunction::DecreaseBet);
    EXPECT_EQ(text("InfoWord"), "Playing 40 lines.Good Luck!");
    press(ButtonFunction::Spin);
    EXPECT_TRUE(slots->spinning) << "80 of the 110 coins";
}

TEST_F(SlotScene, MaxBetSpinsAtTheTopOfTheLadder) {
    user->coins = user->fluxCoins = 10000;
    press(ButtonFunction::MaxBet);
    ASSERT_TRUE(slots->spinning);
    // The charge follows the raised bet, so 6000 coins are left, and not the 9960 that the bet
    // before the press would leave.
    EXPECT_FLOAT_EQ(user->coins, 10000 - 40 * 100);
    EXPECT_EQ(text("Display TotalBet"), "4000");
}

// A spin's win at exactly 200 line bets is an ordinary win; above it, a big
// win credited with a count-up.
TEST_F(SlotScene, BigWinStartsAboveTwoHundredLineBets) {
    for (float lineBets : {200.0f, 200.5f}) {
        // Reset on each pass, so the second one does not start from the winnings of the first.
        user->coins = user->fluxCoins = 5000;
        press(ButtonFunction::Spin);
        ASSERT_TRUE(slots->spinning);
        // Replaces the outcome while the reels turn. At 1 coin a line the multiple equals the
        // coins won, giving balances of 5160 and 5160.5.
        forceWin(3, lineBets);  // line bet 1
        ASSERT_TRUE(untilStopped());
        EXPECT_EQ(slots->displayWinningEffects, lineBets > 200) << lineBets;
        EXPECT_FLOAT_EQ(user->coins, 4960 + lineBets);
        // The balance receives the whole win at once in both cases; only the displayed amount lags
        // behind, and only for the big win.
        EXPECT_EQ(user->fluxCoins<user->coins, lineBets> 200) << "count-up only for a big win";
        runner().seconds(30);  // the count-up arrives
        EXPECT_FLOAT_EQ(user->fluxCoins, user->coins);
    }
}

// Runs one paid spin that awards three free spins, then lets those play out. The paid spin's own
// win is credited straight away, while free spin wins collect until the last one has ended.
TEST_F(SlotScene, FreeSpinsPlayByThemselvesAndPayThePotAtTheEnd) {
    user->coins = user->fluxCoins = 5000;
    press(ButtonFunction::Spin);
    // Set after the spin has started, since starting it settles the outcome, and before it stops,
    // when the award is handed out. Clearing the bonus state keeps a bonus game from cutting in.
    slots->tempBonusState = 0;
    slots->tempScatter = 3;  // as if three scatters had landed
    const float first = spinWin();
    ASSERT_TRUE(untilStopped());
    EXPECT_EQ(user->scattersLeft, 3);
    EXPECT_TRUE(user->scatterSpinning);
    const float afterAward = user->coins;
    EXPECT_FLOAT_EQ(afterAward, 4960 + first);

    // The Spin button does nothing while free spins are left.
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(user->scattersLeft, 3);

    float pot = 0;
    int played = 0;
    while (played < 3) {
        // No press here: the machine has to start each free spin without the player.
        ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 5)) << "free spin " << played;
        ++played;
        // Repeated for each spin because each brings a new outcome; scatters landing by chance
        // would extend the series past three.
        slots->tempScatter = 0;  // no award during these free spins
        frames(1);
        EXPECT_EQ(user->scattersLeft, 3 - played);
        // The counter shows the free spins not yet started; it hides as the last one starts.
        EXPECT_EQ(slots->scatterObject.activeSelf(), played < 3);
        if (played < 3) {
            EXPECT_EQ(text("FreeSpinCount"), std::to_string(3 - played));
        }
        pot += spinWin();
        ASSERT_TRUE(untilStopped());
        // After the third spin the pot has already been paid, so the unchanged balance is expected
        // for the first two only.
        if (played < 3) {
            EXPECT_FLOAT_EQ(user->coins, afterAward) << "free spin wins wait in the pot";
        }
    }
    EXPECT_FALSE(user->scatterSpinning);
    // The pot arrives in one sum, and no free spin has been charged, or the total would be lower
    // by 40 for each.
    EXPECT_FLOAT_EQ(user->coins, afterAward + pot);
    EXPECT_FLOAT_EQ(user->totalFreeCoins, 0);
    EXPECT_TRUE(slots->infoWord.activeSelf());
}

TEST_F(SlotScene, TheDoubleWinOfferTakesTheRequestInsteadOfASpin) {
    user->coins = user->fluxCoins = 5000;
    // One short of the threshold, so the next spin request is the one that triggers the offer.
    user->counterDoubleWin = user->nextDoubleWinPopup - 1;
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->spinning);
    EXPECT_TRUE(slots->DoubleWinPanel.activeSelf());
    // The counter starts over when the offer is shown, which is why the request after NOT NOW
    // spins normally.
    EXPECT_EQ(user->counterDoubleWin, 0);
    EXPECT_FLOAT_EQ(user->coins, 5000);
    ASSERT_TRUE(clickUi("NOT NOW"));
    EXPECT_FALSE(slots->DoubleWinPanel.activeSelf());
    press(ButtonFunction::Spin);
    EXPECT_TRUE(slots->spinning);
}

TEST_F(SlotScene, TheBonusSpinOfferFollowsADrySpellAndEscapeTakesIt) {
    user->coins = user->fluxCoins = 5000;
    // The counter already stands at its threshold, so a single losing spin is enough to bring up
    // the offer.
    user->counterBonus = user->nextBonus;
    press(ButtonFunction::Spin);
    // Forces a loss, as the outcome drawn from the seed might be a win.
    forceWin(0, 0);
    ASSERT_TRUE(untilStopped());
    ASSERT_TRUE(slots->BonusSpinPanel.activeSelf());
    for (const ButtonInfo& b : slots->buttonInfo)
        if (b.sprite && b.functionType == ButtonFunction::Spin) {
            EXPECT_EQ(b.sprite.get<SpriteRenderer>()->material.color, Color::grey());
        }
    // Capturing starts before the key press so that the message about the bonus game is not
    // missed.
    LogCapture log;
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->BonusSpinPanel.activeSelf());
    EXPECT_EQ(user->counterBonus, 0);
    EXPECT_TRUE(log.contains("bonus game with 3 picks"));
    // The same key opens the quit panel when nothing else is open, so one press must not be
    // handled twice.
    EXPECT_FALSE(slots->QuitPanel.activeSelf()) << "one Escape closes one thing";
}

TEST_F(SlotScene, EscapeOpensAndClosesTheQuitPanel) {
    runner().key(Key::Escape);
    frames(1);
    EXPECT_TRUE(slots->QuitPanel.activeSelf());
    press(ButtonFunction::IncreaseBet);
    EXPECT_FLOAT_EQ(user->currentBet, 0) << "the quit panel stops the machine";
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(slots->QuitPanel.activeSelf());
}

TEST_F(SlotScene, DumpHasTheSpinState) {
    nlohmann::json j;
    slots->inspect(j);
    for (const char* key : {"faceIcons", "lineCount", "currentBet", "totalPayout", "spinning", "lines", "tempScatter",
                            "tempBonusState", "ifFiveOfKind", "Coins", "panels"})
        EXPECT_TRUE(j.contains(key)) << key;
    // Five reels of four rows.
    EXPECT_EQ(j["faceIcons"].size(), 20u);
    ASSERT_EQ(j["lines"].size(), 40u);
    EXPECT_TRUE(j["lines"][0].contains("winningIconIDs"));
    EXPECT_EQ(j["Coins"], user->coins);
    EXPECT_EQ(j["panels"]["isOutofMoney"], false);
}

// The default machine with a change, played like the default.
class MachineVariant : public SlotTest {
protected:
    // Leaves the scene closed, so that start can write the changed machine file before it is
    // loaded.
    void SetUp() override {}
    void TearDown() override { std::filesystem::remove(file_); }
    void start(const std::function<void(nlohmann::json&)>& change) {
        std::ifstream in(defaultMachinePath());
        nlohmann::json j = nlohmann::json::parse(std::string((std::istreambuf_iterator<char>(in)), {}));
        change(j);
        // The process id in the name keeps test programs running side by side from overwriting
        // each other's file.
        file_ = std::filesystem::temp_directory_path() / ("velmor-variant-" + std::to_string(::getpid()) + ".json");
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete when startSlot reads it.
        std::ofstream(file_) << j.dump();
        startSlot(file_.string());
    }
    std::filesystem::path file_;
};

TEST_F(MachineVariant, LongSpinRunsTheLastReelsSlowly) {
    start([](nlohmann::json& j) { j["longSpin"] = true; });
    user->coins = 5000;
    press(ButtonFunction::Spin);
    // The second reel coming to rest is the point at which the remaining reels slow down.
    ASSERT_TRUE(runner().until([&] { return !slots->reelInfo[1].spinning; }, 10));
    EXPECT_TRUE(slots->slowSpeed);
    // The flag is set first; the speed itself follows with the next frame.
    frames(1);
    EXPECT_FLOAT_EQ(slots->curSpinSpeed, VelmorSlots::kSlowSpeed);
    ASSERT_TRUE(untilStopped());
    press(ButtonFunction::Spin);  // every spin starts at full speed again
    EXPECT_FALSE(slots->slowSpeed);
}

TEST_F(MachineVariant, EvenReelsAllStopInTheSameFrame) {
    // With no difference in length, all five reels have the same distance to travel.
    start([](nlohmann::json& j) { j["iconsPerReelDifference"] = 0; });
    user->coins = 5000;
    press(ButtonFunction::Spin);
    auto spinningReels = [&] {
        int n = 0;
        for (const ReelInfo& r : slots->reelInfo) n += r.spinning;
        return n;
    };
    ASSERT_EQ(spinningReels(), 5);
    // Waits for the first frame in which any reel has stopped; the next check then requires that
    // none is left spinning in that same frame.
    ASSERT_TRUE(runner().until([&] { return spinningReels() < 5; }, 10));
    EXPECT_EQ(spinningReels(), 0);
    EXPECT_FALSE(slots->spinning);
}

// The more-scatter boost raises the eighth symbol; a machine with fewer has nothing to raise.
TEST_F(MachineVariant, MoreScatterOnAMachineOfSevenSymbolsChangesNothing) {
    start([](nlohmann::json& j) {
        nlohmann::json icons = nlohmann::json::array();
        // Picks seven entries, so the highest index is 6 and the eighth symbol, index 7, does not
        // exist.
        for (int i : {0, 1, 7, 8, 9, 10, 11}) icons.push_back(j["iconInfo"][i]);
        j["iconInfo"] = icons;
    });
    ASSERT_EQ(slots->iconInfo.size(), 7u);
    std::vector<Frequency> before;
    for (const IconInfo& i : slots->iconInfo) before.push_back(i.frequency);
    // Called directly, as the boost panel does not show the control for it on this machine.
    slots->SetMoreScatter();
    EXPECT_FALSE(user->isMoreScatter);
    EXPECT_FALSE(slots->scatterTimerObject.activeSelf());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(slots->iconInfo[i].frequency, before[i]) << i;
    // The boost panel does not offer it.
    press(ButtonFunction::Boost);
    // The control carries this spelling in its name, so the lookup has to use it too.
    EXPECT_FALSE(slots->controlScreenPoint("MoreScater").has_value());
    EXPECT_TRUE(slots->controlScreenPoint("Morebonus").has_value());
    slots->quitboostpanel();
    // A last full spin shows that the refused boost left the machine playable.
    user->coins = 5000;
    press(ButtonFunction::Spin);
    EXPECT_TRUE(untilStopped());
}

TEST(SlotMachineFile, ABrokenMachineIsNeverPlayed) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("velmor-broken-" + std::to_string(::getpid()) + ".json");
    std::ifstream in(defaultMachinePath());
    std::string text((std::istreambuf_iterator<char>(in)), {});
    nlohmann::json j = nlohmann::json::parse(text);
    // Dropping one entry leaves 39 paylines, a fault in a file that is still valid JSON.
    j["linesInfo"]["lineInfo"].erase(0);
    std::ofstream(file) << j.dump();

    EngineConfig config;
    config.rethrowErrors = true;
    Engine engine(config);
    LogCapture log;
    // Registration reports failure but still leaves a scene under the slot's name, which is loaded
    // below to show the fault in place of the machine.
    EXPECT_FALSE(registerSlotScene(engine, file.string()));
    // The message names the file and the place inside it, so the author of a machine file can find
    // the mistake.
    EXPECT_TRUE(log.contains(file.string() + ":linesInfo.lineInfo: has 39 paylines"));
    ASSERT_TRUE(engine.loadSceneNow(kSlotSceneName));
    // No slot controller may exist, since without one there is nothing that could take a bet.
    EXPECT_EQ(engine.findComponent<VelmorSlots>(), nullptr);
    ASSERT_TRUE(engine.find("OutOfOrder"));
    EXPECT_NE(engine.find("Faults").get<TextMesh>()->text.find("has 39 paylines"), std::string::npos);
    fs::remove(file);
}

}  // namespace
}  // namespace velmor::testing
