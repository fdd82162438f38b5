// Frame-time percentiles for benchmarks that time every iteration.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace velmor {

// Reports p50_us and p99_us of the timed iterations (microseconds).
inline void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

}  // namespace velmor
