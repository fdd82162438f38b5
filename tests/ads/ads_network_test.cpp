// The consent step and the ad layer against a real web client and a
// loopback server that behaves well or badly.
#include <gtest/gtest.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "ad_test_support.h"
#include "backend/net/curl_http.h"
#include "support/http_test_server.h"

namespace velmor {
namespace {

using testing::Answer;
using testing::HttpTestServer;
using testing::Route;

// An empty marker: finding one in the engine proves that the second scene was really built, not
// just named as active.
struct SlotStandIn : Behavior {};

class AdsNetworkTest : public testing::AdsRunTest {
protected:
    // Call it before bootWith, so that the requests go to the loopback server. It replaces the
    // host the base fixture had set, and the base destructor restores the default.
    void useServer(const HttpTestServer& server) {
        GameConfig config = defaultGameConfig();
        config.makerHost = server.base();
        setGameConfig(config);
    }

    // A first scene that goes straight on to a stand-in of the slot scene,
    // which carries the consent panel and makes the profile.
    void bootWith(CurlHttp& client) {
        // The real client takes the place of the scripted one, so the answers set on http play no
        // part in these tests.
        engine->setHttp(&client);
        // Sixty frames now make one virtual second, in place of the base fixture's twenty.
        runner->setStep(1.0f / 60);
        engine->registerScene("Boot", [](Engine& e) {
            struct Boot : Behavior {
                void onStart() override { engine().loadScene("Slot"); }
            };
            e.create("Boot").add<Boot>();
        });
        // The fixture's pointers are filled when this scene is built, some frames after bootWith
        // returns. Until then ads is null, so a condition polled from the start has to test it
        // first.
        engine->registerScene("Slot", [this](Engine& e) {
            e.create("SlotCamera").add<SlotStandIn>();
            consent = &addConsentPanel(e);
            profile = ensureProfile(e);
            ads = profile->ads;
        });
        engine->loadSceneNow("Boot");
    }

    // Frames on the virtual clock with a little wall time between them for the network.
    template <class Done>
    bool framesUntil(Done done, double wallSeconds = 20) {
        // The deadline is in wall time because the network does not follow the virtual clock. With
        // at least 1 ms of sleep per frame, virtual time can run up to about 16 times faster than
        // real time. The condition is tested before the deadline, so one that already holds costs
        // no frame.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            runner->frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Call it before bootWith, since creating the profile writes defaults for missing sources. The
    // value 3 differs from those defaults (1, 1, 2, 2) and from the 1s in the hostile bodies, so
    // either one getting into the store would show.
    void storeEarlierRun() {
        for (const char* key : {"BannerSource", "InterstitialSource", "VideoSource", "VideoSource2"})
            store.setInt(key, 3);
        store.setString("KeyFromServer", "yes");
        store.setString("AdmobAppId", testing::kSavedApp);
        store.setString("AdmobBanner", testing::kSavedBanner);
        store.setString("AdmobInterstitial", testing::kSavedInterstitial);
    }
    void expectEarlierRunKept() {
        for (const char* key : {"BannerSource", "InterstitialSource", "VideoSource", "VideoSource2"})
            EXPECT_EQ(store.getInt(key), 3) << key;
        EXPECT_EQ(store.getString("KeyFromServer"), "yes");
        EXPECT_EQ(store.getString("AdmobAppId"), testing::kSavedApp);
        EXPECT_EQ(store.getString("AdmobBanner"), testing::kSavedBanner);
        EXPECT_EQ(store.getString("AdmobInterstitial"), testing::kSavedInterstitial);
    }
};

// The hanging and trickling servers have to run into a limit before their case can go on, so the
// total is kept at 1.5 s, well inside the 20 s of framesUntil.
CurlHttpLimits quickLimits() {
    CurlHttpLimits l;
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 1500;
    return l;
}

TEST_F(AdsNetworkTest, AWellBehavedServerSetsTheSourcesAndAsksForConsent) {
    HttpTestServer server;
    server.reply("/slots/country-code.php", "EU|1|");
    server.reply("/slots/sourceads.php", "ad|2|2|3|2|net|1|AlphaAds");
    useServer(server);
    CurlHttp client;
    bootWith(client);
    // The ad reply and the consent answer arrive independently, so both are awaited before
    // anything is checked.
    ASSERT_TRUE(framesUntil([&] { return ads && ads->webPageLoaded && consent->panelShown(); }));
    EXPECT_EQ(store.getInt("BannerSource"), 2);
    EXPECT_EQ(store.getInt("VideoSource"), 3);
    EXPECT_EQ(store.getString("KeyFromServer"), "no");
    EXPECT_EQ(server.hits("/slots/country-code.php"), 1);
    EXPECT_EQ(server.hits("/slots/sourceads.php"), 1);
    EXPECT_FALSE(ads->initialized());
    consent->Agree();
    ASSERT_TRUE(framesUntil([&] { return ads->initialized(); }));
    // Gives a repeated request another 120 frames to show itself before the hits are counted.
    runner->seconds(2);
    EXPECT_EQ(server.totalHits(), 2) << "one request each per run";
}

struct HostileCase {
    const char* name;
    HttpTestServer::Kind kind;
    Route route;
    int adState;  // 2: the request failed; 0: a reply that was ignored
};

class AdsHostileServerTest : public AdsNetworkTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(AdsHostileServerTest, TheSlotIsReachedAtOnceAndNothingStoredIsTouched) {
    const HostileCase& c = GetParam();
    HttpTestServer server(c.kind);
    // Both addresses misbehave alike, so the consent step and the ad layer each have to cope
    // within the same run.
    server.route("/slots/country-code.php", c.route);
    server.route("/slots/sourceads.php", c.route);
    useServer(server);
    storeEarlierRun();
    CurlHttp client(quickLimits());
    bootWith(client);

