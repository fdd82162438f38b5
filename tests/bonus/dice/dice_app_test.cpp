// The dice table in the game executable, driven by a script through the
// names the README gives its controls and operations.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace velmor::testing {
namespace {

TEST(DiceApp, AScriptCallsRollsReadsTheTallyAndGoesBack) {
    TempDir dir;
    dir.write("script.txt",
              "0.3 press Seven\n"
              "0.5 press Roll\n"
              "2.2 call GuessDoubles\n"
              "2.3 key space\n"
              "4 dump table.json\n"
              "4.1 key escape\n"
              "4.5 dump after.json\n"
              "4.6 quit\n");
    const auto r = runProcess(std::string("'") + VELMOR_EXE + "' --headless --scene demoDice --data-dir '" +
                                  dir.file("data") + "' --script script.txt",
                              dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto table = nlohmann::json::parse(dir.read("table.json"));
    EXPECT_EQ(table["scene"], "demoDice");
    EXPECT_EQ(table["diceTable"]["rolls"], 2);
    EXPECT_EQ(table["diceTable"]["guess"], "DOUBLES");
    EXPECT_EQ(table["diceTable"]["rolling"], false);
    EXPECT_EQ(nlohmann::json::parse(dir.read("after.json"))["scene"], "ZuzaziDiz");
}

}  // namespace
}  // namespace velmor::testing
