// velmor-sim bonus race as a slot maker runs it: the backed horse's place
// is uniform by symmetry, and the figures add up.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "support/process_run.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

using testing::ProcessRun;

// velmor-sim with these arguments, in a folder of its own.
ProcessRun sim(const std::string& args) {
    // The static is built on the first call and shared by the later runs in this process, so files
    // one run leaves behind are there for the next.
    static const testing::TempDir folder;
    return testing::runProcess(std::string("'") + VELMOR_SIM_PATH + "' " + args, folder.path());
}

nlohmann::json simJson(const std::string& args) {
    const ProcessRun r = sim(args + " --json");
    EXPECT_EQ(r.code, 0) << r.err;
    // A failed run may have printed nothing to parse, so the failure is recorded above and a null
    // value comes back instead of a parse exception.
    return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json();
}

TEST(RaceSim, SixtyThousandVisitsPlaceTheBackedHorseUniformly) {
    const nlohmann::json j = simJson("bonus race --visits 60000");
    EXPECT_EQ(j["game"], "race");
    EXPECT_EQ(j["visits"], 60000);
    EXPECT_EQ(j["unfinished"], 0) << "every backed horse finishes";
    uint64_t total = 0;
    double meanPay = 0;
    for (const nlohmann::json& p : j["places"]) {
        const double share = p["share"];
        // With 60000 visits the standard deviation of a share is about 0.0015, so a band of 0.01
        // is over six deviations wide and chance alone hardly ever breaks it.
        EXPECT_NEAR(share, 1.0 / 6, 0.01) << p["name"] << ": within one point of a sixth";
        total += p["count"].get<uint64_t>();
        // Weighting what each place pays by its share rebuilds the mean from the table, which ties
        // the printed meanPay to the printed places.
        meanPay += share * p["pays"].get<double>();
    }
    EXPECT_EQ(total, 60000u);
    EXPECT_NEAR(j["meanPay"].get<double>(), meanPay, 1e-6);
    // The six places pay 20000 between them, so equal chances give 3333.33 a visit. This is the
    // exact figure, while the next check lets the sampled mean stray by 3 percent, about 100
    // either way.
    EXPECT_NEAR(j["expectedPay"].get<double>(), 20000.0 / 6, 1e-3);
    EXPECT_NEAR(j["meanPay"].get<double>(), 20000.0 / 6, 20000.0 / 6 * 0.03);
    EXPECT_EQ(j["places"][0]["pays"], 10000);
    EXPECT_EQ(j["places"][5]["pays"], 1000);
    const double fifth = j["meanSecondsToFifthPlacing"], last = j["meanSecondsToLastPlacing"];
    EXPECT_GT(fifth, 10);
    EXPECT_LT(fifth, 30);
    EXPECT_GE(last, fifth);
}

TEST(RaceSim, AFixedColourAndASeedGiveTheSameFiguresAgain) {
    const nlohmann::json a = simJson("bonus race --visits 3000 --horse Pink --seed 9");
    const nlohmann::json b = simJson("bonus race --visits 3000 --horse Pink --seed 9");
    const nlohmann::json c = simJson("bonus race --visits 3000 --horse Pink --seed 10");
    // The whole documents are compared, so a figure that changes from run to run, such as elapsed
    // time, would break this.
    EXPECT_EQ(a, b);
    EXPECT_NE(a["places"], c["places"]);
    EXPECT_EQ(a["backed"], "Pink");
    EXPECT_EQ(a["colours"]["Pink"]["backed"], 3000);
    EXPECT_EQ(a["colours"]["Blue"]["backed"], 0);
    ProcessRun text = sim("bonus race --visits 500 --horse Pink --fps 30");
    EXPECT_EQ(text.code, 0) << text.err;
    EXPECT_NE(text.out.find("backed: Pink every visit"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("30 frames a second"), std::string::npos);
    for (const char* place : {"1st", "2nd", "3rd", "4th", "5th", "6th"})
        EXPECT_NE(text.out.find(place), std::string::npos) << place;
}

TEST(RaceSim, BadArgumentsGiveOneLineAndExitTwo) {
    // Each pair is a command line and a fragment its message must contain, which leaves the rest
    // of the wording free to change.
    const std::pair<const char*, const char*> cases[] = {
        {"bonus", "bonus needs the game's name first"},
        {"bonus --visits 5", "bonus needs the game's name first"},
        {"bonus dice --visits 5", "unknown bonus game 'dice'"},
        {"bonus race", "bonus race needs --visits N"},
        {"bonus race --visits 0", "--visits must be"},
        {"bonus race --visits many", "--visits must be"},
        {"bonus race --visits 10 --horse Purple", "--horse must be Blue, Cyan, Green, Pink, Red or Yellow"},
        {"bonus race --visits 10 --fps 5", "--fps must be"},
        {"bonus race --visits 10 --spins 5", "bonus race does not take --spins"},
        {"run --spins 10 --visits 5", "run does not take --visits"},
    };
    for (const auto& [args, says] : cases) {
        ProcessRun r = sim(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.out, "") << args;
        // Exactly one newline means a single finished line on the error stream, with no usage text
        // after it.
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << ": " << r.err;
    }
    EXPECT_NE(sim("--help").out.find("velmor-sim bonus race --visits N"), std::string::npos);
}

}  // namespace
}  // namespace velmor
