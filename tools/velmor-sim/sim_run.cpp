/*
 * Splits a run's spins among worker threads and folds their partial figures into one result.
 * runGame lays out every random stream and result slot before a thread starts; workers then claim
 * chunk indexes from an atomic counter and write to their own slots, so play needs no lock.
 * Meanwhile the calling thread waits on a condition variable, redraws the bar, then joins the
 * workers and merges.
 */
#include "sim_run.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmor::sim {

namespace {

using Clock = std::chrono::steady_clock;

void drawBar(uint64_t done, uint64_t total, double seconds) {
    constexpr int kWidth = 30;
    const double share = total ? static_cast<double>(done) / static_cast<double>(total) : 1;
    const int filled = static_cast<int>(share * kWidth);
    std::string bar(kWidth, '.');
    for (int i = 0; i < filled && i < kWidth; ++i) bar[i] = '#';
    if (done >= total) {
        std::fprintf(stderr, "\r[%s] %5.1f %%  %s spins in %.1f s\033[K\n", bar.c_str(), 100.0, grouped(total).c_str(),
                     seconds);
    } else {
        // Assumes the pace so far holds: a quarter done after 10 s gives 10 * 0.75 / 0.25 = 30 s
        // left.
        const double left = share > 0 ? seconds * (1 - share) / share : 0;
        std::fprintf(stderr, "\r[%s] %5.1f %%  %s of %s spins, %.0f s left\033[K", bar.c_str(), share * 100,
                     grouped(done).c_str(), grouped(total).c_str(), left);
    }
    std::fflush(stderr);
}

}  // namespace

// The division rounds up to keep the chunk limit. 100,000,000 spins give chunks of 97,657; up to
// 67,108,864 spins the least size applies.
uint64_t chunkSpins(uint64_t spins) {
    constexpr uint64_t kLeast = 65536, kMostChunks = 1024;
    return std::max(kLeast, (spins + kMostChunks - 1) / kMostChunks);
}

RunResult runGame(const GameMath& math, const RunSetup& setup) {
    const int threads = setup.threads < 1 ? 1 : setup.threads;
    const uint64_t size = chunkSpins(setup.spins);
    const uint64_t chunks = (setup.spins + size - 1) / size;
    // Every chunk's stream, one jump after the other; chunk 0 draws from the
    // seed's own stream, as the game does.
    std::vector<Random> streams;
    streams.reserve(chunks);
    for (Random r(setup.seed); streams.size() < chunks; r.jump()) streams.push_back(r);
    std::vector<GameStats> parts(chunks);
    std::atomic<uint64_t> done{0}, next{0};
    std::atomic<int> running{threads};
    std::mutex mutex;
    std::condition_variable finished;

    const auto start = Clock::now();
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (uint64_t c; (c = next.fetch_add(1)) < chunks;) {
                // The last chunk takes the remainder: 100,000 spins split into 65,536 and 34,464.
                const uint64_t share = std::min(size, setup.spins - c * size);
                // A copy: neighbouring streams share cache lines, and a draw writes its stream.
                Random random = streams[c];
                math.play(share, random, parts[c], &done);
            }
            // The last worker takes the mutex before notifying, so the signal cannot fall between
            // the waiter's check of running and its wait.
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
    // Joining makes the workers' writes to parts visible here, so the merge must come after it.
    for (std::thread& w : workers) w.join();
    RunResult result;
    result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    result.chunks = chunks;
    if (barShown) drawBar(setup.spins, setup.spins, result.seconds);
    for (const GameStats& p : parts) result.stats.merge(p);
    return result;
}

std::string grouped(uint64_t n) {
    std::string s = std::to_string(n), out;
    for (size_t i = 0; i < s.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three; the test on i prevents a
        // leading one.
        if (i > 0 && (s.size() - i) % 3 == 0) out += ',';
        out += s[i];
    }
    return out;
}

}  // namespace velmor::sim
