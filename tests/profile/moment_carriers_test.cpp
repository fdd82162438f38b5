/*
 * Checks the text form of moments and the amounts that the coin carriers share. The moment tests
 * send ticks through encodeMoment and decodeMoment and compare them, then feed decodeMoment texts
 * that it must refuse. The carrier tests set an amount through one instance and read it through
 * another, so the amounts they leave behind stay in class-wide state for the rest of the process.
 */
#include <gtest/gtest.h>

#include "profile/coin_carriers.h"
#include "profile/moment_text.h"

namespace velmor {
namespace {

TEST(MomentTextTest, AKnownMomentEncodesToTheValueWorkedOutByHand) {
    // 2024-01-01 00:00:00 UTC is 1'704'067'200 s after 1970-01-01, which is
    // 62'135'596'800 s after 0001-01-01; so 63'839'664'000 s, or
    // 638'396'640'000'000'000 ticks of 100 ns. With bit 63 set the signed
    // value is that minus 2^63 (9'223'372'036'854'775'808).
    Moment m = Moment::fromUnixSeconds(1'704'067'200);
    EXPECT_EQ(m.utcTicks, 638'396'640'000'000'000);
    EXPECT_EQ(encodeMoment(m), "-8584975396854775808");
    auto back = decodeMoment("-8584975396854775808", 0);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->utcTicks, 638'396'640'000'000'000);
}

TEST(MomentTextTest, EveryMomentRoundTripsAndIsShownAtTheGivenOffset) {
    const Moment moments[] = {
        {0, 0},                                          // 0001-01-01
        Moment::fromUnixSeconds(0),                      // 1970-01-01
        Moment::fromUnixSeconds(1'767'225'600.1234567),  // with sub-second ticks
        {kMaxMomentTicks, 0},                            // 9999-12-31 23:59:59.9999999
    };
    for (const Moment& m : moments) {
        std::string text = encodeMoment(m);
        // Bit 63 makes the signed value negative even for tick 0, which encodes as -2^63.
        EXPECT_EQ(text.front(), '-') << text;
        // The moments were made with offset 0, so the -18000 read back can only come from this
        // argument.
        auto back = decodeMoment(text, -18000);
        ASSERT_TRUE(back) << text;
        EXPECT_EQ(back->utcTicks, m.utcTicks);
        EXPECT_EQ(back->offsetSeconds, -18000);
    }
}

TEST(MomentTextTest, TextsThatNameNoMomentAreRefused) {
    // The last text is -2^62 - 1: its low 62 bits are 2^62 - 1, which lies past kMaxMomentTicks.
    for (const char* bad : {"", "-", "abc", "123abc", " -8584975396854775808", "-8584975396854775808 ",
                            "99999999999999999999", "1.5", "-4611686018427387905"})
        EXPECT_FALSE(decodeMoment(bad, 0)) << '"' << bad << '"';
    // Any integer gives its low 62 bits, whichever kind bits it carries.
    EXPECT_EQ(decodeMoment("638396640000000000", 0)->utcTicks, 638'396'640'000'000'000);
}

TEST(CoinCarrierTest, AmountsAreClassWideAndReadsCopyIntoTheInstance) {
    WheelScore a, b;
    a.setCoins(750.5f);
    EXPECT_EQ(b.getCoins(), 750.5f);
    EXPECT_EQ(b.tempCoins, 750.5f);
    // Setting leaves the instance copy alone; a has not read yet.
    EXPECT_EQ(a.tempCoins, 0);

    MemoryScore m;
    m.setCoins(30);
    EXPECT_EQ(MemoryScore().getCoins(), 30);

    BetScore bet;
    bet.setCoins(1000);
    BetScore::isBetGame = true;
    BetScore other;
    EXPECT_EQ(other.getCoins(), 1000);
    EXPECT_TRUE(BetScore::isBetGame);
    BetScore::isBetGame = false;
    EXPECT_EQ(WheelScore::coins, 750.5f);  // each carrier has its own amount
}

TEST(CoinCarrierTest, TheSlotsCarrierTruncatesTowardsZero) {
    struct Case {
        float coins;
        int32_t read;
    };
    // 1e12 does not fit an int32_t, so the read must stop at the nearest limit.
    const Case cases[] = {{2.7f, 2}, {-2.7f, -2}, {0.4f, 0}, {1e12f, 2147483647}, {-1e12f, -2147483647 - 1}};
    Score s;
    for (const Case& c : cases) {
        s.setCoins(c.coins);
        EXPECT_EQ(Score().getCoins(), c.read) << c.coins;
        EXPECT_EQ(s.getCoins(), c.read);
        EXPECT_EQ(s.tempCoins, c.read);
    }
}

}  // namespace
}  // namespace velmor
