// The leaderboard screen: records, the balance handed over, the online board
// when one is set up, and "Offline" for every way that board can fail.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board_fixture.h"
#include "leaderboard/board_text.h"
#include "leaderboard/records.h"
#include "platform/collider_button.h"
#include "platform/text.h"

namespace velmor::testing {
namespace {

// Drives the screen with the scripted client and reads its labels, rows and status directly. With
// no address it is offline from the start; with one it is connecting, sends the score, then asks
// for the top ten, and ends online or, if either step fails, offline. The balance and the records
// have to show in every one of these cases. The ways to fail form a table run through a single
// test body, which then sets good answers and presses Retry to reach the online board.
std::string shownName(const LeaderBoardScreen& s, size_t row) {
    return s.rows[row].name->text;
}

TEST_F(BoardTest, WithoutABoardTheRecordsAndTheBalanceShowAndNothingIsAsked) {
    useBoard(false);
    // The level is taken from the preferences, so it has to be stored before open() for the first
    // visit to record it.
    engine().prefs().setInt("Level", 4);
    LeaderBoardScreen& s = open(2750.9f);
    EXPECT_EQ(s.status, BoardStatus::Offline);
    EXPECT_EQ(s.statusLabel->text, "Offline");
    EXPECT_TRUE(http.requested.empty());
    EXPECT_EQ(s.balanceText->text, "2,750") << "the carrier's balance, truncated as it reads";
    // A first visit: the balance and level now are the records, from today.
    EXPECT_EQ(s.recordRows[0].value->text, "2,750");
    EXPECT_EQ(s.recordRows[0].date->text, dayText(system.now()));
    EXPECT_EQ(s.recordRows[1].value->text, "none yet");
    EXPECT_EQ(s.recordRows[1].date->text, "");
    EXPECT_EQ(s.recordRows[2].value->text, "Level 4");
    // The local board: the player alone, lit.
    EXPECT_EQ(shownName(s, 0), "You, on this device");
    EXPECT_EQ(s.rows[0].score->text, "2,750");
    EXPECT_TRUE(s.rows[0].highlight.activeSelf());
    EXPECT_EQ(shownName(s, 1), "");
    EXPECT_NE(s.noteText->text.find("No online board is set up"), std::string::npos);
    // An empty result means there is no such button to press. Retry has a place only after a board
    // that was set up has failed, not here and not when online.
    EXPECT_FALSE(s.controlScreenPoint("Retry")) << "nothing to try again";
    ASSERT_TRUE(s.controlScreenPoint("Back"));
}

TEST_F(BoardTest, AWellBehavedBoardGetsTheScoreAndShowsTheTopTen) {
    useBoard();
    http.answer("/submit", {R"({"rank": 4})"});
    http.answer("/top", {tenPlayers(4)});
    LeaderBoardScreen& s = open(85000);
    EXPECT_EQ(s.status, BoardStatus::Connecting);
    EXPECT_EQ(s.statusLabel->text, "Connecting...");
    ASSERT_TRUE(runner().until([&] { return s.status != BoardStatus::Connecting; }, 1));
    EXPECT_EQ(s.status, BoardStatus::Online) << s.reason;
    // Exactly two requests, in this order: the score is accepted before the top ten is asked for.
    ASSERT_EQ(http.requested.size(), 2u);
    // substr(7) drops "Player " from the name and the expected text puts it back escaped: "Player
    // 3F9A" leaves "3F9A" after "Player%20".
    EXPECT_EQ(http.requested[0], std::string(kBoardBase) + "/submit?player=" + s.player.id + "&name=Player%20" +
                                     s.player.name.substr(7) + "&score=85000");
    EXPECT_EQ(http.requested[1], std::string(kBoardBase) + "/top?count=10&player=" + s.player.id);
    EXPECT_EQ(s.rank, 4);
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(shownName(s, i), "Player " + std::to_string(i + 1));
        // Index 3 is rank 4, the marked player; the other nine rows must stay unlit.
        EXPECT_EQ(s.rows[i].highlight.activeSelf(), i == 3);
    }
    EXPECT_EQ(s.rows[0].score->text, "95,000");
    // The coins are the player's own balance as sent, not the reply's figure: the fourth entry of
    // tenPlayers() has 80,000.
    EXPECT_EQ(s.placeText->text, "Your place: #4 with 85,000 coins");
    EXPECT_FALSE(s.emptyBoard.activeSelf());
    EXPECT_FALSE(s.controlScreenPoint("Retry"));

