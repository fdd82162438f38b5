// What the machine shows after the reels stop: framed and cut paylines, the
// winning-line cycle on the virtual clock, banners, the level-up, skipping,
// the double-up button, and the paytable overlay.
#include <gtest/gtest.h>

#include "platform/line_renderer.h"
#include "platform/particles.h"
#include "slot/controller/paytable.h"
#include "slot/machine/line_geometry.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

// Checks the geometry of paylines first, then whole spins, then the paytable. The spin tests hand
// a lambda to spinAndStop, which starts a spin, lets the lambda overwrite the result while the
// reels turn, and runs on until they stop; what is read afterwards is the presentation. Two
// balances matter throughout: coins takes a line win at once, while fluxCoins is the displayed
// figure that catches up with it. The paytable tests press the machine's own buttons and read the
// label texts back. Times are taken from the engine's clock, so waits are exact to about a frame.
struct CutCase {
    Vec3 center, end;
    float x, y;
    Vec3 expected;
};

// The result is an offset from the centre, not a point. The direction is scaled until it meets
// whichever edge comes first: (2, 1) with half sizes 0.5 is scaled by 0.5 / 2 to (0.5, 0.25),
// while (1, -4) meets the bottom first and is scaled by 0.5 / 4 to (0.125, -0.5).
TEST(CutSize, ReachesTheEdgeOfTheFrameTowardsTheNextCell) {
    const CutCase cases[] = {
        {{0, 0, 0}, {2, 1, 0}, 0.5f, 0.5f, {0.5f, 0.25f, 0}},     // leaves through the side
        {{0, 0, 0}, {0, 3, 0}, 0.5f, 0.5f, {0, 0.5f, 0}},         // straight up: the top
        {{1, 1, 0}, {-3, 1, 0}, 0.5f, 0.4f, {-0.5f, 0, 0}},       // level, to the left
        {{0, 0, 0}, {1, -4, 0}, 0.5f, 0.5f, {0.125f, -0.5f, 0}},  // steep: the bottom
        {{0, 0, 0}, {1.05f, 0.85f, 0}, 0.425f, 0.425f, {0.425f, 0.425f * 0.85f / 1.05f, 0}},
    };
    for (const CutCase& c : cases) {
        Vec3 v = CutSize(c.center, c.end, c.x, c.y);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5f);
    }
}

// Faces are numbered reel by reel, four rows to a reel, so the index is reel * 4 + row. Rows 0, 1,
// 2, 3, 3 give 0, 4 + 1, 8 + 2, 12 + 3 and 16 + 3.
TEST(LineNumbers, FaceIndexOfEachReel) {
    const std::pair<LineNumbersInfo, std::array<int32_t, 5>> cases[] = {{{1, 1, 1, 1, 1}, {1, 5, 9, 13, 17}},
                                                                        {{0, 1, 2, 3, 3}, {0, 5, 10, 15, 19}},
                                                                        {{3, 2, 1, 0, 0}, {3, 6, 9, 12, 16}}};
    for (const auto& [rows, expected] : cases) EXPECT_EQ(lineNumbersOf(rows), expected);
}

