// Frame-time percentiles for benchmarks that time every iteration.
#pragma once

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velmor {

// Reports <prefix>p50_us and <prefix>p99_us of the timed iterations (microseconds).
inline void reportPercentiles(benchmark::State& state, std::vector<double>& micros, const std::string& prefix = "") {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters[prefix + "p50_us"] = micros[micros.size() / 2];
    state.counters[prefix + "p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The calling thread's processor time in microseconds: on a shared machine it leaves out the
// time the thread waited for a core, which wall time does not.
inline double threadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

}  // namespace velmor
