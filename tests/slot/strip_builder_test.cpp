/*
 * Checks the reel strips that buildStrips and drawCell produce from a small icon table, using
 * fixed seeds so each run repeats exactly. Strip cells are filled from the bottom up and reel by
 * reel, with one pending-wild state running through the draws, so a stacked wild may begin on one
 * reel and finish on the next. A previous face, when passed, takes the lowest four cells of each
 * reel. The tests read cells in the same order as the builder, because that order is what makes a
 * stack recognisable. faceOf turns strips back into the face that the next build receives.
 */
#include "slot/machine/strip_builder.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace velmor {
namespace {

// Ids 0-4 ordinary (0, 1 MostCommon; 2 Common; 3 LessCommon; 4 Rare), a
// three-piece stacked wild at 5-7 (Common) and a last entry 8.
std::vector<IconInfo> table() {
    // Entry 8 keeps its default values; it is there so that the table ends in something other than
    // a wild piece.
    std::vector<IconInfo> icons(9);
    const Frequency f[] = {Frequency::MostCommon, Frequency::MostCommon, Frequency::Common, Frequency::LessCommon,
                           Frequency::Rare};
    for (int i = 0; i < 5; ++i) icons[i].frequency = f[i];
    for (int i = 5; i < 8; ++i) {
        icons[i].iconType = IconType::Wild;
        icons[i].frequency = Frequency::Common;
    }
    // The stack height sits on the bottom piece alone. Drawing id 5 forces ids 6 and 7 into the
    // next two cells.
    icons[5].numOfWilds = 3;
    return icons;
}

TEST(StripBuilder, StackedWildIsPlacedUpwardsInOrderAcrossReels) {
    StripRules rules = StripRules::from(table(), 5);
    Random random(11);
    Strips strips;
    std::vector<int32_t> face(kFaceSize, 0);
    int stacks = 0;
    for (int spin = 0; spin < 300; ++spin) {
        // Strips of 8, 11, 14, 17 and 20 cells. The first spin has no earlier face to carry over;
        // later spins receive the one stored at the end of the loop body.
        buildStrips(rules, {8, 3}, random, face, spin > 0, strips);
        // Read the cells in build order; an upper piece always follows the one below it.
        int32_t previous = -1;
        // The previous id is kept from one reel to the next, so on the first spin a 5 in the top
        // cell of reel 0 must be followed by a 6 in the bottom cell of reel 1.
        for (int reel = 0; reel < kReelCount; ++reel) {
            for (size_t i = 0; i < strips[reel].size(); ++i) {
                int32_t id = strips[reel][i];
                if (i < 4 && spin > 0) {  // carried over from the last face: not drawn here
                    previous = -1;
                    continue;
                }
                // After a carried cell the draw history is unknown.
                if (previous != -1 && (id == 6 || id == 7)) {
                    EXPECT_EQ(previous, id - 1) << "spin " << spin << " reel " << reel << " cell " << i;
                }
                // Counts stacks among the drawn cells, so the final check proves that the order
                // test had wilds to look at.
                stacks += id == 5;
                previous = id;
            }
        }
        faceOf(strips, face);
    }
    EXPECT_GT(stacks, 50);
}

TEST(StripBuilder, StackStartsWhereTheWildIsDrawn) {
    // Find a seed whose first wild draw lands on cell 5 of reel 0.
    StripRules rules = StripRules::from(table(), 5);
    for (uint64_t seed = 1; seed < 5000; ++seed) {
        Random random(seed);
        Strips strips;
        // Eight cells per reel: a stack that starts on cell 5 fills cells 5, 6 and 7 and ends
        // exactly at the top of the strip.
        buildStrips(rules, {8, 0}, random, {}, false, strips);
        // Reel 0 is built first, so no stack from an earlier reel can be pending in its lowest
        // cells.
        const auto& s = strips[0];
        size_t first = 0;
        while (first < s.size() && (s[first] < 5 || s[first] > 7)) ++first;
        // A strip without a wild leaves first at 8 and is passed over as well.
        if (first != 5) continue;
        EXPECT_EQ(s[5], 5);
        EXPECT_EQ(s[6], 6);
        EXPECT_EQ(s[7], 7);
        return;
    }
    FAIL() << "no seed put the first wild on cell 5";
}

TEST(StripBuilder, DrawWeightsFollowFrequencyAndTheStackWeighsOneSymbol) {
    StripRules rules = StripRules::from(table(), 5);
    Random random(3);
    std::map<int32_t, int> starts;
    int32_t nextIconWild = 0;
    const int draws = 200000;
    for (int i = 0; i < draws; ++i) {
        int32_t before = nextIconWild;
        int32_t id = drawCell(rules, random, nextIconWild);
        // A nonzero value before the call means a stack is still being completed. Counting those
        // calls would credit ids 6 and 7 with draws that involved no chance.
        if (before == 0) ++starts[id];  // a fresh draw, not a forced piece
    }
    EXPECT_EQ(starts.count(6), 0u);
    EXPECT_EQ(starts.count(7), 0u);
    EXPECT_EQ(starts.count(8), 0u) << "the last entry is never drawn";
    // Weights 1, 1, 1/2, 1/3, 1/4 and the whole stack 1/2.
    const double weight[] = {1, 1, 0.5, 1.0 / 3, 0.25, 0.5};
    // The weights sum to about 3.583, so id 0 should take about 27.9% of fresh draws and the stack
    // about 14%. Each stack uses two further calls for its forced pieces, which leaves roughly
    // 156,000 fresh draws out of 200,000.
    double total = 0;
    int fresh = 0;
    for (double w : weight) total += w;
    for (auto& [id, n] : starts) fresh += n;
    for (int id = 0; id <= 5; ++id) {
        double expected = weight[id] / total * fresh;
        EXPECT_NEAR(starts[id], expected, expected * 0.05) << "id " << id;
    }
}

TEST(StripBuilder, LastEntryOnlyAppearsAsAStackPiece) {
    std::vector<IconInfo> icons = table();
    icons.resize(8);  // the stack's top piece is now the last entry
    StripRules rules = StripRules::from(icons, 5);
    Random random(5);
    Strips strips;
    int tops = 0;
    for (int spin = 0; spin < 200; ++spin) {
        // Nothing is carried over here, so each cell comes from the draw sequence and the piece
        // below can be checked everywhere.
        buildStrips(rules, {10, 0}, random, {}, false, strips);
        for (int r = 0; r < kReelCount; ++r) {
            const auto& s = strips[r];
            for (size_t i = 0; i < s.size(); ++i) {
                if (s[i] != 7) continue;
                ++tops;
                // The piece below sits just beneath it, or at the top of the previous reel.
                int32_t below = i > 0 ? s[i - 1] : (r > 0 ? strips[r - 1].back() : -1);
                EXPECT_EQ(below, 6) << "reel " << r << " cell " << i;
            }
        }
    }
    EXPECT_GT(tops, 0);
}

TEST(StripBuilder, ReelLengthsGrowByTheDifference) {
    StripRules rules = StripRules::from(table(), 5);
    Random random(1);
    Strips strips;
    buildStrips(rules, {9, 4}, random, {}, false, strips);
    // Expected lengths are 9, 13, 17, 21 and 25.
    for (int r = 0; r < kReelCount; ++r) EXPECT_EQ(strips[r].size(), static_cast<size_t>(9 + 4 * r));
}

// With fewer than 8 cells the carried-over cells reach into the new face.
TEST(StripBuilder, PreviousFaceFillsTheLowestFourCells) {
    StripRules rules = StripRules::from(table(), 5);
    for (int cells : {4, 6, 8}) {
        Random random(21);
        Strips strips;
        std::vector<int32_t> prev(kFaceSize), face(kFaceSize);
        buildStrips(rules, {cells, 0}, random, {}, false, strips);
        faceOf(strips, prev);
        buildStrips(rules, {cells, 0}, random, prev, true, strips);
        faceOf(strips, face);
        for (int r = 0; r < kReelCount; ++r) {
            // Strips count from the bottom and faces from the top, so cell 0 of reel 1 must equal
            // prev[7], the lowest row of that reel.
            for (int i = 0; i < 4; ++i) EXPECT_EQ(strips[r][i], prev[r * 4 + 3 - i]) << cells << " cells, reel " << r;
            if (cells == 4) {
                for (int k = 0; k < 4; ++k) EXPECT_EQ(face[r * 4 + k], prev[r * 4 + k]);
            }
            // The face shows cells 5 down to 2. Cells 3 and 2 are carried over, so the old rows 0
            // and 1 reappear as rows 2 and 3.
            if (cells == 6) {
                EXPECT_EQ(face[r * 4 + 2], prev[r * 4 + 0]) << "reel " << r;
                EXPECT_EQ(face[r * 4 + 3], prev[r * 4 + 1]) << "reel " << r;
            }
        }
    }
}

TEST(StripBuilder, CarriedCellsStillConsumeTheirDraws) {
    StripRules rules = StripRules::from(table(), 5);
    std::vector<int32_t> prev(kFaceSize, 4);
    Random a(99), b(99);
    Strips fresh, carried;
    buildStrips(rules, {8, 2}, a, {}, false, fresh);
    buildStrips(rules, {8, 2}, b, prev, true, carried);
    // Equal generators mean both builds drew the same number of values. If carried cells skipped
    // their draws, the cells above them would depend on whether a face was passed.
    EXPECT_EQ(a, b);
    for (int r = 0; r < kReelCount; ++r)
        for (size_t i = 4; i < fresh[r].size(); ++i) EXPECT_EQ(fresh[r][i], carried[r][i]);
}

}  // namespace
}  // namespace velmor
