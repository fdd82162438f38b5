#include "sim_run.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor::sim {

namespace {

using Clock = std::chrono::steady_clock;

void drawBar(uint64_t done, uint64_t total, double seconds) {
    constexpr int kWidth = 30;
    const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1;
    const int filled = static_cast<int>(share * kWidth);
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = 0;
    const double left = share > 0 ? seconds * (1 - share) / share : 0;
    std::fprintf(stderr, "\r[%s] %5.1f %%  %llu of %llu spins  %.0f s left ", bar, share * 100,
                 static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), left);
    std::fflush(stderr);
}

}  // namespace

Random streamFor(uint64_t seed, int thread) {
    Random r(seed);
    for (int i = 0; i < thread; ++i) r.jump();
    return r;
}

RunResult runGame(const GameMath& math, const RunSetup& setup) {
    const int threads = setup.threads < 1 ? 1 : setup.threads;
    std::vector<GameStats> parts(static_cast<size_t>(threads));
    std::atomic<uint64_t> done{0};
    std::atomic<int> running{threads};
    std::mutex mutex;
    std::condition_variable finished;

    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        const uint64_t share = setup.spins / threads + (static_cast<uint64_t>(t) < setup.spins % threads ? 1 : 0);
        workers.emplace_back([&, t, share] {
            Random random = streamFor(setup.seed, t);
            math.play(share, random, parts[static_cast<size_t>(t)], &done);
            if (running.fetch_sub(1) == 1) {
                std::lock_guard lock(mutex);
                finished.notify_all();
            }
        });
    }
    bool barShown = false;
    {
        std::unique_lock lock(mutex);
        while (running.load() > 0) {
            finished.wait_for(lock, std::chrono::milliseconds(200));
            const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
            if (setup.progress && seconds > 1 && running.load() > 0) {
                drawBar(done.load(), setup.spins, seconds);
                barShown = true;
            }
        }
    }
    for (std::thread& w : workers) w.join();
    RunResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (barShown) {
        drawBar(setup.spins, setup.spins, result.seconds);
        std::fputc('\n', stderr);
    }
    for (const GameStats& p : parts) result.stats.merge(p);
    return result;
}

}  // namespace velmor::sim
