// velmor-sim bonus <game>: a bonus game's visits played with the game's own
// rules and draws, no window. Each game's runner lives in its own file.
#pragma once

#include "sim_options.h"

namespace velmor::sim {

// Runs the game named by o.bonusGame (the command line checked the name); the process's exit code.
int runBonus(const Options& o);

int runBonusRace(const Options& o);
int runMemoryBonus(const Options& o);
int runWheelBonus(const Options& o);

}  // namespace velmor::sim
