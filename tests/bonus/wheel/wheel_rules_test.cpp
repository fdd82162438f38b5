// The wheel's rules without a scene: the draw, the easing, the rewards and
// texts, and what lies under the pointer at an angle.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "bonus/wheel/pointer_track.h"
#include "bonus/wheel/wheel_clock.h"
#include "bonus/wheel/wheel_rules.h"

namespace velmor::testing {
namespace {

using namespace velmor::Quillon;

// Runs the wheel's rule functions on plain numbers, with no engine or scene, so a failure here
// points at the arithmetic rather than at the display. The angle tests share this step in degrees:
// sixteen slices of 22.5 make the full 360. Most functions are stateless and are compared with
// exact results. PointerTrack is the exception: it has to be reset to a starting angle and then
// moved forward frame by frame, because its events depend on where the last move ended.
constexpr float kStep = 22.5f;

// Pins the order and number of random draws as well as their results, since an extra or swapped
// draw would change each later result from the same seed.
TEST(WheelRules, ASpinIsTwoDrawsAndLandsOnWholeTurnsPlusItsSlice) {
    // With speed 2: 2 whole turns in 5 s for a length factor of 1, 4 in 10 s for 2.
    std::set<int> lengths, slices;
    // The seeds are fixed, so the run is repeatable, and 400 of them are enough for both lengths
    // and all sixteen slices to turn up in the sets checked below.
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        // Two generators with one seed: planSpin uses up the first, and the second replays the
        // expected draws in step with it. The comparisons below must therefore stay in draw order.
        Random random(seed), same(seed);
        const SpinPlan p = planSpin(random, 2, kStep, 16);
        EXPECT_EQ(p.randomTime, same.range(1, 3)) << "the length is drawn first";
        EXPECT_EQ(p.slice, same.range(0, 16)) << "then the slice";
        EXPECT_EQ(random, same) << "and nothing more";
        ASSERT_TRUE(p.randomTime == 1 || p.randomTime == 2);
        ASSERT_GE(p.slice, 0);
        ASSERT_LT(p.slice, 16);
        // Exact comparison works because the angles are multiples of 22.5, which a float holds
        // exactly. With length factor 2 and slice 5 this is 2 * 2 * 360 + 5 * 22.5 = 1552.5
        // degrees, turned in 10 seconds.
        EXPECT_EQ(p.maxAngle, 2.0f * p.randomTime * 360 + p.slice * kStep);
        EXPECT_EQ(p.time, 5.0f * p.randomTime);
        lengths.insert(p.randomTime);
        slices.insert(p.slice);
    }
    EXPECT_EQ(lengths.size(), 2u);
    EXPECT_EQ(slices.size(), 16u);
    // No turns at all with speed 0: only the slice.
    Random r(9);
    const SpinPlan still = planSpin(r, 0, kStep, 16);
    EXPECT_EQ(still.maxAngle, still.slice * kStep);
}

TEST(WheelRules, TheEasingStartsFastEndsSlowAndNeverGoesBack) {
    EXPECT_EQ(spinCurve(0), 0);
    EXPECT_EQ(spinCurve(1), 1);
    // Progress outside 0 to 1 is clamped, so a frame that runs past the end of the spin cannot
    // carry the wheel beyond its target.
    EXPECT_EQ(spinCurve(-0.5f), 0);
    EXPECT_EQ(spinCurve(1.5f), 1);
    float last = 0;
    for (int i = 1; i <= 1000; ++i) {
        const float v = spinCurve(i / 1000.0f);
        // Equal neighbours are allowed, because close to the end the steps may be too small for a
        // float to show.
        ASSERT_GE(v, last) << i;
        last = v;
    }
    // Compares the ground covered in the first and last twentieth of the spin.
    const float first = spinCurve(0.05f) - spinCurve(0), final = spinCurve(1) - spinCurve(0.95f);
    EXPECT_GT(first, 20 * final);
}

TEST(WheelRules, TheTurnTypeFollowsTheTwoFlags) {
    EXPECT_EQ(turnTypeFor(true, true), TurnType::Both);
    EXPECT_EQ(turnTypeFor(false, true), TurnType::PaidOnly);
    EXPECT_EQ(turnTypeFor(true, false), TurnType::FreeOnly);
    // With neither flag set the result is still FreeOnly, so a setup with both flags off has a
    // usable turn type.
    EXPECT_EQ(turnTypeFor(false, false), TurnType::FreeOnly);
}

// Separates "pays nothing" from "is not a coin reward": the first is 0, the second is nullopt, as
// is an index outside the sixteen slices.
TEST(WheelRules, OnlyCoinRewardsPay) {
    SpinWheelSetup s;
    s.rewarItem[3] = {"", 500, RewardType::Coin};
    s.rewarItem[4] = {"", 500, RewardType::Diamond};
    EXPECT_EQ(coinReward(s, 3), 500);
    EXPECT_EQ(coinReward(s, 4), std::nullopt);
    EXPECT_EQ(coinReward(s, 0), 0) << "an empty slice is a coin reward of nothing";
    EXPECT_EQ(coinReward(s, 16), std::nullopt);
    EXPECT_EQ(coinReward(s, -1), std::nullopt);
}

// A negative change, such as a turn's cost, leaves the carrier as it was: 800 with -300 stays 800.
// A carrier that is already negative comes back as 0.
TEST(WheelRules, TheVisitsCarrierAddsRewardsAndNeverTakesTheTurnsCost) {
    struct Case {
        float carrier;
        int32_t change;
        float after;
    };
    const Case cases[] = {{0, 500, 500}, {500, 300, 800}, {800, -300, 800}, {0, -300, 0}, {0, 0, 0}, {-50, -300, 0}};
    for (const Case& c : cases) EXPECT_EQ(carrierAfter(c.carrier, c.change), c.after) << c.carrier << " " << c.change;
}

TEST(WheelRules, TheCounterStaysInsideThirtyTwoBits) {
    EXPECT_EQ(addCoins(3000, 500), 3500);
    EXPECT_EQ(addCoins(3000, -300), 2700);
    // Adding 100 here would overflow a signed 32-bit sum, which is undefined in C++, so the result
    // has to stop at the limit instead of wrapping.
    EXPECT_EQ(addCoins(INT32_MAX - 1, 100), INT32_MAX);
    EXPECT_EQ(addCoins(INT32_MIN + 1, -100), INT32_MIN);
}

TEST(WheelRules, TextsAsTheScreenShowsThem) {
    EXPECT_EQ(coinChangeText(500), "+ 500");
    // Only a gain gets a plus sign; zero and losses get a leading space, and a loss keeps its own
    // minus.
    EXPECT_EQ(coinChangeText(-300), " -300");
    EXPECT_EQ(coinChangeText(0), " 0");
    EXPECT_EQ(collectTextFor(500), " 500 COINS");
    EXPECT_EQ(collectTextFor(-300), " -300 COINS");
    EXPECT_EQ(countdownText(1800), "Next Free Spin: 0:30:00");
    // Fractions of a second are cut off, not rounded, so 1799.9 still reads 29:59.
    EXPECT_EQ(countdownText(1799.9), "Next Free Spin: 0:29:59");
    EXPECT_EQ(countdownText(3725), "Next Free Spin: 1:02:05");
    EXPECT_EQ(countdownText(0.5), "Next Free Spin: 0:00:00");
    // Past the due time each non-zero part carries its own minus: -65 seconds is -1 minute and -5
    // seconds.
    EXPECT_EQ(countdownText(-65), "Next Free Spin: 0:-01:-05");
    EXPECT_EQ(countdownText(86400 + 61), "Next Free Spin: 0:01:01") << "whole days are not shown";
}

TEST(WheelRules, TheSliceUnderThePointerAtAnAngle) {
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(sliceUnderPointer(k * kStep, kStep, 16), k);
        EXPECT_EQ(sliceUnderPointer(k * kStep + 360 * 7, kStep, 16), k);
        EXPECT_EQ(sliceUnderPointer(k * kStep - 360, kStep, 16), k);
        // A slice reaches 11.25 degrees to each side of its middle, so 11 degrees off is still the
        // same slice.
        EXPECT_EQ(sliceUnderPointer(k * kStep + 11, kStep, 16), k);
        EXPECT_EQ(sliceUnderPointer(k * kStep - 11, kStep, 16), k);
    }
    // Just over the 11.25 border the neighbour takes over. Going the other way, -11.4 wraps to
    // 348.6, which is inside slice 15 (326.25 to 348.75).
    EXPECT_EQ(sliceUnderPointer(11.4f, kStep, 16), 1);
    EXPECT_EQ(sliceUnderPointer(-11.4f, kStep, 16), 15);
    EXPECT_FLOAT_EQ(normalizedAngle(-0.0001f), 359.9999f);
    EXPECT_EQ(normalizedAngle(720), 0);
}

