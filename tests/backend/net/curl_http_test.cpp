/*
 * Runs the HTTP client against a small local server that can answer properly, stall, redirect,
 * send too much or talk nonsense. get() hands back a request at once, and polling the client moves
 * it forward, so tests pump until a request is done and then read its text or error. Failures must
 * leave a non-empty error and, in the table of hostile servers, an empty body. The later tests
 * cover the exact size cap, several transfers side by side, and what becomes of open requests when
 * they are cancelled or their client is destroyed.
 */
#include "backend/net/curl_http.h"

#include <gtest/gtest.h>

#include <chrono>

#include "backend/net/net_pump.h"
#include "support/http_test_server.h"

namespace velmor {
namespace {

using testing::Answer;
using testing::HttpTestServer;
using testing::pumpUntilDone;
using testing::Route;

// Short limits keep the hostile cases quick; the shape of each failure is the same.
CurlHttpLimits quickLimits() {
    CurlHttpLimits l;
    // The total limit covers the whole transfer, so it also ends a server that keeps sending a
    // little at a time.
    l.connectTimeoutMs = 1000;
    l.totalTimeoutMs = 1500;
    return l;
}

TEST(CurlHttpTest, NormalReplyArrivesWhole) {
    HttpTestServer server;
    server.reply("/slots/sourceads.php", "ad|2|2|3|2|net|1|Alpha");
    CurlHttp http;
    // The server matches routes by path alone: the query is sent, but hits are counted under the
    // address without it.
    auto r = http.get(server.url("/slots/sourceads.php?bundle=com.example.game"));
    EXPECT_FALSE(r->done()) << "a request completes on a later poll, never inside get()";
    ASSERT_TRUE(pumpUntilDone(http, *r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "ad|2|2|3|2|net|1|Alpha");
    EXPECT_EQ(r->status(), 200);
    EXPECT_EQ(server.hits("/slots/sourceads.php"), 1);
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(CurlHttpTest, FollowsUpToThreeRedirects) {
    HttpTestServer server;
    // Three hops, /a to /b to /c to /end, are exactly as many as the client follows.
    server.route("/a", Route{Answer::RedirectTo, {}, 302, "/b"});
    server.route("/b", Route{Answer::RedirectTo, {}, 302, "/c"});
    server.route("/c", Route{Answer::RedirectTo, {}, 302, "/end"});
    server.reply("/end", "0|1");
    CurlHttp http;
    auto r = http.get(server.url("/a"));
    ASSERT_TRUE(pumpUntilDone(http, *r));
    EXPECT_EQ(r->error(), "");
    EXPECT_EQ(r->text(), "0|1");
}

// One kind of misbehaviour and its expected outcome. The name labels the test, and `kind` picks
// the protocol the server speaks: plain HTTP, HTTPS, or something that isn't HTTP.
struct HostileCase {
    const char* name;
    HttpTestServer::Kind kind;
    Route route;
    const char* errorFragment;  // part of the error text
    int expectedHits;           // -1: not checked
};

// Lets the test library print a case by name in its messages instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const HostileCase& c) {
    return os << c.name;
}

class CurlHostileTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(CurlHostileTest, FailsWithAnErrorTextAndNoBody) {
    const HostileCase& c = GetParam();
    HttpTestServer server(c.kind);
    server.route("/x", c.route);
    CurlHttp http(quickLimits());
    auto r = http.get(server.url("/x"));
    ASSERT_TRUE(pumpUntilDone(http, *r, 30));
    EXPECT_FALSE(r->error().empty());
    EXPECT_NE(r->error().find(c.errorFragment), std::string::npos) << r->error();
    EXPECT_EQ(r->text(), "") << "a failed request hands over nothing";
    if (c.expectedHits >= 0) {
        // Hits on the garbage server are read under "*", as it has no route to count them by.
        int hits = c.kind == HttpTestServer::Kind::Garbage ? server.hits("*") : server.totalHits();
        EXPECT_EQ(hits, c.expectedHits);
    }
    EXPECT_EQ(http.inFlight(), 0u);
}

using K = HttpTestServer::Kind;
// The fragment "imed out" leaves off the first letter so that either capitalisation matches. A
// redirect loop gives 4 hits: the first request and the three redirects followed. Redirects to ftp
// and file stop after 1 hit, as the new address is refused. 65537 is one byte over the cap, tried
// both with a declared length and in chunks, where the size shows only as data arrives. The
// certificate case expects 0 hits because the connection fails before any request is sent.
INSTANTIATE_TEST_SUITE_P(
    Servers, CurlHostileTest,
    ::testing::Values(
        HostileCase{"hang", K::Http, Route{Answer::Hang}, "imed out", 1},
        HostileCase{"trickle", K::Http, Route{Answer::Trickle}, "imed out", 1},
        HostileCase{"redirect_loop", K::Http, Route{Answer::RedirectLoop}, "redirects", 4},
        HostileCase{"redirect_to_ftp", K::Http, Route{Answer::RedirectTo, {}, 302, "ftp://127.0.0.1/x"},
                    "\"ftp\" not supported", 1},
        HostileCase{"redirect_to_file", K::Http, Route{Answer::RedirectTo, {}, 302, "file:///etc/passwd"},
                    "\"file\" not supported", 1},
        HostileCase{"huge_with_length", K::Http, Route{Answer::Huge}, "reply larger than 65536 bytes", 1},
        HostileCase{"huge_chunked", K::Http, Route{Answer::HugeChunked}, "reply larger than 65536 bytes", 1},
        HostileCase{"one_byte_over_with_length", K::Http, Route{Answer::Huge, {}, 200, {}, 65537},
                    "reply larger than 65536 bytes", 1},
        HostileCase{"one_byte_over_chunked", K::Http, Route{Answer::HugeChunked, {}, 200, {}, 65537},
                    "reply larger than 65536 bytes", 1},
        HostileCase{"not_found", K::Http, Route{Answer::Reply, "ad|1|1|1|1", 404}, "HTTP 404", 1},
        HostileCase{"server_error", K::Http, Route{Answer::Reply, "0|1", 500}, "HTTP 500", 1},
        HostileCase{"garbage", K::Garbage, Route{}, "HTTP/0.9", 1},
        HostileCase{"untrusted_certificate", K::Https, Route{Answer::Reply, "ad|2|2|2|2"}, "certificate", 0}),
    [](const ::testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

TEST(CurlHttpTest, ReplyOfExactlyTheCapIsAccepted) {
    HttpTestServer server;
    // The counterpart of the one-byte-over cases: 65536 bytes is still allowed, whether the length
    // is announced or the body comes in chunks.
    server.route("/len", Route{Answer::Huge, {}, 200, {}, 65536});
    server.route("/chunked", Route{Answer::HugeChunked, {}, 200, {}, 65536});
    CurlHttp http;
    auto a = http.get(server.url("/len"));
    auto b = http.get(server.url("/chunked"));
    ASSERT_TRUE(pumpUntilDone(http, *a));
    ASSERT_TRUE(pumpUntilDone(http, *b));
    EXPECT_EQ(a->error(), "");
    EXPECT_EQ(a->text().size(), 65536u);
    EXPECT_EQ(b->error(), "");
    EXPECT_EQ(b->text().size(), 65536u);
}

TEST(CurlHttpTest, NoServerListeningFails) {
    int port;
    {
        // A server is started and destroyed just to learn a port that was free a moment ago and
        // now has nobody listening.
        HttpTestServer gone;
        port = gone.port();
    }
    CurlHttp http(quickLimits());
    auto r = http.get("http://127.0.0.1:" + std::to_string(port) + "/x");
    ASSERT_TRUE(pumpUntilDone(http, *r));
    EXPECT_FALSE(r->error().empty());
}

TEST(CurlHttpTest, AddressesOtherThanWebOnesAreRefusedWithoutATransfer) {
    CurlHttp http;
    // The last address carries a line break that would otherwise add a header line to the request.
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "", "http://", "https:///path",
                            "gopher://127.0.0.1/", "http://exa mple.com/", "http://example.com/\r\nX: y"}) {
        auto r = http.get(url);
        EXPECT_EQ(http.inFlight(), 0u) << url;
        // A refused address still gives a request object, so callers handle it like any other
        // failure; its error is read after a poll.
        http.poll();
        EXPECT_TRUE(r->done()) << url;
        EXPECT_NE(r->error().find("refused"), std::string::npos) << url;
    }
    EXPECT_TRUE(isWebUrl("HTTPS://example.com/slots/country-code.php"));
}

TEST(CurlHttpTest, AFastReplyIsNotHeldUpByAHangingOne) {
    HttpTestServer server;
    server.route("/hang", Route{Answer::Hang});
    server.reply("/ok", "fine");
    CurlHttp http;
    // The hanging request goes first, so a client that worked through its requests one by one
    // would not reach the second.
    auto slow = http.get(server.url("/hang"));
    auto fast = http.get(server.url("/ok"));
    ASSERT_TRUE(pumpUntilDone(http, *fast));
    EXPECT_EQ(fast->text(), "fine");
    EXPECT_FALSE(slow->done());
    EXPECT_EQ(http.inFlight(), 1u);
}

TEST(CurlHttpTest, CancelAllEndsTransfersInFlightAtOnce) {
    HttpTestServer server;
    server.route("/hang", Route{Answer::Hang});
    server.route("/trickle", Route{Answer::Trickle});
    CurlHttp http;
    auto a = http.get(server.url("/hang"));
    auto b = http.get(server.url("/trickle"));
    // Waits until both requests have reached the server, so that cancelAll() meets transfers truly
    // under way.
    ASSERT_TRUE(testing::pumpUntil(http, [&] { return server.totalHits() == 2; }));
    http.cancelAll();
    // Both are done without another poll, so a caller may drop the client straight after
    // cancelling.
    EXPECT_TRUE(a->done());
    EXPECT_TRUE(b->done());
    EXPECT_EQ(a->error(), "cancelled");
    EXPECT_EQ(b->error(), "cancelled");
    EXPECT_EQ(http.inFlight(), 0u);
}

TEST(CurlHttpTest, DestroyingTheClientMidTransferReturnsPromptly) {
    HttpTestServer server;
    server.route("/hang", Route{Answer::Hang});
    // Declared outside the client's scope: the request outlives the client and must then report
    // itself cancelled, or its holder would wait for ever.
    std::shared_ptr<HttpRequest> r;
    auto start = std::chrono::steady_clock::now();
    {
        CurlHttp http;
        r = http.get(server.url("/hang"));
        ASSERT_TRUE(testing::pumpUntil(http, [&] { return server.totalHits() == 1; }));
        // The clock restarts here so that only the destructor is timed, not the connecting before
        // it.
        start = std::chrono::steady_clock::now();
    }
    double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_TRUE(r->done());
    EXPECT_EQ(r->error(), "cancelled");
    EXPECT_LT(elapsed, 2.0) << "generous bound: a cancelled transfer is dropped, not awaited";
}

}  // namespace
}  // namespace velmor
