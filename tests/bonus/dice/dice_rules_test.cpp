// The dice game's calls, points and rounds, and the die that shows them.
#include "bonus/dice/dice_rules.h"

#include <gtest/gtest.h>

#include "bonus/dice/die_mesh.h"

namespace velmor {
namespace {

// Checks the dice rules as plain functions and then the mesh of the die that shows their results.
// A call and two die values go into guessHolds and guessPoints, while recordRoll applies the same
// rules to a DiceTally that it updates in place, so the steps of the round test depend on one
// another. The mesh tests link a face value to its normal, its turn towards the camera and its
// block of vertices.
TEST(DiceRules, EachCallCoversItsFallsAndPaysByItsOdds) {
    struct Case {
        DiceGuess guess;
        int falls;  // of the 36
        int points;
    };
    // LOW wins on totals 2 to 6, which is 1+2+3+4+5 = 15 ordered falls, and HIGH mirrors it. SEVEN
    // and DOUBLES win on 6 falls each and pay three times as much. DOUBLES overlaps LOW and HIGH,
    // as 2+2 is both, so it stays out of the one-of-three check below.
    for (const Case& c : {Case{DiceGuess::Low, 15, 1}, Case{DiceGuess::Seven, 6, 3}, Case{DiceGuess::High, 15, 1},
                          Case{DiceGuess::Doubles, 6, 3}, Case{DiceGuess::None, 0, 0}}) {
        int falls = 0;
        for (int a = 1; a <= 6; ++a)
            for (int b = 1; b <= 6; ++b) falls += guessHolds(c.guess, a, b);
        EXPECT_EQ(falls, c.falls) << guessName(c.guess);
        EXPECT_EQ(guessPoints(c.guess), c.points) << guessName(c.guess);
    }
    // Every fall is exactly one of LOW, SEVEN, HIGH.
    for (int a = 1; a <= 6; ++a)
        for (int b = 1; b <= 6; ++b)
            EXPECT_EQ(guessHolds(DiceGuess::Low, a, b) + guessHolds(DiceGuess::Seven, a, b) +
                          guessHolds(DiceGuess::High, a, b),
                      1);
    EXPECT_STREQ(totalBand(6), "LOW");
    EXPECT_STREQ(totalBand(7), "SEVEN");
    EXPECT_STREQ(totalBand(8), "HIGH");
    for (DiceGuess g : kDiceGuesses) EXPECT_EQ(parseGuess(guessName(g)), g);
    // Names are matched by case, and an unknown or empty one gives no value at all rather than
    // DiceGuess::None.
    EXPECT_FALSE(parseGuess("high"));
    EXPECT_FALSE(parseGuess(""));
}

TEST(DiceRules, TenRollsMakeARoundAndTheNextRollOpensTheNext) {
    DiceTally t;
    // A small earlier best, so that the 27 points of this round must replace it.
    t.bestRound = 5;
    // Nine right SEVENs in a row, then a miss: 27 points, a streak of 9 broken.
    for (int i = 0; i < 9; ++i) {
        RollOutcome o = recordRoll(t, DiceGuess::Seven, 3, 4);
        EXPECT_TRUE(o.right);
        EXPECT_EQ(o.points, 3);
        EXPECT_FALSE(o.roundOver);
    }
    EXPECT_EQ(t.streak, 9);
    RollOutcome last = recordRoll(t, DiceGuess::Seven, 6, 6);
    EXPECT_FALSE(last.right);
    EXPECT_TRUE(last.roundOver);
    EXPECT_TRUE(last.newBest);
    EXPECT_EQ(t.roundPoints, 27);
    EXPECT_EQ(t.bestRound, 27);
    EXPECT_EQ(t.streak, 0);
    EXPECT_EQ(t.bestStreak, 9);
    EXPECT_EQ(t.roundRoll, 10) << "the finished round stays on the board until the next roll";

    // Roll eleven starts round 2 from zero, so the 3 points for DOUBLES stand alone and are not
    // added to 27.
    RollOutcome next = recordRoll(t, DiceGuess::Doubles, 6, 6);
    EXPECT_TRUE(next.right);
    EXPECT_EQ(t.round, 2);
    EXPECT_EQ(t.roundRoll, 1);
    EXPECT_EQ(t.roundPoints, 3);
    EXPECT_EQ(t.rolls, 11);
    EXPECT_EQ(t.right, 10);
    // Nine misses fill round 2, which ends on 3 points.
    for (int i = 0; i < 9; ++i) recordRoll(t, DiceGuess::Low, 6, 6);
    EXPECT_EQ(t.bestRound, 27) << "a poorer round keeps the best";

    const DiceTally before = t;
    RollOutcome none = recordRoll(t, DiceGuess::None, 1, 2);
    EXPECT_FALSE(none.right || none.roundOver);
    EXPECT_EQ(t.rolls, before.rolls) << "a roll without a call counts for nothing";
}

TEST(DieMesh, EveryFaceCanBeTurnedToTheCameraAndOppositeFacesAddToSeven) {
    const Vec3 towardsCamera{0, 0, -1};
    for (int value = 1; value <= 6; ++value) {
        const Mat4 turn = Mat4::rotationEuler(faceTowardsCamera(value));
        const Vec3 n = turn.transformDirection(faceNormal(value));
        EXPECT_NEAR(dot(n, towardsCamera), 1, 1e-5) << value;
        EXPECT_EQ(faceAlong(turn, towardsCamera), value);
        // Opposite faces are found as 7 - value, so their unit normals must point in exactly
        // opposite directions.
        EXPECT_NEAR(dot(faceNormal(value), faceNormal(7 - value)), -1, 1e-6) << value;
    }
    const Mesh mesh = dieMesh();
    // Six faces with four corners of their own, since corners shared between faces could not carry
    // a separate shade and picture for each. Two triangles per face give the 36 indices.
    EXPECT_EQ(mesh.vertices.size(), 24u);
    ASSERT_EQ(mesh.submeshes.size(), 1u) << "one material, so one tint colours the whole die";
    EXPECT_EQ(mesh.submeshes[0].size(), 36u);
    for (Vec2 uv : mesh.uv) {
        EXPECT_GT(uv.x, 0);
        EXPECT_LT(uv.x, 1);
        EXPECT_GT(uv.y, 0);
        EXPECT_LT(uv.y, 1);
    }
}

TEST(DieMesh, TheFaceTurnedToTheLightIsTheBrightest) {
    Mesh mesh = dieMesh();
    const Mat4 turn = Mat4::rotationEuler(faceTowardsCamera(4));
    shadeDie(mesh, turn, {0, 0, -1});
    // Colours lie four to a face in order of value, so face 4 starts at index 12.
    const float lit = mesh.colors[(4 - 1) * 4].r;
    for (int value = 1; value <= 6; ++value)
        if (value != 4) {
            EXPECT_LT(mesh.colors[static_cast<size_t>(value - 1) * 4].r, lit) << value;
        }
    EXPECT_LE(lit, 1);
    // Face 3 is opposite face 4 and so points straight away from the light, the darkest case.
    EXPECT_GT(mesh.colors[(3 - 1) * 4].r, 0.4f) << "a side in shade is still seen";
}

}  // namespace
}  // namespace velmor
