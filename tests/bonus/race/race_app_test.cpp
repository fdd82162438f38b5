// The game executable knows the race: a script starts in it, backs a colour
// by name, reads the race from a state dump and leaves with Escape.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace {

TEST(RaceApp, AScriptBacksAColourReadsTheRaceAndLeavesWithEscape) {
    velmor::testing::TempDir dir;
    dir.write("script.txt",
              "0.5 call ButtonHorseYellow\n"
              "0.6 press ButtonHorseBlue\n"  // the buttons are gone: nothing to press
              "2 dump mid.json\n"
              "2.5 key escape\n"
              "3 quit\n");
    const auto r = velmor::testing::runProcess(std::string("'") + VELMOR_EXE +
                                                   "' --headless --scene HorseRaceGame --data-dir data "
                                                   "--script script.txt --dump-state end.json",
                                               dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("press ButtonHorseBlue: no such control on screen"), std::string::npos) << r.err;
    const nlohmann::json mid = nlohmann::json::parse(dir.read("mid.json"));
    EXPECT_EQ(mid["scene"], "HorseRaceGame");
    EXPECT_EQ(mid["race"]["state"], "Racing");
    EXPECT_EQ(mid["race"]["backed"], "Yellow");
    EXPECT_FLOAT_EQ(mid["race"]["PlayerCredits"].get<float>(), 1000);
    for (const auto& horse : mid["race"]["HorsesInfo"]) {
        EXPECT_GT(horse["Velocity"].get<float>(), 0) << horse["colour"];
        EXPECT_EQ(horse["Place"], 2147483647) << horse["colour"];
    }
    const nlohmann::json end = nlohmann::json::parse(dir.read("end.json"));
    EXPECT_EQ(end["scene"], "ZuzaziDiz") << "Escape goes back to the slot";
}

}  // namespace
