#include "sim_bonus.h"

#include <cstdio>

namespace velmor::sim {

int runBonus(const Options& o) {
    if (o.bonusGame == "race") return runBonusRace(o);
    if (o.bonusGame == "memory") return runMemoryBonus(o);
    if (o.bonusGame == "wheel") return runWheelBonus(o);
    std::fprintf(stderr, "velmor-sim: unknown bonus game '%s'\n", o.bonusGame.c_str());
    return 2;
}

}  // namespace velmor::sim