    nlohmann::json state;
    s.inspect(state);
    EXPECT_EQ(state["leaderboard"]["status"], "Online");
    EXPECT_EQ(state["leaderboard"]["top"].size(), 10u);
    EXPECT_EQ(state["leaderboard"]["rank"], 4);
    // The state is searched as one text, so the id would be found under whatever key it appeared.
    EXPECT_EQ(state["leaderboard"].dump().find(s.player.id), std::string::npos) << "the id stays out of dumps";
}

// With answerTop false, "/top" gets no answer at all and the request stays pending. An empty
// Answer would not do the same, since it counts as a reply with status 200 and no text.
struct Failure {
    const char* what;
    BoardHttp::Answer submit;
    BoardHttp::Answer top;
    bool answerTop;
    const char* reason;
};

class BoardFailureTest : public BoardTest, public ::testing::WithParamInterface<Failure> {};

TEST_P(BoardFailureTest, ShowsTheLocalBoardOfflineAndCanTryAgain) {
    const Failure& f = GetParam();
    useBoard();
    http.answer("/submit", f.submit);
    if (f.answerTop) http.answer("/top", f.top);
    LeaderBoardScreen& s = open(1200);
    // Seven seconds is longer than the six the screen waits, so the case without an answer can
    // also finish; the others end as soon as their reply is handled.
    ASSERT_TRUE(runner().until([&] { return s.status != BoardStatus::Connecting; }, 7));
    EXPECT_EQ(s.status, BoardStatus::Offline);
    EXPECT_NE(s.reason.find(f.reason), std::string::npos) << s.reason;
    EXPECT_EQ(s.statusLabel->text, "Offline");
    EXPECT_EQ(shownName(s, 0), "You, on this device");
    EXPECT_EQ(shownName(s, 1), "") << "nothing of a refused reply is shown";
    EXPECT_TRUE(s.emptyBoard.activeSelf());
    EXPECT_NE(s.noteText->text.find("cannot be reached"), std::string::npos);
    EXPECT_EQ(s.balanceText->text, "1,200") << "the records stand whatever the board does";

    // The board mends; the player tries again.
    http.answer("/submit", {R"({"rank": 2})"});
    // answer() replaces what was stored for a path, so the same client now serves the second try.
    http.answer("/top", {tenPlayers(2)});
    auto retry = s.controlScreenPoint("Retry");
    ASSERT_TRUE(retry);
    runner().click(*retry);
    ASSERT_TRUE(runner().until([&] { return s.status == BoardStatus::Online; }, 1));
    EXPECT_EQ(s.rank, 2);
}

// The reasons tell the step that failed: "sending the score" and "fetching the board" when no
// usable reply came, "the score's answer" and "the board's answer" when the text of a reply was
// refused.
INSTANTIATE_TEST_SUITE_P(
    Boards, BoardFailureTest,
    ::testing::Values(
        Failure{"unreachable", {"", "connection refused"}, {}, false, "sending the score: connection refused"},
        Failure{"an error page", {"oops", "", 500}, {}, false, "answered 500"},
        Failure{
            "garbage for the score", {"<html>welcome</html>"}, {}, false, "the score's answer: the reply is not JSON"},
        Failure{"no answer to the board", {R"({"rank": 3})"}, {}, false, "fetching the board: no answer in 6 s"},
        Failure{"a board in bad UTF-8",
                {R"({"rank": 3})"},
                {"{\"entries\": [{\"rank\": 1, \"name\": \"\xC3\", \"score\": 5}]}"},
                true,
                "the board's answer: the reply is not UTF-8"},
        Failure{"a board of markup",
                {R"({"rank": 3})"},
                {R"({"entries": [{"rank": 1, "name": "<size=90>BIG", "score": 5}]})"},
                true,
                "'<' or '>'"}),
    [](const ::testing::TestParamInfo<Failure>& i) {
        // GoogleTest does not accept spaces in a parameter's name, so "an error page" becomes
        // "an_error_page". Two cases must not end up with the same name after this. The cast
        // matters because isalnum() is undefined for negative values.
        std::string n = i.param.what;
        for (char& c : n)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        return n;
    });

TEST_F(BoardTest, ASilentBoardIsWaitedForSixSecondsAndNeverHoldsTheScreen) {
    useBoard();  // no answers at all
    LeaderBoardScreen& s = open(500);
    // The two stretches, 5.8 s and then 6.2 s in total, lie on either side of the limit, each with
    // a margin of several frames of 1/30 s.
    runner().seconds(5.8);
    EXPECT_EQ(s.status, BoardStatus::Connecting) << "still asking";
    EXPECT_EQ(s.recordRows[0].value->text, "500") << "the records show at once";
    runner().seconds(0.4);
    EXPECT_EQ(s.status, BoardStatus::Offline);
    EXPECT_NE(s.reason.find("no answer in 6 s"), std::string::npos);
}

TEST_F(BoardTest, BackAndEscapeLeaveAtOnceEvenWhileTheBoardIsAsked) {
    useBoard();
    for (int way = 0; way < 2; ++way) {
        // The first way out has left the leaderboard, so the second pass loads it again and takes
        // a new reference to the screen.
        LeaderBoardScreen& s = open(700);
        ASSERT_EQ(s.status, BoardStatus::Connecting);
        if (way == 0) {
            auto back = s.controlScreenPoint("Back");
            ASSERT_TRUE(back);
            runner().click(*back);
        } else {
            // The key press is given a frame to take effect before the scene is checked; the click
            // above needs no extra one.
            runner().key(Key::Escape);
            frames(1);
        }
        EXPECT_EQ(engine().activeScene(), "ZuzaziDiz") << (way == 0 ? "Back" : "Escape");
    }
    frames(3);  // the dropped requests complete with nobody waiting
}

}  // namespace
}  // namespace velmor::testing
