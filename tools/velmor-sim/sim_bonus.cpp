/*
 * Hands the bonus command to the runner of the named game and returns its exit code, or 2 with a
 * message for an unknown name.
 */
#include "sim_bonus.h"

#include <cstdio>

#include "sim_bonus_doubleup.h"

namespace velmor::sim {

int runBonus(const Options& o) {
    if (o.bonusGame == "race") return runBonusRace(o);
    if (o.bonusGame == "memory") return runMemoryBonus(o);
    if (o.bonusGame == "wheel") return runWheelBonus(o);
    if (o.bonusGame == "doubleup") return runDoubleUpBonus(o);
    std::fprintf(stderr, "velmor-sim: unknown bonus game '%s'\n", o.bonusGame.c_str());
    return 2;
}

}  // namespace velmor::sim
