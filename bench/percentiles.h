// Frame-time percentiles for benchmarks that time every iteration themselves.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace velmor {

// p50 and p99 of the timings (microseconds), and the least of them: what a busy machine still allowed.
inline void reportFramePercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["min_us"] = micros.front();
}

}  // namespace velmor