class Presentation : public SlotTest {
protected:
    // Makes the running spin pay `value` on `line`, a run of `run` cells from the left.
    void forceRun(size_t line, float value, int run) {
        // This comes first because the list of winning cells is replaced below, whatever it held
        // before.
        forceWin(line, value);
        LineInfo& l = slots->linesInfo.lineInfo[line];
        l.winningIconIDs.clear();
        // The list holds the row of each winning cell, one entry per reel from the left, so its
        // length is the length of the run.
        for (int r = 0; r < run; ++r) l.winningIconIDs.push_back(l.LineNumbers.row(r));
    }
    // Marks a further line as a winner by writing its fields directly. It goes after forceRun in
    // the same outcome, so that two lines win in one spin.
    void addRun(size_t line, float value, int run) {
        LineInfo& l = slots->linesInfo.lineInfo[line];
        l.winningValue = value;
        l.winner = true;
        l.winningIconIDs.clear();
        for (int r = 0; r < run; ++r) l.winningIconIDs.push_back(l.LineNumbers.row(r));
    }
    // The centre of the cell where the line crosses the reel, looked up by the face index (reel *
    // 4 + row).
    Vec3 P(size_t line, int reel) {
        const LineInfo& l = slots->linesInfo.lineInfo[line];
        return slots->linePositions[static_cast<size_t>(l.lineNumbers[reel])];
    }
    // The lead-in from the line's box is drawn by the parent object itself; the stretches after it
    // are drawn by the parent's children.
    LineRenderer* lead(size_t line) { return slots->linesInfo.lineInfo[line].lineParent.get<LineRenderer>(); }
    LineRenderer* segment(size_t line, int k) {
        return slots->linesInfo.lineInfo[line].lineParent.child(static_cast<size_t>(k)).get<LineRenderer>();
    }
    // A reel's visible cells are the last ones of slotOrder, with row 0 at the very end. With n
    // cells, row 3 is the one at n - 4.
    GameObject faceCell(int reel, int row) {
        const auto& cells = slots->reelInfo[reel].slotOrder;
        return cells[cells.size() - 1 - static_cast<size_t>(row)].sprite;
    }
    float alpha(int reel, int row) { return faceCell(reel, row).get<SpriteRenderer>()->material.color.a; }
    void spinAndStop(const std::function<void()>& outcome) {
        // Both balances are set alike, so a gap between them after the stop comes from this spin's
        // win and not from an older count.
        user->coins = user->fluxCoins = 100000;
        press(ButtonFunction::Spin);
        ASSERT_TRUE(slots->spinning);
        // The outcome has to be written after the spin has begun and before the reels stop, when
        // the result is presented.
        outcome();
        ASSERT_TRUE(untilReelsStop());
    }
    // Compares x and y; z plays no part in the result.
    static void expectNear(Vec3 a, Vec3 b) {
        EXPECT_NEAR(a.x, b.x, 1e-4f);
        EXPECT_NEAR(a.y, b.y, 1e-4f);
    }
};

// Line 5 (rows 0, 1, 2, 1, 0) has its box on the left.
TEST_F(Presentation, FramingReelZeroOfALeftBoxLineCutsTheLeadInAndTheFirstSegment) {
    const size_t line = 4;
    ASSERT_LE(slots->linesInfo.lineInfo[line].lineBoxPosition.x, 0);
    // A run of three frames reels 0 to 2, so the line is cut on both sides of reel 1.
    spinAndStop([&] { forceRun(line, 10, 3); });
    const Vec2 half = slots->reelInfo[0].slotOrder.back().size * 0.5f;
    expectNear(lead(line)->points[1], P(line, 0) + Vec3{-half.x, 0, 0});
    const Vec3 towards = P(line, 1) - P(line, 0);
    // The side exit is worked out by hand here instead of with CutSize: the step to the next cell
    // is scaled until its x part equals half the frame's width. This holds as long as the line is
    // flat enough to leave through the side.
    expectNear(segment(line, 0)->points[0], P(line, 0) + towards * (half.x / std::fabs(towards.x)));
    // Reel 1 is framed too: segment 0 ends and segment 1 starts at its frame's edges.
    expectNear(segment(line, 0)->points[1], P(line, 1) + CutSize(P(line, 1), P(line, 0), half.x, half.y));
    expectNear(segment(line, 1)->points[0], P(line, 1) + CutSize(P(line, 1), P(line, 2), half.x, half.y));
    EXPECT_TRUE(slots->square[0].object.activeSelf());
    expectNear(slots->square[0].object.position(), {P(line, 0).x, P(line, 0).y, -2});
    EXPECT_EQ(slots->square[0].line[0]->material.color, slots->linesInfo.lineInfo[line].thisColor);
}