TEST(WheelRules, PegsAreEvenlySpacedAndClearOfThePointerAtRest) {
    std::set<int> hits;
    for (int s = 0; s < 16; ++s)
        for (int p = 0; p < kPegsPerSlice; ++p) {
            // Three pegs to a slice of 22.5 degrees puts them 7.5 apart.
            const float a = pegHitAngle(s, p, kStep);
            // Multiples of 7.5, offset by half of it from each slice's middle.
            const float units = (a - 3.75f) / 7.5f;
            EXPECT_NEAR(units, std::round(units), 1e-4) << s << " " << p;
            // The set drops duplicates, so 48 entries at the end mean that no two of the 16 * 3
            // pegs share a hit angle.
            hits.insert(static_cast<int>(std::lround(units)));
        }
    EXPECT_EQ(hits.size(), 48u);
    // The wheel comes to rest on multiples of 22.5, which lie 3.75 degrees from the nearest peg on
    // either side.
    for (int s = 0; s < 16; ++s)
        for (int k = 0; k < 16; ++k)
            for (int p = 0; p < kPegsPerSlice; ++p) EXPECT_FALSE(touching(k * kStep, pegHitAngle(s, p, kStep)));
}

TEST(WheelRules, APegIsPassedOnceWhateverTheFrames) {
    EXPECT_TRUE(passes(0, 10, 5));
    EXPECT_TRUE(passes(10, 0, 5)) << "either way";
    // Angles run on past 360: going from 350 to 370 crosses 365, which is the peg at 5 one turn
    // later.
    EXPECT_TRUE(passes(350, 370, 5));
    EXPECT_FALSE(passes(0, 4, 5));
    // The end of a step counts and its start does not, so a peg met exactly on a frame border
    // belongs to one frame only.
    EXPECT_TRUE(passes(0, 5, 5));
    EXPECT_FALSE(passes(5, 9, 5)) << "met at the end of the last frame, not again";
    EXPECT_TRUE(passes(0, 400, 123)) << "a whole turn in one step passes everything";
    EXPECT_FALSE(passes(3, 3, 3));
}

