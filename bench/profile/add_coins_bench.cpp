// Cost of crediting coins through the profile when every credit is written
// through to the SQLite store, and of the save made on pause and quit.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "backend/store/sqlite_preferences.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"

namespace {

using namespace velmor;

// Times crediting coins and saving the profile against a SQLite file in a temporary folder.
// Fixture sets up folder, store and profile in that order, since each needs the one before. Each
// benchmark builds its own Fixture, clocks single calls and passes the times to reportPercentiles.
class Fixture {
public:
    Fixture() {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-bench-XXXXXX").string();
        dir_ = mkdtemp(pattern.data()) ? pattern : std::string();
        store_ = std::make_unique<SqlitePreferences>(dir_ + "/prefs.sqlite3");
        engine_.setPreferences(store_.get());
        profile_ = ensureProfile(engine_);
    }
    ~Fixture() {
        // The engine must let go of the store before it is destroyed, because engine_ itself lives
        // until after this body. The store goes before its folder is deleted.
        engine_.setPreferences(nullptr);
        profile_ = nullptr;
        store_.reset();
        // With an error code remove_all reports failure without throwing, which would end the
        // program from a destructor.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    UserData& profile() { return *profile_; }

private:
    std::string dir_;
    std::unique_ptr<SqlitePreferences> store_;
    Engine engine_;
    UserData* profile_ = nullptr;
};

// Per-call times, so the median and the slow tail are both visible.
void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    // With no timings, size() - 1 would wrap around and back() would have no element.
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    // Truncates q times the count to an index: of 10 timings, 0.5 gives index 5 and 0.99 gives 9.
    auto at = [&](double q) { return micros[std::min(micros.size() - 1, static_cast<size_t>(q * micros.size()))]; };
    state.counters["median_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.back();
}

void BM_AddCoinsWriteThrough(benchmark::State& state) {
    Fixture f;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        f.profile().AddCoins(5, false, 1);
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    reportPercentiles(state, micros);
}
BENCHMARK(BM_AddCoinsWriteThrough)->Unit(benchmark::kMicrosecond);

void BM_SavePrefsWithCheckpoint(benchmark::State& state) {
    Fixture f;
    std::vector<double> micros;
    for (auto _ : state) {
        // Changed before the clock starts, so successive saves do not carry the same balance.
        f.profile().coins += 1;
        auto t0 = std::chrono::steady_clock::now();
        f.profile().SavePrefs();
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    reportPercentiles(state, micros);
}
BENCHMARK(BM_SavePrefsWithCheckpoint)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