// A line drawn from a box on the right is cut the way it is drawn: its
// lead-in meets reel 4 from the right and child 0 is the tail leaving reel 0.
TEST_F(Presentation, ARightBoxLineIsCutAsItIsDrawn) {
    const size_t line = 24;
    ASSERT_GT(slots->linesInfo.lineInfo[line].lineBoxPosition.x, 0);
    // CutLine is given a reel alone; the line it cuts is the one winningLineCount points at, so
    // this has to be set first.
    slots->winningLineCount = static_cast<int>(line);
    const Vec2 half = slots->reelInfo[0].slotOrder.back().size * 0.5f;
    // The point on the frame around one reel's cell where the line leaves towards another reel's
    // cell.
    auto edge = [&](int from, int to) { return P(line, from) + CutSize(P(line, from), P(line, to), half.x, half.y); };
    slots->CutLine(4);
    expectNear(lead(line)->points[1], P(line, 4) + Vec3{half.x, 0, 0});
    // On a line drawn from the right, child r starts at reel r and runs to reel r - 1. Reel 4
    // therefore cuts the start of child 4, and reel 2 cuts the end of child 3 and the start of
    // child 2.
    expectNear(segment(line, 4)->points[0], edge(4, 3));
    slots->CutLine(2);
    expectNear(segment(line, 3)->points[1], edge(2, 3));
    expectNear(segment(line, 2)->points[0], edge(2, 1));
    slots->CutLine(0);
    expectNear(segment(line, 1)->points[1], edge(0, 1));
    expectNear(segment(line, 0)->points[0], P(line, 0) + Vec3{-half.x, 0, 0});
    // The next drawing puts the whole line back.
    slots->GenerateLineInfo();
    expectNear(lead(line)->points[1], P(line, 4));
}

// Each stroke is lengthened by half the line width so that neighbouring strokes overlap at the
// corners instead of leaving a notch. For a size of 0.8 by 0.6 the top runs from 0.4 + t to -0.4 -
// t at height 0.3.
TEST_F(Presentation, AnOutlineClosesItsCorners) {
    ASSERT_EQ(slots->square.size(), 5u);
    Square& s = slots->square[2];
    s.setSize(0.8f, 0.6f);
    const float t = Line::kDefaultWidth / 2;
    expectNear(s.line[0]->points[0], {0.4f + t, 0.3f, 0});  // top, right to left
    expectNear(s.line[0]->points[1], {-0.4f - t, 0.3f, 0});
    expectNear(s.line[1]->points[1], {-0.4f, -0.3f - t, 0});  // left, downwards
    expectNear(s.line[3]->points[0], {0.4f, -0.3f - t, 0});   // right, upwards
    // The points are relative to the square's object, so moving the object moves the whole
    // outline.
    EXPECT_FALSE(s.line[0]->useWorldSpace);
    EXPECT_EQ(s.object.name(), "Square 2");
}

TEST_F(Presentation, ARunOfThreeFramesAndBrightensOnlyItsCells) {
    spinAndStop([&] { forceRun(0, 10, 3); });  // line 1: row 1 on every reel
    frames(1);
    for (int r = 0; r < 5; ++r)
        for (int row = 0; row < 4; ++row) {
            const bool run = row == 1 && r < 3;
            EXPECT_FLOAT_EQ(alpha(r, row), run ? 1.0f : 0.2f) << r << "," << row;
        }
    for (int r = 0; r < 5; ++r) EXPECT_EQ(slots->square[r].object.activeSelf(), r < 3) << r;
}