TEST(WheelRules, ThePointerMeetsEverySliceAndPegOncePerTurn) {
    // The steps range from a fraction of a peg gap to more than a whole slice, so that one frame
    // may meet several pegs or skip a slice.
    for (float stepSize : {0.3f, 2.0f, 9.0f, 29.0f}) {
        PointerTrack track(16, kStep);
        track.reset(0);
        std::vector<int> entered(16, 0), met(48, 0), left(48, 0);
        float a = 0;
        while (a < 360) {
            // The last step is cut to end exactly at 360. That brings slice 0 back under the
            // pointer, which is its single entry, since reset(0) put it there without an event.
            a = std::min(360.0f, a + stepSize);
            const PointerEvents e = track.move(a);
            if (e.sliceEntered) ++entered[static_cast<size_t>(*e.sliceEntered)];
            for (PegRef p : e.pegsMet) ++met[static_cast<size_t>(p.slice * 3 + p.peg)];
            for (PegRef p : e.pegsLeft) ++left[static_cast<size_t>(p.slice * 3 + p.peg)];
        }
        track.move(361);  // the last pegs let go
        // A slice swept past within one frame is never under the pointer; the others are entered once.
        for (int i = 0; i < 16; ++i)
            if (stepSize < 22.5f || i == 0) {
                EXPECT_EQ(entered[static_cast<size_t>(i)], 1) << stepSize << " slice " << i;
            } else {
                EXPECT_LE(entered[static_cast<size_t>(i)], 1) << stepSize << " slice " << i;
            }
        // Unlike slices, pegs are never skipped: a step of 29 degrees crosses three or four of
        // them and has to report each one.
        for (int i = 0; i < 48; ++i) EXPECT_EQ(met[static_cast<size_t>(i)], 1) << stepSize << " peg " << i;
        EXPECT_EQ(track.slice(), 0);
    }
    // A peg met in one frame lets go of the pointer in a later one.
    PointerTrack track(16, kStep);
    track.reset(0);
    // The first peg is at 3.75, so moving from 0 to 4 meets it but does not yet clear it; at 6 it
    // is free.
    const PointerEvents first = track.move(4);
    ASSERT_EQ(first.pegsMet.size(), 1u);
    EXPECT_TRUE(first.pegsLeft.empty());
    EXPECT_TRUE(track.touching(first.pegsMet[0]));
    const PointerEvents next = track.move(6);
    ASSERT_EQ(next.pegsLeft.size(), 1u);
    EXPECT_EQ(next.pegsLeft[0], first.pegsMet[0]);
    EXPECT_FALSE(track.touching(first.pegsMet[0]));
}

TEST(WheelClock, TheStampIsTheLocalDateAndTimeAsText) {
    const Moment m = Moment::fromUnixSeconds(1'798'000'000, 3600);  // 2026-12-23 04:26:40 UTC
    EXPECT_EQ(localDateTimeText(m), "2026-12-23 05:26:40");
    const auto back = parseLocalDateTime("2026-12-23 05:26:40", 3600);
    ASSERT_TRUE(back);
    // Reading the text back with the same offset must give the same instant, or a saved stamp
    // would shift by the offset.
    EXPECT_EQ(back->utcTicks, m.utcTicks);
    EXPECT_EQ(localDateTimeText(kEarliestMoment), "0001-01-01 00:00:00");
    // Ticks count from the start of year 1, while unixSeconds() counts from 1970.
    EXPECT_EQ(parseLocalDateTime("0001-01-01 00:00:00", 0)->utcTicks, 0);
    EXPECT_EQ(parseLocalDateTime("2024-02-29 23:59:59", 0)->unixSeconds(), 1709251199);
    // Each text breaks one rule: missing parts, a day, month, hour, minute or year out of range,
    // wrong separators, a sign in the year, or a bare number.
    for (const char* bad : {"", "garbage", "2026-12-23", "2026-12-23 10:46", "2026-02-30 10:00:00",
                            "2026-13-01 10:00:00", "2026-12-23 24:00:00", "2026-12-23 10:60:00", "0000-01-01 00:00:00",
                            "2026/12/23 10:46:40", "2026-12-23T10:46:40", "+026-12-23 10:46:40",
                            "-9223372036854775808"})
        EXPECT_FALSE(parseLocalDateTime(bad, 0)) << bad;
}

}  // namespace
}  // namespace velmor::testing
