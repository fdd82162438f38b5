// The leaderboard in the game executable: a script reads its state and
// leaves by the Back button's name; a headless run stays offline.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/process_run.h"

namespace velmor::testing {
namespace {

TEST(LeaderboardApp, TheSlotsRanksButtonOpensTheBoardAndBackReturnsWithTheBalance) {
    TempDir dir;
    dir.write("script.txt",
              "0.5 press LeaderBoard\n"
              "1.5 dump board.json\n"
              "1.6 press Back\n"
              "2.5 dump slot.json\n"
              "2.6 quit\n");
    const auto r = runProcess(std::string("'") + VELMOR_EXE + "' --headless --scene ZuzaziDiz --data-dir '" +
                                  dir.file("data") + "' --script script.txt",
                              dir.path());
    ASSERT_EQ(r.code, 0) << r.err;
    const auto board = nlohmann::json::parse(dir.read("board.json"));
    ASSERT_EQ(board["scene"], "LeaderBoardSampleScene");
    EXPECT_EQ(board["leaderboard"]["status"], "Offline");
    EXPECT_EQ(board["leaderboard"]["balance"], 1000);
    EXPECT_EQ(board["leaderboard"]["bestBalance"]["value"], 1000.0);
    EXPECT_EQ(board["leaderboard"]["highestLevel"]["value"], 1.0);
    const auto slot = nlohmann::json::parse(dir.read("slot.json"));
    EXPECT_EQ(slot["scene"], "ZuzaziDiz");
    EXPECT_EQ(slot["Coins"], 1000.0);
}

}  // namespace
}  // namespace velmor::testing