// A turn lasts one second: the line is visible for 0.75 and then dark for 0.25. The samples fall
// in the first line's turn (0.5), its gap (0.85), the second line's turn (1.5) and the first
// line's again (2.5).
TEST_F(Presentation, WinningLinesTakeTurnsEachShownThreeQuartersOfItsSecond) {
    spinAndStop([&] {
        forceRun(0, 10, 3);
        // Index 1 is left without a win, so the cycle has to jump from 0 to 2. The total shown
        // later is 10 + 20.
        addRun(2, 20, 4);
    });
    const double t0 = engine().time();
    GameObject a = slots->linesInfo.lineInfo[0].lineParent, b = slots->linesInfo.lineInfo[2].lineParent;
    // Runs up to a moment counted from t0 rather than for a length of time, so the rounding to
    // whole frames does not add up over the samples.
    auto at = [&](double t) { runner().seconds(t0 + t - engine().time()); };
    at(0.5);
    EXPECT_EQ(slots->winningLineCount, 0);
    EXPECT_TRUE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
    at(0.85);
    EXPECT_FALSE(a.activeSelf()) << "a quarter second of nothing";
    EXPECT_FALSE(slots->square[0].object.activeSelf());
    at(1.5);
    EXPECT_EQ(slots->winningLineCount, 2);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(a.activeSelf());
    EXPECT_TRUE(slots->square[3].object.activeSelf()) << "line B's run is four long";
    at(2.5);
    EXPECT_EQ(slots->winningLineCount, 0);
    EXPECT_TRUE(a.activeSelf());
    // The total is shown large while the lines cycle, until the next spin.
    EXPECT_TRUE(slots->winAmountText.activeSelf());
    EXPECT_EQ(slots->winAmountText.get<TextMesh>()->text, "WIN 30");
    press(ButtonFunction::Spin);
    frames(1);
    EXPECT_FALSE(slots->winAmountText.activeSelf());
    // Longer than one turn, so a cycle still running after the new spin would have shown a line
    // again.
    runner().seconds(1.2);
    EXPECT_FALSE(a.activeSelf());
    EXPECT_FALSE(b.activeSelf());
}

TEST_F(Presentation, ALandedBonusSymbolPlaysItsFramesOnceAndRestsOnTheFirst) {
    const int bonus = slots->bonusIconID;
    ASSERT_FALSE(slots->iconInfo[bonus].spriteAnimation.empty());
    // The last cell is row 0 of reel 1, the same cell that the index `last` names below.
    SlotInfo& cell = slots->reelInfo[1].slotOrder.back();
    cell.ID = bonus;
    cell.sprite.get<SpriteRenderer>()->sprite = slots->iconInfo[bonus].sprite;
    const int last = static_cast<int>(slots->reelInfo[1].slotOrder.size()) - 1;
    // The routine is started by hand, without a spin; its first frame is already in place when the
    // call returns.
    slots->startRoutine(slots->BonusAnimatedIcon(1, last));
    const auto& frames_ = slots->iconInfo[bonus].spriteAnimation;
    EXPECT_EQ(cell.sprite.get<SpriteRenderer>()->sprite, frames_[0]);
    frames(1);
    EXPECT_FALSE(cell.canAnimate);
    // The field serves as the seconds each frame stays, despite its name, so the whole animation
    // takes that value times the number of frames. The extra 0.2 covers the rounding to frames.
    runner().seconds(slots->iconInfo[bonus].animatedFramesPerSecond * frames_.size() + 0.2);
    EXPECT_EQ(cell.sprite.get<SpriteRenderer>()->sprite, frames_[0]);
    EXPECT_TRUE(cell.canAnimate);
}

// A win given as a multiple of the line bet, and whether it should raise the banner.
struct BigWinCase {
    float lineBets;
    bool banner;
};

