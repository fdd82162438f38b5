// The leaderboard against the game's real web client and a loopback server
// that answers well, never, or with bytes that are not HTTP: the screen
// keeps running frame after frame and ends Online or Offline.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "backend/net/curl_http.h"
#include "board_fixture.h"
#include "support/http_test_server.h"

namespace velmor::testing {
namespace {

using Clock = std::chrono::steady_clock;

// Runs the screen on a real CurlHttp against a server on this machine. A test starts the server,
// puts its address in the configuration with useServer(), opens the screen and waits with
// framesUntil() for a status. Two clocks are at work: game time moves by 1/60 s a frame and
// decides when the screen gives up, while the server needs wall time to answer. longestFrame
// gathers the slowest frame over all framesUntil() calls of a test, which shows whether a frame
// ever waited on the network.
class BoardNetworkTest : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        runner().setStep(1.0f / 60);
        // This has to follow BoardTest::SetUp(), which hands the engine the scripted client; in
        // the other order the scripted one would stay in use.
        engine().setHttp(&client);
    }
    // The client is a member of this class and is destroyed before the base fixtures, so the
    // engine lets go of it first.
    void TearDown() override { engine().setHttp(nullptr); }

    void useServer(const HttpTestServer& server) {
        GameConfig c = defaultGameConfig();
        c.leaderboardAddress = server.url("/v1");
        setGameConfig(c);
    }
    // Frames with a little wall time between them for the network, noting the longest frame.
    template <class Done>
    bool framesUntil(Done done, double wallSeconds = 20) {
        const auto end = Clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            // The limit is wall time and is looked at between frames, so a server that never
            // answers makes the test fail instead of running forever.
            if (Clock::now() > end) return false;
            const auto start = Clock::now();
            runner().frame();
            longestFrame = std::max(longestFrame, std::chrono::duration<double>(Clock::now() - start).count());
            // Six seconds of game time are only 360 frames. Run without a pause, they could be
            // over before the server had time to answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    CurlHttp client;
    double longestFrame = 0;
};

TEST_F(BoardNetworkTest, AWellBehavedServerTakesTheScoreAndGivesTheTopTen) {
    HttpTestServer server;
    server.reply("/v1/submit", R"({"rank": 7})");
    server.reply("/v1/top", tenPlayers(7));
    useServer(server);
    LeaderBoardScreen& s = open(60000);
    ASSERT_TRUE(framesUntil([&] { return s.status != BoardStatus::Connecting; }));
    EXPECT_EQ(s.status, BoardStatus::Online) << s.reason;
    EXPECT_EQ(s.rank, 7);
    EXPECT_EQ(s.top.size(), 10u);
    EXPECT_EQ(server.hits("/v1/submit"), 1);
    EXPECT_EQ(server.hits("/v1/top"), 1);
}

TEST_F(BoardNetworkTest, AServerThatNeverAnswersIsLeftBehindWithoutAFrameWaiting) {
    HttpTestServer server;
    // Route and this Answer belong to the test server; the Answer inside BoardHttp is another
    // type.
    server.route("/v1/submit", Route{Answer::Hang});
    useServer(server);
    LeaderBoardScreen& s = open(900);
    // Waiting for the hit makes sure the request has reached the server, so the frames timed next
    // run while it hangs.
    ASSERT_TRUE(framesUntil([&] { return server.hits("/v1/submit") == 1; }));
    // The request hangs; the screen runs on, its records up, for a second of frames.
    const uint64_t before = engine().frame();
    // Sixty frames are one second of game time, well inside the six the screen waits, so it must
    // still be connecting afterwards.
    ASSERT_TRUE(framesUntil([&] { return engine().frame() >= before + 60; }));
    EXPECT_EQ(s.status, BoardStatus::Connecting);
    EXPECT_EQ(s.recordRows[0].value->text, "900");
    EXPECT_LT(longestFrame, 1.0) << "a generous bound: a frame that waited on the server would take seconds";
    // Six seconds of game time later the board is given up.
    ASSERT_TRUE(framesUntil([&] { return s.status == BoardStatus::Offline; }));
    EXPECT_NE(s.reason.find("no answer"), std::string::npos) << s.reason;
    EXPECT_EQ(s.statusLabel->text, "Offline");
}

TEST_F(BoardNetworkTest, TheBackButtonWorksWhileTheServerHangs) {
    HttpTestServer server;
    server.route("/v1/submit", Route{Answer::Hang});
    useServer(server);
    LeaderBoardScreen& s = open(900);
    ASSERT_TRUE(framesUntil([&] { return server.hits("/v1/submit") == 1; }));
    auto back = s.controlScreenPoint("Back");
    ASSERT_TRUE(back);
    runner().click(*back);
    EXPECT_EQ(engine().activeScene(), "ZuzaziDiz");
    EXPECT_EQ(client.inFlight(), 1u) << "the dropped request ends on its own time";
    ASSERT_TRUE(framesUntil([&] { return engine().frame() > 30; }));
}

TEST_F(BoardNetworkTest, AServerSpeakingGarbageLeavesTheBoardOffline) {
    HttpTestServer server(HttpTestServer::Kind::Garbage);
    useServer(server);
    LeaderBoardScreen& s = open(900);
    ASSERT_TRUE(framesUntil([&] { return s.status != BoardStatus::Connecting; }));
    EXPECT_EQ(s.status, BoardStatus::Offline);
    // The score is sent first, so a server that speaks no HTTP already fails that request and the
    // reason names it.
    EXPECT_NE(s.reason.find("sending the score"), std::string::npos) << s.reason;
    EXPECT_EQ(s.rows[0].name->text, "You, on this device");
    EXPECT_LT(longestFrame, 1.0);
}

TEST_F(BoardNetworkTest, AnHttpReplyOfGarbageIsRefusedWhole) {
    HttpTestServer server;
    server.reply("/v1/submit", R"({"rank": 1})");
    // The explicit length is needed for the zero byte inside the reply: a plain literal would end
    // there, after 13 characters.
    server.reply("/v1/top", std::string("{\"entries\": [\x00\xff\x01]}", 19));
    useServer(server);
    LeaderBoardScreen& s = open(900);
    ASSERT_TRUE(framesUntil([&] { return s.status != BoardStatus::Connecting; }));
    EXPECT_EQ(s.status, BoardStatus::Offline);
    // The score was accepted, so the failure comes from the second request and the reason names
    // the board's answer.
    EXPECT_NE(s.reason.find("the board's answer"), std::string::npos) << s.reason;
    EXPECT_TRUE(s.top.empty());
}

}  // namespace
}  // namespace velmor::testing
