// Plays a run on several threads. The run is cut into chunks of spins fixed
// by the run's length alone; chunk c draws from the seed's stream advanced
// by c jumps (2^128 draws each), so no two chunks' draws overlap, and the
// threads take chunks as they come free. Chunk results are merged in chunk
// order, so a seed gives the same figures whatever the thread count, and a
// slow processor never holds the others up.
#pragma once

#include <cstdint>
#include <string>

#include "slot/machine/game_math.h"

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
    uint64_t chunks = 0;
};

// Spins per chunk for a run of `spins`: at least 65,536 (each chunk starts
// a fresh table), at most 1,024 chunks.
uint64_t chunkSpins(uint64_t spins);

RunResult runGame(const GameMath& math, const RunSetup& setup);

// 12345678 as "12,345,678", for counts of spins.
std::string grouped(uint64_t n);

}  // namespace velmor::sim