// Line bet 20 (bet index 4): 250 line bets is a big win with a banner of
// 5000 / 500 + 1.9 seconds; exactly 200 is not.
TEST_F(Presentation, ABigWinCountsUpUnderItsBannerForItsTime) {
    for (BigWinCase c : {BigWinCase{250, true}, BigWinCase{200, false}}) {
        user->currentBet = 4;
        // At a line bet of 20 the wins are 5000, with a banner of 5000 / 500 + 1.9 = 11.9 seconds,
        // and 4000, which lies on the limit and gets none.
        const float win = c.lineBets * 20;
        spinAndStop([&] { forceRun(0, win, 3); });
        const double t0 = engine().time();
        EXPECT_EQ(slots->bigWin.activeSelf(), c.banner) << c.lineBets;
        EXPECT_EQ(user->fluxCoins < user->coins, c.banner) << "a count-up only for a big win";
        // A smaller win has nothing left to wait for: its display already agrees with the balance.
        if (!c.banner) continue;
        frames(2);
        const auto* shower = slots->coinShower.get<ParticleEmitter>();
        EXPECT_TRUE(shower->emitting) << "coins fall while the balance counts";
        // The banner counts with the balance display (written before the display moves in a frame).
        const float shown = std::stof(slots->bigWinText.get<TextMesh>()->text);
        EXPECT_GT(shown, 0);
        EXPECT_LT(shown, win);
        EXPECT_LE(shown, std::round(user->fluxCoins - user->oldCoins));
        frames(1);
        EXPECT_GT(std::stof(slots->bigWinText.get<TextMesh>()->text), shown);
        runner().until([&] { return !slots->bigWin.activeSelf(); }, 30);
        EXPECT_NEAR(engine().time() - t0, win / 500 + 1.9, 0.15);
        // The count of the balance is waited for separately from the banner, because the shower
        // follows the count.
        ASSERT_TRUE(runner().until([&] { return user->fluxCoins == user->coins; }, 30));
        frames(1);
        EXPECT_FALSE(shower->emitting) << "the shower stops with the count";
    }
}

// The time tells the two banners apart: this one stays a fixed 1.9 seconds, whereas a big win
// banner for 500 would stay 500 / 500 + 1.9 = 2.9.
TEST_F(Presentation, FiveOfAKindTakesTheBannerFromABigWin) {
    spinAndStop([&] {
        forceRun(0, 500, 5);
        slots->ifFiveOfKind = true;
    });
    const double t0 = engine().time();
    EXPECT_TRUE(slots->fiveOfKind.activeSelf());
    EXPECT_FALSE(slots->bigWin.activeSelf());
    EXPECT_LT(user->fluxCoins, user->coins) << "the big win still counts up";
    runner().until([&] { return !slots->fiveOfKind.activeSelf(); }, 5);
    EXPECT_NEAR(engine().time() - t0, 1.9, 0.15);
    EXPECT_FALSE(slots->bigWin.activeSelf());
}

TEST_F(Presentation, ReachingLevelSevenPaysSevenHundredAfterACelebration) {
    spinAndStop([&] {
        // A win of zero keeps line pays out of the balance, so the whole change below is the
        // level's reward.
        forceWin(0, 0);
        // The level is already the new one when the celebration starts, and the reward is a
        // hundred times it.
        user->level = 7;
        user->isNextLevel = true;
    });
    const float before = user->coins;
    EXPECT_TRUE(slots->spinning) << "no spin during the celebration";
    // The panel and the reward come about a second after the reels stop, so the balance is read
    // before this wait and again after it.
    runner().seconds(1.05);
    ASSERT_TRUE(slots->nextLevel.activeSelf());
    EXPECT_EQ(slots->nextLevel.findChild("Level Text").get<TextMesh>()->text,
              "7\n<size=5>\n<color=white>700</color></size>");
    EXPECT_FLOAT_EQ(user->coins, before + 700);
    press(ButtonFunction::Spin);
    // An accepted spin would have taken a bet from the balance.
    EXPECT_FLOAT_EQ(user->coins, before + 700) << "the Spin button waits";
    runner().seconds(5);
    EXPECT_FALSE(slots->nextLevel.activeSelf());
    EXPECT_FALSE(slots->spinning);
    EXPECT_FALSE(user->isNextLevel);
}

