// The median and 99th percentile of per-iteration times, as counters.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace velmor {

inline void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

}  // namespace velmor
