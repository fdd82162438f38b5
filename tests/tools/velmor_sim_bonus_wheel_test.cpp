// velmor-sim bonus wheel: the wheel's turns measured with the game's own
// draw and reward rules, and the chi-square test behind its verdict.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "bonus/wheel/wheel_setup.h"
#include "chi_square.h"
#include "sim_process.h"

namespace velmor {
namespace {

using testing::ProcessRun;

// Runs velmor-sim's bonus wheel command and checks its counts, mean reward and chi-square verdict.
// The chi-square functions are first tested directly against known values, because the later tests
// lean on the p-value the tool reports. The expected reward is then worked out here from the
// wheel's setup, the shipped one or one written for the test, and compared with the tool's
// figures. The last test covers arguments and setups the tool must refuse.
class VelmorSimWheel : public testing::SimProcessTest {};

// Known points of the chi-square distribution.
TEST(ChiSquare, PValuesAgreeWithTheTables) {
    struct Point {
        double statistic;
        int df;
        double p;
    };
    // Mostly 15 degrees of freedom, the number for a wheel of 16 slices. The statistics are
    // rounded to three decimals, hence the loose tolerance of 2e-4.
    const Point points[] = {{24.996, 15, 0.05}, {37.697, 15, 0.001}, {8.547, 15, 0.90},
                            {15.0, 15, 0.45142}, {3.841, 1, 0.05},   {0.0, 15, 1.0}};
    for (const Point& p : points)
        EXPECT_NEAR(sim::upperRegularizedGamma(p.df / 2.0, p.statistic / 2), p.p, 2e-4) << p.statistic;
    // Two degrees of freedom: the tail is e^(-x/2) exactly.
    for (double x : {0.5, 3.0, 11.0, 40.0}) EXPECT_NEAR(sim::upperRegularizedGamma(1, x / 2), std::exp(-x / 2), 1e-12);
    EXPECT_EQ(sim::chiSquareUniform({100, 100, 100, 100}).statistic, 0);
    // 250 are expected in each cell, so the statistic is (750² + 3 x 250²) / 250 = 3000, far out
    // in the tail for 4 - 1 = 3 degrees of freedom.
    const sim::ChiSquare skewed = sim::chiSquareUniform({1000, 0, 0, 0});
    EXPECT_EQ(skewed.degreesOfFreedom, 3);
    EXPECT_LT(skewed.pValue, 1e-12);
}

TEST_F(VelmorSimWheel, TheShippedWheelsSlicesAreEquallyLikelyForEverySeed) {
    const Quillon::WheelSetupLoad shipped = Quillon::loadWheelSetup(Quillon::defaultWheelSetupPath());
    ASSERT_TRUE(shipped.ok());
    double expected = 0;
    // A plain sum over all slices is right only while each shipped slice pays coins; a Shield, for
    // one, would have to count as 0.
    for (const Quillon::RewardItem& r : shipped.setup.rewarItem) expected += r.rewardQuantity;
    expected /= 16;
    for (int seed = 1; seed <= 5; ++seed) {
        const nlohmann::json j = json("bonus wheel --spins 160000 --seed " + std::to_string(seed));
        EXPECT_EQ(j["turns"], 160000);
        ASSERT_EQ(j["slices"].size(), 16u);
        uint64_t total = 0;
        for (const auto& s : j["slices"]) total += s["count"].get<uint64_t>();
        EXPECT_EQ(total, 160000u);
        // Equally likely slices would still fall below 0.001 about once in a thousand seeds. The
        // seeds are fixed, so the result doesn't change from one test run to the next.
        EXPECT_GT(j["chiSquare"]["pValue"].get<double>(), 0.001) << "seed " << seed;
        EXPECT_EQ(j["chiSquare"]["degreesOfFreedom"], 15);
        const double mean = j["meanReward"], low = j["meanRewardInterval95"][0], high = j["meanRewardInterval95"][1];
        EXPECT_NEAR(j["expectedReward"].get<double>(), expected, 1e-9);
        EXPECT_LT(low, mean);
        EXPECT_GT(high, mean);
        // Half the interval's width divided by 1.96 is the standard error, so the mean may lie up
        // to four standard errors from the expected reward.
        EXPECT_NEAR(mean, expected, 4 * (high - low) / 2 / 1.96) << "seed " << seed;
    }
}

TEST_F(VelmorSimWheel, ASetupFileIsMeasuredAsTheGameWouldTurnIt) {
    // Only slice 4 pays, and a shield pays no coins: 1/16 of 1600.
    std::string items;
    // Slice 4 names no rewardType and is still expected to pay coins. The shields carry 900 so
    // that counting them by mistake would show in the mean.
    for (int i = 0; i < 16; ++i)
        items += std::string(i ? "," : "") +
                 (i == 4 ? "{\"rewardQuantity\": 1600}" : "{\"rewardQuantity\": 900, \"rewardType\": \"Shield\"}");
    const std::string path = dir_.write("one.json", "{\"speed\": 2, \"rewarItem\": [" + items + "]}");
    const nlohmann::json j = json("bonus wheel --spins 64000 --seed 3 --setup " + path);
    EXPECT_EQ(j["expectedReward"], 100.0);
    const double slice4 = j["slices"][4]["count"].get<double>();
    // The mean must follow from the counts with no sampling error: if slice 4 came up 4000 times,
    // it is 1600 x 4000 / 64000 = 100.
    EXPECT_NEAR(j["meanReward"].get<double>(), 1600 * slice4 / 64000, 1e-6);
    EXPECT_EQ(j["slices"][5]["rewardType"], "Shield");
    // The same seed, the same turns.
    EXPECT_EQ(json("bonus wheel --spins 64000 --seed 3 --setup " + path)["slices"], j["slices"]);

    // The text report is checked apart from the JSON, since it words the rewards itself and must
    // say that a shield pays nothing.
    ProcessRun text = run("bonus wheel --spins 1000 --setup " + path);
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("1600 coins"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("900 Shield (pays no coins)"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("chi-square"), std::string::npos);
}

TEST_F(VelmorSimWheel, BadArgumentsAndSetupsGiveOneLineAndExitTwo) {
    // Two faults in one file, a negative speed and an empty reward list. The message names the
    // first, and the last check of this test wants the other one counted.
    const std::string broken = dir_.write("broken.json", "{\"speed\": -3, \"rewarItem\": []}");
    struct Case {
        std::string args, says;
    };
    const Case cases[] = {
        {"bonus", "bonus needs the game's name first"},
        {"bonus dice --spins 10", "unknown bonus game 'dice'"},
        {"bonus wheel", "bonus wheel needs --spins N"},
        {"bonus wheel --spins 0", "--spins must be"},
        {"bonus wheel --spins 10 --lines 3", "bonus wheel does not take --lines"},
        {"bonus wheel --spins 10 extra", "unknown option 'extra'"},
        {"bonus wheel --spins 10 --setup", "--setup needs a value"},
        {"bonus wheel --spins 10 --setup " + dir_.file("none.json"), "none.json: no such file"},
        {"bonus wheel --spins 10 --setup " + broken, "broken.json:speed: -3 is out of range"},
    };
    for (const Case& c : cases) {
        ProcessRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        EXPECT_EQ(r.out, "") << c.args;
        // One newline means one message, without a usage text or a second error after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
    EXPECT_NE(run("bonus wheel --spins 10 --setup " + broken).err.find("(and 1 more fault)"), std::string::npos);
}

}  // namespace
}  // namespace velmor