// Skipping shows the end at once: the balance as it stands, the banners
// gone. Nothing more is paid later, and what was owed is paid once.
TEST_F(Presentation, SkippingABigWinOrALevelUpCreditsExactlyOnce) {
    spinAndStop([&] { forceRun(0, 500, 3); });
    const float credited = user->coins;
    ASSERT_TRUE(slots->bigWin.activeSelf());
    ASSERT_LT(user->fluxCoins, user->coins);
    runner().key(Key::Space);
    frames(1);
    // The win was in coins from the start, so skipping only moves the display up to it.
    EXPECT_FLOAT_EQ(user->fluxCoins, credited);
    EXPECT_FALSE(slots->spinning) << "the Space that skips does not spin";
    frames(1);
    EXPECT_FALSE(slots->bigWin.activeSelf());
    // Well past the banner's normal end, so a payment still pending from the skipped routine would
    // show up here.
    runner().seconds(10);
    EXPECT_FLOAT_EQ(user->coins, credited);

    spinAndStop([&] {
        forceWin(0, 0);
        user->level = 3;
        user->isNextLevel = true;
    });
    const float before = user->coins;
    runner().seconds(1.05);
    ASSERT_TRUE(slots->nextLevel.activeSelf());
    runner().click({5, 500});  // anywhere but a button
    frames(1);
    EXPECT_FALSE(slots->nextLevel.activeSelf());
    EXPECT_FALSE(slots->spinning);
    // The display jumps to the balance with the reward of 3 * 100 already in it.
    EXPECT_FLOAT_EQ(user->fluxCoins, before + 300);
    runner().seconds(8);
    EXPECT_FLOAT_EQ(user->coins, before + 300);
}

TEST_F(Presentation, TheDoubleUpButtonBlinksFromAWinUntilTheNextSpin) {
    engine().registerScene("Blackjack", [](Engine& e) { e.create("StandIn").add<Camera>(); });  // the table it opens
    const ButtonInfo& button = slots->buttonInfo[8];
    ASSERT_EQ(button.functionType, ButtonFunction::Double);
    EXPECT_FALSE(button.sprite.activeSelf());
    spinAndStop([&] { forceRun(0, 10, 3); });
    ASSERT_TRUE(button.sprite.activeSelf());
    auto shownSprite = [&] { return button.sprite.get<SpriteRenderer>()->sprite; };
    std::vector<SpriteId> seen;
    // Each sample is taken before the wait, so they fall at 0, 0.3, 0.6 and 0.9 seconds after the
    // stop, and the two looks must alternate.
    for (int i = 0; i < 4; ++i) {
        seen.push_back(shownSprite());
        runner().seconds(0.3);
    }
    EXPECT_EQ(seen[0], slots->winBetButtonUpLight);
    EXPECT_EQ(seen[1], slots->tempButtonUp);
    EXPECT_EQ(seen[2], slots->winBetButtonUpLight);
    EXPECT_EQ(seen[3], slots->tempButtonUp);
    press(ButtonFunction::Spin);
    runner().seconds(0.4);
    EXPECT_FALSE(button.sprite.activeSelf());
    // The blinking swaps the button's sprites, and tempButtonUp keeps the original until it is put
    // back.
    EXPECT_EQ(slots->buttonInfo[8].buttonUp, slots->tempButtonUp) << "its own look comes back";
}

// ---- the paytable ----------------------------------------------------------------------

class PaytableScreen : public SlotTest {
protected:
    // The paytable is a component of the slot's camera object, so it can be found while its panel
    // is hidden.
    Paytable* table() { return engine().find("SlotCamera").get<Paytable>(); }
    std::string label(const char* name) { return table()->paytableBack.findChild(name).get<TextMesh>()->text; }
    void clickRef(Vec2 ref) { runner().clickGui(ref); }
};

