// The leaderboard screen on the virtual clock, against a web client that
// answers each of the two requests as a test tells it to.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/game_config.h"
#include "leaderboard/leaderboard_scene.h"
#include "leaderboard/leaderboard_screen.h"
#include "platform/camera.h"
#include "platform/http.h"
#include "platform/system.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"

namespace velmor::testing {

// Gives the leaderboard tests a web client whose answers are chosen per path, and a fixture that
// opens the screen on it. A request made by get() waits in a list until poll() finds an answer for
// its path, so a test can set or replace answers while the screen is running. Tests call
// useBoard() first to put an address, or none, in the configuration, and then open(), which stores
// a balance, loads the scene and runs one frame.
inline constexpr const char* kBoardBase = "https://board.test/v1";

// Answers by the request's path ("/submit" or "/top"); a path with no answer never completes.
class BoardHttp : public HttpClient {
public:
    // Fields left out keep their defaults: {text} is a reply with status 200, {"", "connection
    // refused"} a request that failed, {"oops", "", 500} an error page. poll() looks at the error
    // first, so text given beside an error is not delivered.
    struct Answer {
        std::string text;
        std::string error;
        long status = 200;
    };
    void answer(const std::string& path, Answer a) { answers_[path] = std::move(a); }

    std::shared_ptr<HttpRequest> get(const std::string& url) override {
        requested.push_back(url);
        auto r = std::make_shared<HttpRequest>(url);
        pending_.push_back(r);
        return r;
    }
    void poll() override {
        // Requests without an answer are gathered here and replace the list after the loop, so a
        // completed request is not completed again by the next poll.
        std::vector<std::shared_ptr<HttpRequest>> still;
        for (auto& r : pending_) {
            const std::string& url = r->url();
            const size_t start = std::string(kBoardBase).size();
            // The path lies between the base and the '?': ".../v1/top?count=10" gives "/top".
            // Without a '?' the length is huge and substr() stops at the end of the url.
            const std::string path = url.substr(start, url.find('?') - start);
            auto it = answers_.find(path);
            if (it == answers_.end()) {
                still.push_back(r);
            } else if (!it->second.error.empty()) {
                r->fail(it->second.error);
            } else {
                r->succeed(it->second.text, it->second.status);
            }
        }
        pending_ = std::move(still);
    }
    void cancelAll() override {
        for (auto& r : pending_) r->fail("cancelled");
        pending_.clear();
    }

    std::vector<std::string> requested;

private:
    std::map<std::string, Answer> answers_;
    std::vector<std::shared_ptr<HttpRequest>> pending_;
};

// Ten players, best first.
inline std::string tenPlayers(int youAt = 0) {
    std::string out = "{\"entries\": [";
    for (int i = 1; i <= 10; ++i) {
        if (i > 1) out += ", ";
        // Scores fall from 95000 at rank 1 to 50000 at rank 10, which keeps the parser's rule that
        // a lower rank cannot score more. The default youAt of 0 matches no rank, so nobody is
        // marked.
        out += "{\"rank\": " + std::to_string(i) + ", \"name\": \"Player " + std::to_string(i) +
               "\", \"score\": " + std::to_string(100000 - i * 5000) + (i == youAt ? ", \"you\": true" : "") + "}";
    }
    return out + "]}";
}

class BoardTest : public EngineTest {
protected:
    BoardTest() : EngineTest(1.0f / 30) {}
    // The configuration is set through a free function and outlives the fixture, so the default is
    // put back for the next test.
    ~BoardTest() override { setGameConfig(defaultGameConfig()); }

    void SetUp() override {
        engine().setHttp(&http);
        engine().setSystem(&system);
        registerLeaderboardScene(engine());
        // Back and Escape lead to this scene name, so a scene with only a camera is enough for
        // leaving to succeed.
        engine().registerScene("ZuzaziDiz", [](Engine& e) { e.create("Slot Stand-In").add<Camera>(); });
    }
    void useBoard(bool on = true) {
        GameConfig c = defaultGameConfig();
        c.leaderboardAddress = on ? kBoardBase : "";
        setGameConfig(c);
    }
    LeaderBoardScreen& open(float balance = 1000) {
        // A temporary is enough because the balance is kept in a static member, Score::coins.
        Score().setCoins(balance);
        EXPECT_TRUE(engine().loadSceneNow(kLeaderboardSceneName));
        frames(1);
        screen = engine().findComponent<LeaderBoardScreen>();
        return *screen;
    }

    BoardHttp http;
    FixedSystem system;
    LeaderBoardScreen* screen = nullptr;
};

}  // namespace velmor::testing
