// Payout evaluation on one active payline (unless a case says otherwise),
// with a symbol table small enough to read each case at a glance.
#include "slot/machine/payout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "slot/machine/line_geometry.h"

namespace velmor {
namespace {

// Symbol ids of the test table.
enum : int32_t { A = 0, B, C, W, S, X, F1, F2, F3, F4, F5 };

// A symbol's id is its position in this list, so the order must follow the enum above. The four
// numbers are the pays for two, three, four and five in a row, in line bets.
std::vector<IconInfo> icons() {
    auto icon = [](IconType t, float x2, float x3, float x4, float x5) {
        IconInfo i;
        i.iconType = t;
        i.xTwo = x2, i.xThree = x3, i.xFour = x4, i.xFive = x5;
        return i;
    };
    return {
        icon(IconType::Normal, 2, 5, 20, 100),   // A
        icon(IconType::Normal, 0, 10, 40, 200),  // B: no pay for two
        icon(IconType::Normal, 0, 0, 30, 300),   // C: a three pays 0
        icon(IconType::Wild, 3, 25, 100, 1000),  // W
        icon(IconType::Scatter, 0, 0, 0, 0),     // S
        icon(IconType::Bonus, 0, 0, 0, 0),       // X
        icon(IconType::Normal, 0, 0, 0, 0),      // fillers: never form a run with each other
        icon(IconType::Normal, 0, 0, 0, 0),     icon(IconType::Normal, 0, 0, 0, 0),
        icon(IconType::Normal, 0, 0, 0, 0),     icon(IconType::Normal, 0, 0, 0, 0),
    };
}

// Line 0 runs through rows {0, 1, 2, 3, 3}; the other lines are straight rows.
std::vector<LineInfo> lines() {
    std::vector<LineInfo> out(kLineCount);
    out[0].LineNumbers = {0, 1, 2, 3, 3};
    for (int i = 1; i < kLineCount; ++i) {
        int r = i % kRowCount;
        out[i].LineNumbers = {r, r, r, r, r};
    }
    for (LineInfo& l : out) l.lineNumbers = lineNumbersOf(l.LineNumbers);
    return out;
}

// A face of fillers that pays nothing on any line (each reel its own filler),
// with line 0's five cells (reel 1 to reel 5) set to `cells`.
std::vector<int32_t> faceWithLine0(const std::vector<int32_t>& cells) {
    // The face is stored reel by reel: a cell's index is reel * kRowCount + row, both counted from
    // 0.
    std::vector<int32_t> face(kFaceSize);
    for (int r = 0; r < kReelCount; ++r)
        for (int k = 0; k < kRowCount; ++k) face[r * kRowCount + k] = F1 + r;
    const int rows[kReelCount] = {0, 1, 2, 3, 3};
    for (int r = 0; r < kReelCount; ++r) face[r * kRowCount + rows[r]] = cells[r];
    return face;
}

// The cases fill this by position, so the order of the fields matters. Trailing fields left out
// mean no five of a kind and no bonus.
struct Case {
    std::string name;
    std::vector<int32_t> cells;  // line 0, reel 1 to reel 5
    PayoutOrder order = PayoutOrder::fromLeft;
    bool doublePay = false, triplePay = false;
    float value = 0;  // in line bets
    // Separate from value because a line can win and pay 0, as with a bonus line or a three whose
    // pay is 0.
    bool winner = false;
    std::vector<int32_t> rows;  // winningIconIDs after the evaluation
    bool five = false;
    int bonus = 0;
};

class PayoutCases : public ::testing::TestWithParam<Case> {};

TEST_P(PayoutCases, LineZero) {
    const Case& c = GetParam();
    const PayoutRules rules = PayoutRules::from(icons());
    std::vector<LineInfo> ls = lines();
    // Only a paying run or a zero-pay three replaces these. Losing lines and bonus lines leave
    // them standing, which the cases express with kUntouched.
    ls[0].winningIconIDs = {9, 9};  // what the previous spin left
    PayoutSettings s;
    // A line bet other than 1 exposes a missing multiplication. Four of A pay 20 line bets, so the
    // expected value is 80.
    s.lineBet = 4;
    s.lineCount = 1;
    s.order = c.order;
    s.doubleWinPayout = c.doublePay;
    s.tripleWinPayout = c.triplePay;
    std::vector<int32_t> face = faceWithLine0(c.cells);

    PayoutSummary r = CalculatePayout(rules, face, ls, s);

    EXPECT_FLOAT_EQ(ls[0].winningValue, c.value * 4);
    EXPECT_EQ(ls[0].winner, c.winner);
    EXPECT_EQ(ls[0].winningIconIDs, c.rows);
    EXPECT_EQ(r.ifFiveOfKind, c.five);
    EXPECT_EQ(r.tempBonusState, c.bonus);
    EXPECT_EQ(r.tempScatter, 0);
    // With one active line the total has to equal that line's own value.
    EXPECT_FLOAT_EQ(r.total, c.value * 4);
}

const std::vector<int32_t> kUntouched = {9, 9};

// Wilds take on the first ordinary symbol: W W A A B is four of A and pays 20. A scatter or bonus
// symbol behind a wild ends the run. Bonus symbols count wherever they stand on the line, so X F2
// X F4 X gives 3, but only five of them set the five-of-a-kind flag. Both multipliers together
// give 10 * 2 * 3 = 60. From the right, A A B A A stops at B after reels 5 and 4, so it pays for
// two and lists rows {3, 3} in reading order.
INSTANTIATE_TEST_SUITE_P(
    Examples, PayoutCases,
    ::testing::Values(
        Case{"ThreeThenBreak", {A, A, A, B, A}, PayoutOrder::fromLeft, false, false, 5, true, {0, 1, 2}},
        Case{"WildsTakeFirstOrdinary", {W, W, A, A, B}, PayoutOrder::fromLeft, false, false, 20, true, {0, 1, 2, 3}},
        Case{"FiveWildsPayAsWild",
             {W, W, W, W, W},
             PayoutOrder::fromLeft,
             false,
             false,
             1000,
             true,
             {0, 1, 2, 3, 3},
             true},
        Case{"ScatterBehindWildStopsRun", {W, S, A, A, A}, PayoutOrder::fromLeft, false, false, 0, false, kUntouched},
        Case{"BonusBehindWildStopsRun", {W, X, A, A, A}, PayoutOrder::fromLeft, false, false, 0, false, kUntouched},
        Case{"FiveBonusSymbols", {X, X, X, X, X}, PayoutOrder::fromLeft, false, false, 0, true, kUntouched, true, 5},
        Case{"ThreeBonusApart", {X, F2, X, F4, X}, PayoutOrder::fromLeft, false, false, 0, true, kUntouched, false, 3},
        Case{"TwoWithPayingTwo", {A, A, B, F4, F5}, PayoutOrder::fromLeft, false, false, 2, true, {0, 1}},
        Case{"OneIsNothing", {A, B, F3, F4, F5}, PayoutOrder::fromLeft, false, false, 0, false, kUntouched},
        Case{"TwoWithZeroTwo", {B, B, A, F4, F5}, PayoutOrder::fromLeft, false, false, 0, false, kUntouched},
        Case{"ThreeWithZeroThreeStillWins", {C, C, C, F4, F5}, PayoutOrder::fromLeft, false, false, 0, true, {0, 1, 2}},
        Case{"WildsInsideRun", {A, W, A, W, A}, PayoutOrder::fromLeft, false, false, 100, true, {0, 1, 2, 3, 3}, true},
        Case{"ScatterLeadsNothing", {S, S, A, A, A}, PayoutOrder::fromLeft, false, false, 0, false, kUntouched},
        Case{"DoublePayout", {B, B, B, F4, F5}, PayoutOrder::fromLeft, true, false, 20, true, {0, 1, 2}},
        Case{"DoubleAndTriple", {B, B, B, F4, F5}, PayoutOrder::fromLeft, true, true, 60, true, {0, 1, 2}},
        Case{"FromRightReadsReelFiveFirst", {A, A, B, A, A}, PayoutOrder::fromRight, false, false, 2, true, {3, 3}},
        Case{"FromRightRowsInReadingOrder",
             {F1, B, B, B, B},
             PayoutOrder::fromRight,
             false,
             false,
             40,
             true,
             {3, 3, 2, 1}}),
    [](const ::testing::TestParamInfo<Case>& i) { return i.param.name; });

TEST(Payout, ScattersAnywhereOnTheFace) {
    const PayoutRules rules = PayoutRules::from(icons());
    std::vector<LineInfo> ls = lines();
    PayoutSettings s;
    // The expected spins equal count * (count - 2): 4 scatters give 4 * 2 = 8, and 2 give none.
    const std::pair<int, int> cases[] = {{2, 0}, {3, 3}, {4, 8}, {5, 15}, {6, 24}};
    for (auto [count, spins] : cases) {
        // Built afresh for each count, so scatters from the previous case do not add up.
        std::vector<int32_t> face = faceWithLine0({F1, F2, F3, F4, F5});
        // Spread over cells no payline of the table needs to line up.
        const int cells[] = {3, 6, 9, 12, 16, 19};
        // Cells 16 and 19 are both on reel 5, so the case of six also shows that scatters are
        // counted by cell and not once per reel.
        for (int i = 0; i < count; ++i) face[cells[i]] = S;
        PayoutSummary r = CalculatePayout(rules, face, ls, s);
        EXPECT_EQ(r.tempScatter, spins) << count << " scatters";
        EXPECT_FLOAT_EQ(r.total, 0) << count << " scatters";
        for (const LineInfo& l : ls) EXPECT_FALSE(l.winner);
    }
}

TEST(Payout, OnlyActiveLinesAreRead) {
    const PayoutRules rules = PayoutRules::from(icons());
    std::vector<LineInfo> ls = lines();
    // Row 1 is three bonus symbols and then a paying three of B on reels 1-3 of row 2.
    std::vector<int32_t> face = faceWithLine0({F1, F2, F3, F4, F5});
    for (int r = 0; r < 3; ++r) face[r * kRowCount + 1] = X;
    for (int r = 0; r < 3; ++r) face[r * kRowCount + 2] = B;
    ls[1].winningValue = 77;  // stale values of an inactive line are cleared too
    ls[1].winner = true;
    PayoutSettings s;
    s.lineCount = 1;
    PayoutSummary r = CalculatePayout(rules, face, ls, s);
    EXPECT_EQ(r.tempBonusState, 0);
    EXPECT_FLOAT_EQ(r.total, 0);
    EXPECT_FLOAT_EQ(ls[1].winningValue, 0);
    EXPECT_FALSE(ls[1].winner);

    s.lineCount = kLineCount;  // line 1 is row 1, line 2 is row 2
    // The same face and lines are evaluated again with only the line count raised, so the bonus
    // and the win of 10 come from the newly active lines.
    r = CalculatePayout(rules, face, ls, s);
    EXPECT_EQ(r.tempBonusState, 3);
    EXPECT_TRUE(ls[1].winner);
    EXPECT_FLOAT_EQ(ls[2].winningValue, 10);
    EXPECT_EQ(ls[2].winningIconIDs, (std::vector<int32_t>{2, 2, 2}));
}

TEST(Payout, LaterBonusLineOverwritesCount) {
    const PayoutRules rules = PayoutRules::from(icons());
    std::vector<LineInfo> ls = lines();
    std::vector<int32_t> face = faceWithLine0({F1, F2, F3, F4, F5});
    for (int r = 0; r < 4; ++r) face[r * kRowCount + 1] = X;  // line 1: four bonus symbols
    for (int r = 0; r < 3; ++r) face[r * kRowCount + 2] = X;  // line 2: three
    PayoutSettings s;
    s.lineCount = 3;
    EXPECT_EQ(CalculatePayout(rules, face, ls, s).tempBonusState, 3);
}

TEST(LineGeometry, LineNumbersAndCuts) {
    EXPECT_EQ(lineNumbersOf({1, 1, 1, 1, 1}), (std::array<int32_t, 5>{1, 5, 9, 13, 17}));
    EXPECT_EQ(lineNumbersOf({0, 1, 2, 3, 3}), (std::array<int32_t, 5>{0, 5, 10, 15, 19}));
    // The result is an offset from the first point towards the second, scaled to fit the x and y
    // limits. {2, 1} shrinks by a quarter to {0.5, 0.25}, a vertical line must not divide by its
    // zero width, and a line to the left keeps its negative sign.
    EXPECT_EQ(CutSize({0, 0, 0}, {2, 1, 0}, 0.5f, 0.5f), Vec3(0.5f, 0.25f, 0));
    EXPECT_EQ(CutSize({0, 0, 0}, {0, 3, 0}, 0.5f, 0.5f), Vec3(0, 0.5f, 0));
    EXPECT_EQ(CutSize({1, 1, 0}, {-3, 1, 0}, 0.5f, 0.4f), Vec3(-0.5f, 0, 0));
}

TEST(LineGeometry, CellCentresOfTheRestingFace) {
    ReelPlacement p;
    Vec3 c = cellCentre(p, 2, 3, {0.85f, 0.85f});
    // 0.155 and -0.85 have no exact float form, so x and y get a small tolerance.
    EXPECT_NEAR(c.x, 0.155f, 1e-5);
    EXPECT_NEAR(c.y, -0.85f, 1e-5);
    EXPECT_FLOAT_EQ(c.z, -0.5f);
}

}  // namespace
}  // namespace velmor
