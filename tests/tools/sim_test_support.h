// Shared by the simulator's tests: the default machine and runs on threads.
#pragma once

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "slot/machine/game_math.h"
#include "slot/machine/machine.h"
#include "slot/machine/strip_builder.h"

namespace velmor {

// Gives tests one machine, loaded on first use and kept for the process, with the reel shapes and
// strip rules read from it. playOn splits a run across workers that share one const GameMath,
// while each has its own random stream and result slot.
inline const MachineInfo& defaultMachine() {
    static const MachineInfo m = [] {
        MachineLoad load = loadMachine(defaultMachinePath());
        EXPECT_TRUE(load.ok()) << load.report();
        return *load.machine;
    }();
    return m;
}

inline StripShape shapeOf(const MachineInfo& m) {
    return {m.iconsPerReel, m.iconsPerReelDifference};
}

inline StripRules stripsOf(const MachineInfo& m) {
    return StripRules::from(m.iconInfo, m.wildIconID());
}

// Plays `spins` paid spins on `threads` streams of `seed` and merges them.
inline GameStats playOn(const MachineInfo& m, const GameOptions& options, uint64_t spins, uint64_t seed,
                        int threads = 4) {
    const GameMath math(m, options);
    std::vector<GameStats> parts(static_cast<size_t>(threads));
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            Random random(seed);
            // Worker t starts t jumps along the seed's sequence, so the figures depend on the
            // thread count as well as on the seed.
            for (int j = 0; j < t; ++j) random.jump();
            math.play(spins / threads, random, parts[static_cast<size_t>(t)]);
        });
    for (std::thread& w : workers) w.join();
    GameStats all;
    // Merged in index order after every join, so it doesn't matter which worker finished first.
    for (const GameStats& p : parts) all.merge(p);
    return all;
}

}  // namespace velmor
