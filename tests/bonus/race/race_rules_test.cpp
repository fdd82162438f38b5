// The race's rules without a scene: pay, stake, board texts, speed draws,
// the horse's run to the end of the track, the camera's rule and the circle.
#include "bonus/race/race_rules.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bonus/race/camera_follow.h"
#include "bonus/race/horse_run.h"
#include "bonus/race/sphere2.h"
#include "platform/random.h"

namespace velmor::race {
namespace {

TEST(RaceRules, EachPlacePaysItsMultipleOfTheStake) {
    // Both columns are for a stake of 1000, so second place at 5000 means a multiplier of 5. The
    // modes differ from fourth place down, where the normal race still returns the stake and bet
    // mode returns nothing. An unplaced horse gets the same multiplier as fourth to sixth, so the
    // multiplier alone does not tell whether a horse has finished.
    const struct {
        int place;
        float pay, betModePay;
    } table[] = {{1, 10000, 10000}, {2, 5000, 5000}, {3, 2000, 2000},     {4, 1000, 0},
                 {5, 1000, 0},      {6, 1000, 0},    {kUnplaced, 1000, 0}};
    for (const auto& row : table) {
        EXPECT_FLOAT_EQ(stakeFor(false, 777) * static_cast<float>(payMultiplier(row.place, false)), row.pay)
            << "place " << row.place << ": the stake is 1000 whatever the carrier holds";
        EXPECT_FLOAT_EQ(1000 * static_cast<float>(payMultiplier(row.place, true)), row.betModePay) << row.place;
    }
    EXPECT_FLOAT_EQ(stakeFor(true, 250), 250) << "bet mode stakes the carried amount";
}

TEST(RaceRules, OrdinalSuffixesReadAsEnglish) {
    // 11, 12, 13 and also 111, 112 and 213 take "th" although they end in 1, 2 or 3, so the last
    // two digits must be looked at before the last one. 101 ends in 01 and goes back to "st".
    const std::pair<int, const char*> cases[] = {{1, "st"},   {2, "nd"},   {3, "rd"},  {4, "th"},        {5, "th"},
                                                 {6, "th"},   {10, "th"},  {11, "th"}, {12, "th"},       {13, "th"},
                                                 {21, "st"},  {22, "nd"},  {23, "rd"}, {101, "st"},      {111, "th"},
                                                 {112, "th"}, {213, "th"}, {0, "th"},  {kUnplaced, "th"}};
    for (const auto& [n, suffix] : cases) EXPECT_EQ(ordinalSuffix(n), suffix) << n;
}

TEST(RaceRules, OnlyTheBackedHorsesLineIsLime) {
    EXPECT_EQ(placeLine(1, "Sapphire Dash", false), "1st Sapphire Dash");
    EXPECT_EQ(placeLine(3, "Rose Petal", true), "<color=lime>3rd Rose Petal</color>");
    EXPECT_EQ(placeLine(12, "X", false), "12th X");
}

TEST(RaceRules, ThePayLineIsTheShortestDecimalThenCoins) {
    // The trailing space is part of the text. Shortest formatting on its own would turn 5000000
    // into 5e+06, which is why the large value is tested.
    EXPECT_EQ(payLine(10000), "10000 COINS ");
    EXPECT_EQ(payLine(0), "0 COINS ");
    EXPECT_EQ(payLine(2.5f), "2.5 COINS ");
    EXPECT_EQ(payLine(5000000), "5000000 COINS ") << "never in exponent form";
}

TEST(RaceRules, SpeedsAndWaitsStayInTheirRangesAndReachBothEnds) {
    Random r(3);
    // The lows start above their range and the highs below it, so the first draw replaces all
    // four.
    float lowSpeed = 9, highSpeed = 0, lowWait = 9, highWait = 0;
    // Evenly spread speeds would fall within 0.01 of one end about 20000 * 0.01 / 2.25 = 89 times,
    // so both ends are reached with plenty to spare. The fixed seed makes the outcome repeat.
    for (int i = 0; i < 20000; ++i) {
        const float s = drawSpeed(r), w = drawRedrawWait(r);
        ASSERT_GE(s, 1.75f);
        ASSERT_LE(s, 4.0f);
        ASSERT_GE(w, 1.15f);
        ASSERT_LE(w, 3.25f);
        lowSpeed = std::min(lowSpeed, s), highSpeed = std::max(highSpeed, s);
        lowWait = std::min(lowWait, w), highWait = std::max(highWait, w);
    }
    EXPECT_LT(lowSpeed, 1.76f);
    EXPECT_GT(highSpeed, 3.99f);
    EXPECT_LT(lowWait, 1.16f);
    EXPECT_GT(highWait, 3.24f);
}

// ---- one horse's run ------------------------------------------------------------------------

TEST(HorseRun, TheSpeedEasesTowardsTheDrawnOneByHalfTheFrameTime) {
    HorseRun h;
    h.newVelocity = 4;
    // The marks are the start line, the finish line and the end of the track, in that order.
    const TrackMarks marks{1, 20, 30};
    ASSERT_TRUE(runFrame(h, 0.1f, marks));
    // The speed starts at 0 and covers 0.1 / 2 = 0.05 of the gap to 4, which gives 0.2. The
    // position then moves by the new speed, 0.2 * 0.1 = 0.02, not by the old one.
    EXPECT_FLOAT_EQ(h.Velocity, 4 * 0.05f);
    EXPECT_FLOAT_EQ(h.newPos.x, 0.2f * 0.1f);
    // A frame of more than two seconds lands on the drawn speed, never past it.
    ASSERT_TRUE(runFrame(h, 2.5f, marks));
    // Half of 2.5 is 1.25, which has to be limited to 1; unlimited, the speed would overshoot 4.
    EXPECT_FLOAT_EQ(h.Velocity, 4);
}

TEST(HorseRun, ProgressCountsFromTheStartLineToTheNoseAtTheFinish) {
    // The arguments are radius, centre, start and finish. What is measured is the front of the
    // circle: a centre at 6.5 with radius 0.5 has its nose at 7, which is (7 - 2) / (12 - 2) =
    // 0.5.
    EXPECT_FLOAT_EQ(trackCompletion(0.5f, 1.5f, 2, 12), 0);
    EXPECT_FLOAT_EQ(trackCompletion(0.5f, 6.5f, 2, 12), 0.5f);
    EXPECT_FLOAT_EQ(trackCompletion(0.5f, 11.5f, 2, 12), 1) << "the circle's front is on the line";
    EXPECT_FLOAT_EQ(trackCompletion(0.5f, 0, 2, 12), 0) << "clamped below";
    EXPECT_FLOAT_EQ(trackCompletion(0.5f, 40, 2, 12), 1) << "clamped above";
}

TEST(HorseRun, AHorseRunsOnToTheTracksEndThenStopsWithProgressOne) {
    HorseRun h;
    h.collisionSphere.Radius = 0.5f;
    // With the speed already equal to the drawn one, easing changes nothing and a frame of 0.1
    // moves the horse 0.3.
    h.Velocity = h.newVelocity = 3;
    const TrackMarks marks{0.5f, 10, 14};
    int frames = 0;
    bool crossed = false;
    // runFrame returns false in the frame that reaches the end. From 0 in steps of 0.3 that is the
    // 47th frame, at about 14.1, so the body runs 46 times.
    while (runFrame(h, 0.1f, marks)) {
        // Keeps a horse that fails to stop from hanging the test.
        ASSERT_LT(++frames, 1000);
        crossed = crossed || h.TrackCompletionPercentage() >= 1;
        if (h.newPos.x > 10) {
            EXPECT_FLOAT_EQ(h.TrackCompletionPercentage(), 1) << "past the line";
        }
    }
    EXPECT_TRUE(crossed) << "the horse crossed the line before it stopped";
    EXPECT_GE(h.newPos.x, 14);
    // The overshoot is at most one step of 0.3; the small extra allows for rounding in the summed
    // steps.
    EXPECT_LT(h.newPos.x, 14 + 0.3f + 1e-4f) << "it stops in the frame that reaches the end";
    EXPECT_FLOAT_EQ(h.TrackCompletionPercentage(), 1);
    // The circle must follow in the last frame too, although that frame reports the end of the
    // run.
    EXPECT_EQ(h.collisionSphere.Center, h.newPos.xy());
}

// ---- the camera -------------------------------------------------------------------------------

TEST(CameraFollow, WaitsForTheHorseThenJumpsToIt) {
    CameraFollowState c;
    c.x = 3;
    // The arguments are the state, the horse's x, the frame time and the finish line. At 2.9 the
    // horse is still behind the camera at 3, so nothing moves.
    followFrame(c, 2.9f, 1.0f / 60, 40);
    EXPECT_FALSE(c.startFollowing);
    EXPECT_FLOAT_EQ(c.x, 3);
    followFrame(c, 3.02f, 1.0f / 60, 40);
    EXPECT_TRUE(c.startFollowing);
    EXPECT_FLOAT_EQ(c.x, 3.02f);
    EXPECT_FLOAT_EQ(c.cameraSpeed, 5) << "the jump leaves the speed alone";
}

TEST(CameraFollow, SpeedChangesByAtMostThirtyPercentAndNeverGoesBack) {
    // A horse that surges and drops: the camera's speed never changes by more
    // than 30 % of itself in a frame and never turns negative.
    for (float dt : {1.0f / 60, 1.0f / 30, 0.1f}) {
        CameraFollowState c;
        c.x = 0;
        float horse = 0, previousX = c.x;
        for (int f = 0; f < 4000 && !c.stopped; ++f) {
            // The horse runs at 4 for 90 frames and at 0.5 for the next 90. Even at the shortest
            // frame time, 4000 frames carry it well past the line at 60, so the loop ends by
            // stopping.
            const float speed = (f / 90) % 2 ? 0.5f : 4.0f;
            horse += speed * dt;
            const float before = c.cameraSpeed;
            // Read before the step, because the frame in which the camera joins the horse is a
            // jump and not a speed change.
            const bool following = c.startFollowing;
            followFrame(c, horse, dt, 60);
            if (following) {
                EXPECT_LE(std::fabs(c.cameraSpeed - before), 0.3f * before * 1.0001f) << "frame " << f;
                EXPECT_GT(c.cameraSpeed, 0);
            }
            EXPECT_GE(c.x, previousX) << "frame " << f;
            previousX = c.x;
        }
        EXPECT_TRUE(c.stopped) << dt;
    }
}

TEST(CameraFollow, StopsAtTheFinishLineForGood) {
    CameraFollowState c;
    c.x = 9.9f;
    c.startFollowing = true;
    // At this speed a frame of 0.1 spans about 6 units while only 0.1 is left to the line, so the
    // step has to be cut short.
    c.cameraSpeed = 60;
    followFrame(c, 12, 0.1f, 10);
    EXPECT_TRUE(c.stopped);
    EXPECT_FLOAT_EQ(c.x, 10) << "set to the line, not past it";
    followFrame(c, 20, 0.1f, 10);
    EXPECT_FLOAT_EQ(c.x, 10) << "the follower is off";
}

// ---- the circle -------------------------------------------------------------------------------

TEST(Sphere2, InsideIntersectsAndSignedDistance) {
    const Sphere2 s({1, 2}, 2);
    EXPECT_TRUE(s.IsInside({1, 4})) << "on the edge counts";
    EXPECT_TRUE(s.IsInside({2, 3}));
    EXPECT_FALSE(s.IsInside({3.5f, 2}));
    // The centres are 4 apart and the radii add up to 4, so the limit itself counts as an
    // intersection.
    EXPECT_TRUE(s.IsIntersectsAnotherSphere(Sphere2({5, 2}, 2))) << "touching";
    EXPECT_FALSE(s.IsIntersectsAnotherSphere(Sphere2({5.01f, 2}, 2)));
    // A 3-4-5 triangle from the centre (1, 2): distance 5 less radius 2. The result is negative
    // inside and reaches minus the radius at the centre.
    EXPECT_FLOAT_EQ(s.SignedDistance({4, 6}), 5 - 2);
    EXPECT_FLOAT_EQ(s.SignedDistance({1, 2}), -2);
    EXPECT_FLOAT_EQ(s.SignedDistance({1, 3}), -1);
}

TEST(Sphere2, LineIntersectionTakesTheNearerRootInTheSegment) {
    const Sphere2 s({0, 0}, 1);
    Vec3 ip;
    ASSERT_TRUE(s.IsLineIntersects({-3, 0}, {3, 0}, ip));
    EXPECT_NEAR(ip.x, -1, 1e-5f) << "the entry, not the exit";
    EXPECT_NEAR(ip.y, 0, 1e-5f);
    EXPECT_EQ(ip.z, 0);
    // Starting inside: the smaller root lies before the segment, the exit is taken.
    ASSERT_TRUE(s.IsLineIntersects({0, 0}, {0, 3}, ip));
    // The segment is 3 long, so the circle is met at -1/3 and 1/3 of its length. Only the second
    // lies between 0 and 1.
    EXPECT_NEAR(ip.y, 1, 1e-5f);
    // Tangent.
    ASSERT_TRUE(s.IsLineIntersects({-2, 1}, {2, 1}, ip));
    // The tolerance is wider here because at a tangent the square root is taken near zero, where
    // rounding errors grow.
    EXPECT_NEAR(ip.x, 0, 1e-3f);
    // In the inside case the line does cross the circle, but both crossings lie beyond the
    // segment's ends. The point has no direction at all, which would mean dividing by a zero
    // length.
    const struct {
        Vec2 a, b;
        const char* why;
    } misses[] = {{{-3, 2}, {3, 2}, "passes above"},
                  {{-3, 0}, {-2, 0}, "stops short"},
                  {{-0.2f, 0}, {0.2f, 0}, "wholly inside"},
                  {{0.5f, 0.5f}, {0.5f, 0.5f}, "a point"}};
    for (const auto& m : misses) {
        // Cleared first, so the -1000 values can only come from this call: a miss overwrites the
        // output too.
        ip = {};
        EXPECT_FALSE(s.IsLineIntersects(m.a, m.b, ip)) << m.why;
        EXPECT_EQ(ip, (Vec3{-1000, -1000, 0})) << m.why;
    }
}

TEST(Sphere2, ClosestSurfacePointAndItsSide) {
    const Sphere2 s({1, 1}, 2);
    Vec2 p;
    float sign = 0;
    // The point lies 6 to the right of the centre, so the surface point is 1 + 2 = 3. The sign is
    // 1 outside the circle and -1 inside.
    s.ClosestSurfacePoint({7, 1}, p, sign);
    EXPECT_NEAR(p.x, 3, 1e-5f);
    EXPECT_NEAR(p.y, 1, 1e-5f);
    EXPECT_EQ(sign, 1);
    s.ClosestSurfacePoint({1, 1.5f}, p, sign);
    EXPECT_NEAR(p.x, 1, 1e-5f);
    EXPECT_NEAR(p.y, 3, 1e-5f);
    EXPECT_EQ(sign, -1);
    s.ClosestSurfacePoint({1, 1.000001f}, p, sign);  // at the centre: straight up, inside
    EXPECT_EQ(p, (Vec2{1, 3}));
    EXPECT_EQ(sign, -1);
}

TEST(Sphere2, TheDebugOutlineClosesClockwiseFromTheTop) {
    Sphere2 s({2, 0}, 1);
    auto segments = s.Draw();
    EXPECT_NEAR(segments[0].from.x, 2, 1e-5f);
    EXPECT_NEAR(segments[0].from.y, 1, 1e-5f);
    EXPECT_GT(segments[0].to.x, 2) << "clockwise: the first step goes right";
    // Segment 14 is the closing one; it must end where segment 0 began or the outline would show a
    // gap.
    EXPECT_NEAR(segments[14].to.x, segments[0].from.x, 1e-5f);
    EXPECT_NEAR(segments[14].to.y, segments[0].from.y, 1e-5f);
    for (const auto& seg : segments) {
        EXPECT_EQ(seg.from.z, 0.5f);
        EXPECT_NEAR(std::hypot(seg.from.x - 2, seg.from.y), 1, 1e-5f);
    }
}

}  // namespace
}  // namespace velmor::race
