// Plays a run on several threads: thread t draws from the seed's stream
// advanced by t jumps (2^128 draws each), so the streams never overlap, and
// the threads' sums are merged in thread order. A seed and a thread count
// therefore always give the same figures.
#pragma once

#include <cstdint>

#include "slot/game_math.h"

namespace velmor::sim {

struct RunSetup {
    uint64_t spins = 0;
    uint64_t seed = 1;
    int threads = 1;
    bool progress = false;  // a bar on standard error once the run has taken a second
};

struct RunResult {
    GameStats stats;
    double seconds = 0;  // wall time of the play itself
};

// The stream of thread t for a seed.
Random streamFor(uint64_t seed, int thread);

RunResult runGame(const GameMath& math, const RunSetup& setup);

}  // namespace velmor::sim