    // These 60 frames run with no sleep between them, so reaching the slot scene cannot depend on
    // waiting for the server.
    runner->seconds(1);
    EXPECT_EQ(engine->activeScene(), "Slot") << "the slot screen comes within a second, whatever the server does";
    EXPECT_NE(engine->findComponent<SlotStandIn>(), nullptr);

    ASSERT_TRUE(framesUntil([&] { return ads->webPageLoaded && Consent::windowClosed; }));
    EXPECT_EQ(ads->state, c.adState);
    expectEarlierRunKept();
    EXPECT_EQ(ads->bannerSource, 3);
    EXPECT_TRUE(Consent::AgreeBool) << "the run goes on as if consent were not required";
    if (c.adState == 2)
        EXPECT_FALSE(store.hasKey("AgreeBool")) << "no answer is not stored: the next run asks again";
    else
        EXPECT_EQ(store.getInt("AgreeBool"), 1) << "an answer without a request for consent is stored";
    ASSERT_TRUE(framesUntil([&] { return ads->initialized(); }));
}

// The trickle and server_error bodies are well-formed replies, so using one despite the failure
// would replace the stored 3s. The garbage reply states its length of 10 because it begins with a
// zero byte, which would otherwise end the string at once. Its literal is split after \x01 because
// the letters a and d are hex digits and would be read as part of the escape. Its first field is
// not "ad", hence state 0.
INSTANTIATE_TEST_SUITE_P(
    Servers, AdsHostileServerTest,
    ::testing::Values(HostileCase{"hang", HttpTestServer::Kind::Http, Route{Answer::Hang}, 2},
                      HostileCase{"trickle", HttpTestServer::Kind::Http, Route{Answer::Trickle, "ad|1|1|1|1"}, 2},
                      HostileCase{"redirect_loop", HttpTestServer::Kind::Http, Route{Answer::RedirectLoop}, 2},
                      HostileCase{"ten_megabytes", HttpTestServer::Kind::Http, Route{Answer::HugeChunked}, 2},
                      HostileCase{"garbage_bytes", HttpTestServer::Kind::Garbage, Route{}, 2},
                      HostileCase{"garbage_reply", HttpTestServer::Kind::Http,
                                  Route{Answer::Reply, std::string("\x00\xff|\x01"
                                                                   "ad|9|9",
                                                                   10)},
                                  0},
                      HostileCase{"server_error", HttpTestServer::Kind::Http, Route{Answer::Reply, "ad|1|1|1|1", 500},
                                  2}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST_F(AdsNetworkTest, QuittingWithRequestsInFlightReturnsPromptlyAndStoresNothing) {
    HttpTestServer server;
    server.route("/slots/country-code.php", Route{Answer::Hang});
    server.route("/slots/sourceads.php", Route{Answer::Trickle});
    useServer(server);
    storeEarlierRun();
    // Held by pointer so that its destruction can take place inside the measured time.
    auto client = std::make_unique<CurlHttp>();  // the game's own limits
    bootWith(*client);
    // Waiting for both hits makes sure that quitting meets two open transfers, not requests that
    // were still to be sent.
    ASSERT_TRUE(framesUntil([&] { return server.totalHits() == 2; }));
    EXPECT_EQ(client->inFlight(), 2u);

    auto start = std::chrono::steady_clock::now();
    engine->quit();
    runner->frame();
    // The engine lets go of the client before it is destroyed, because frames are still run
    // afterwards.
    engine->setHttp(nullptr);
    client.reset();
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(elapsed, 2.0) << "a generous bound: quitting drops the transfers at once";

    // Runs on after the client is gone, so that a late completion would have the chance to store
    // something or close the consent step.
    runner->seconds(1);
    EXPECT_FALSE(store.hasKey("AgreeBool"));
    EXPECT_FALSE(Consent::windowClosed);
    EXPECT_FALSE(ads->initialized());
    expectEarlierRunKept();
}

}  // namespace
}  // namespace velmor
