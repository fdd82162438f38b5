// The whole race as numbers, frame by frame in the order the scene runs:
// the press that starts it, the horses' set-up on the next frame (each
// draws its first speed and wait, in the horses' order), then every frame
// the controller's placing walk, each horse's run, and the speed redraws
// whose waits are over. With the same random source, frame time and start
// time it places the horses exactly as the scene does; the simulator
// plays visits with it.
#pragma once

#include <array>
#include <cstdint>

#include "bonus/race/horse_run.h"
#include "bonus/race/race_definition.h"

namespace velmor {
class Random;
}

namespace velmor::race {

struct RaceOutcome {
    std::array<int32_t, kHorseCount> place{};      // by colour index; kUnplaced if the race was cut short
    std::array<double, kHorseCount> finishTime{};  // seconds after the press at which each was placed
    bool complete = false;                         // every horse placed
    uint64_t frames = 0;
};

// Runs from the press (at engine time `pressTime`) until every horse is
// placed or `maxSeconds` pass.
RaceOutcome runRace(const RaceDefinition& race, Random& random, float frameTime, double pressTime = 0,
                    double maxSeconds = 600);

}  // namespace velmor::race
