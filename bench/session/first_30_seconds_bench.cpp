// The first 30 seconds of a new player's game (data/demo/first-30-seconds.txt:
// the consent screen, the loading bar, spins with a big win, the paytable, a
// panel, the horse race entered and left, the pick bonus), played headless
// in this process as `velmor --headless --seed 36 --script ...` plays it, on
// the software renderer. Reported: the work of every frame after the first
// (p50, p99, max and how many took longer than a 60-Hz frame: none may), the
// start to the first frame, and the memory the process held at most.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/run_stats.h"
#include "app/velmor_main.h"
#include "backend/sdl/game_loop.h"
#include "platform/log.h"

namespace velmor {
namespace {

void BM_FirstThirtySeconds(benchmark::State& state) {
    const LogLevel level = log::level();
    log::setLevel(LogLevel::Warning);
    LoopReport report;
    for (auto _ : state) {
        // A new player each time: the consent screen, then the loading bar.
        std::string pattern = (std::filesystem::temp_directory_path() / "velmor-bench-XXXXXX").string();
        char* folder = mkdtemp(pattern.data());
        if (!folder) {
            state.SkipWithError("cannot make a data folder");
            break;
        }
        const int code =
            runVelmor({"--headless", "--seed", "36", "--data-dir", folder, "--script", VELMOR_DEMO_SCRIPT}, nullptr, &report);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        if (code != 0) {
            state.SkipWithError("the run failed");
            break;
        }
    }
    log::setLevel(level);
    const FrameWork& w = report.frameWork;
    state.counters["frames"] = static_cast<double>(w.frames());
    state.counters["work_p50_ms"] = w.quantile(0.5) * 1000;
    state.counters["work_p99_ms"] = w.quantile(0.99) * 1000;
    state.counters["work_max_ms"] = w.maxSeconds() * 1000;
    state.counters["frames_over_16_7_ms"] = static_cast<double>(w.overBudget());
    state.counters["first_frame_ms"] = report.firstFrameSeconds * 1000;
    state.counters["peak_rss_mb"] = static_cast<double>(peakMemoryBytes()) / (1 << 20);
    state.counters["art_peak_mb"] = static_cast<double>(report.art.peakBytes) / (1 << 20);
}
// Each run is the whole 30 seconds of play, as fast as the machine draws them.
BENCHMARK(BM_FirstThirtySeconds)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