TEST_F(PaytableScreen, ShowsItsTextsAndThePaysAtTheCurrentBet) {
    IconInfo& q = slots->iconInfo[3];
    // Set before the paytable opens, so that its text is built from these round numbers: at a line
    // bet of 5 they read 500, 100 and 25.
    q.xFive = 100, q.xFour = 20, q.xThree = 5;
    user->currentBet = 2;  // line bet 5
    press(ButtonFunction::PayTable);
    ASSERT_TRUE(table()->shown());
    EXPECT_EQ(label("QScore"),
              "<color=yellow>X5</color>-500\n<color=yellow>X4</color>-100\n<color=yellow>X3</color>-25");
    EXPECT_EQ(label("WildText"), "WILD \n WILD SUBSTITUTES FOR \n ANY SYMBOL EXCEPT BONUS");
    EXPECT_EQ(label("ScatterText"), "3 OR MORE SCATTER SYMBOLS \n ACTIVATE FREE SPINS");
    EXPECT_EQ(label("BonusText"), "3 OR MORE BONUS SYMBOLS \n ACTIVATE BONUS GAME");
    const IconInfo& wild = slots->iconInfo[9];
    // Pays are scaled by the total bet over 40, here 200 / 40 = 5, which is the line bet when all
    // forty lines are played.
    EXPECT_EQ(label("WildScore"), paytableScoreText(200, 40, wild.xFive, wild.xFour, wild.xThree));
    // Twenty lines: the pays shrink with the total bet. The keys work while it is open.
    for (int i = 0; i < 20; ++i) runner().key(Key::Left), frames(1);
    // The total bet is now 5 * 20 = 100, so the factor is 100 / 40 = 2.5: 100 becomes 250 and 5
    // becomes 12.5, with its fraction kept.
    EXPECT_EQ(slots->lineCount, 20);
    EXPECT_EQ(label("QScore"),
              "<color=yellow>X5</color>-250\n<color=yellow>X4</color>-50\n<color=yellow>X3</color>-12.5");
}

TEST_F(PaytableScreen, OpensOnItsButtonAndClosesOnCloseEscapeOrAClickOutside) {
    // Opening also hides the machine's buttons, so each way of closing has to bring them back.
    auto open = [&] {
        press(ButtonFunction::PayTable);
        ASSERT_TRUE(table()->shown());
        EXPECT_TRUE(slots->showPayTable);
        EXPECT_FALSE(slots->ButtonsMenu.activeSelf());
    };
    open();
    clickRef({300, 130});  // its title
    EXPECT_TRUE(table()->shown()) << "a click on the panel stays on it";
    press(ButtonFunction::HidePayTable);
    EXPECT_FALSE(table()->shown());
    EXPECT_FALSE(slots->showPayTable);
    EXPECT_TRUE(slots->ButtonsMenu.activeSelf());

    open();
    runner().key(Key::Escape);
    frames(1);
    EXPECT_FALSE(table()->shown());
    // The same key opens the quit panel when nothing else is open, so the press must be used up by
    // the paytable.
    EXPECT_FALSE(slots->QuitPanel.activeSelf()) << "one Escape closes one thing";

    open();
    clickRef({6, 500});
    EXPECT_FALSE(table()->shown());
    EXPECT_TRUE(slots->ButtonsMenu.activeSelf());
}

// The labels must not keep the values of an earlier bet: 2 * 40 lines is 80, and 80 / 40 doubles
// each pay.
TEST_F(PaytableScreen, ABetChangedWhileHiddenShowsWhenOpened) {
    press(ButtonFunction::IncreaseBet);  // line bet 2, total 80
    press(ButtonFunction::PayTable);
    const IconInfo& bell = slots->iconInfo[6];
    EXPECT_EQ(label("Ic1Score"), paytableScoreText(80, 40, bell.xFive, bell.xFour, bell.xThree));
    EXPECT_FLOAT_EQ(table()->totalBet, 80);
}

}  // namespace
}  // namespace velmor::testing
