// Costs of the web layer: one GET over loopback through the per-frame poll,
// one poll with transfers waiting, and reading the two server replies.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "ads/server_replies.h"
#include "backend/net/curl_http.h"
#include "support/http_test_server.h"

namespace velmor {
namespace {

using testing::Answer;
using testing::HttpTestServer;
using testing::Route;

void BM_LoopbackGet(benchmark::State& state) {
    HttpTestServer server;
    server.reply("/slots/sourceads.php", "ad|2|2|3|2|net|2|AlphaAds|BetaMedia");
    CurlHttp http;
    for (auto _ : state) {
        auto r = http.get(server.url("/slots/sourceads.php?bundle=com.velmorgames.slots"));
        while (!r->done()) http.poll();
        if (!r->error().empty()) state.SkipWithError(r->error().c_str());
    }
}
BENCHMARK(BM_LoopbackGet)->Unit(benchmark::kMicrosecond)->UseRealTime();

// What a frame pays for the network while two transfers hang.
void BM_PollWhileWaiting(benchmark::State& state) {
    HttpTestServer server;
    server.route("/hang", Route{Answer::Hang});
    CurlHttp http;
    auto a = http.get(server.url("/hang"));
    auto b = http.get(server.url("/hang"));
    while (server.totalHits() < 2) {
        http.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto _ : state) http.poll();
    http.cancelAll();
}
BENCHMARK(BM_PollWhileWaiting)->Unit(benchmark::kMicrosecond);

void BM_ParseAdReply(benchmark::State& state) {
    const std::string reply =
        "ad|2|2|3|2|net|3|AlphaAds|BetaMedia|GammaNet|keyFromServer|yes|admobAppId|app|admobBanner|b|admobInterstitial|"
        "i";
    for (auto _ : state) benchmark::DoNotOptimize(parseAdReply(reply));
}
BENCHMARK(BM_ParseAdReply);

void BM_CountryReply(benchmark::State& state) {
    const std::string reply = "EU|1|DE";
    for (auto _ : state) benchmark::DoNotOptimize(consentRequired(splitReply(reply)));
}
BENCHMARK(BM_CountryReply);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
