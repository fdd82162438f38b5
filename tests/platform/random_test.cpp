#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/random.h"

namespace velmor {
namespace {

TEST(RandomTest, IntegersStayInTheHalfOpenRange) {
    Random r(42);
    for (auto [a, b] : std::vector<std::pair<int, int>>{{0, 1}, {0, 2}, {-5, 5}, {3, 17}, {0, 1000000}}) {
        for (int i = 0; i < 20000; ++i) {
            int v = r.range(a, b);
            ASSERT_GE(v, a);
            ASSERT_LT(v, b);
        }
    }
    EXPECT_EQ(r.range(7, 7), 7) << "an empty range answers its start";
}

TEST(RandomTest, SmallRangeIsUnbiasedByChiSquare) {
    // Six cells, 600k draws: chi-square with 5 degrees of freedom stays below
    // 20.5 (p = 0.001) for a fair generator. The seed is fixed, so this is exact.
    Random r(20261223);
    std::array<int, 6> counts{};
    const int n = 600000;
    for (int i = 0; i < n; ++i) counts[static_cast<size_t>(r.range(0, 6))]++;
    double expected = n / 6.0, chi = 0;
    for (int c : counts) chi += (c - expected) * (c - expected) / expected;
    EXPECT_LT(chi, 20.5);
}

TEST(RandomTest, FloatsCoverTheClosedRange) {
    Random r(7);
    float lo = 1, hi = 0;
    for (int i = 0; i < 200000; ++i) {
        float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_LT(lo, 1e-4f);
    EXPECT_GT(hi, 1 - 1e-4f);
}

TEST(RandomTest, SameSeedSameStreamAndJumpGivesAnotherStream) {
    Random a(99), b(99);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.next(), b.next());
    Random c(99);
    c.jump();
    int same = 0;
    Random d(99);
    for (int i = 0; i < 100; ++i) same += c.next() == d.next();
    EXPECT_EQ(same, 0);
}

TEST(RandomTest, StreamMatchesTheDocumentedAlgorithm) {
    // Replays depend on the stream never changing silently. These values come
    // from an independent implementation of splitmix64 seeding + xoshiro256**.
    Random r(1);
    EXPECT_EQ(r.next(), 0xb3f2af6d0fc710c5ull);
    EXPECT_EQ(r.next(), 0x853b559647364ceaull);
    EXPECT_EQ(r.next(), 0x92f89756082a4514ull);
}

}  // namespace
}  // namespace velmor
