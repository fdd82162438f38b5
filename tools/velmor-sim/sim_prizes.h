// What each scene game of the bonus rotation pays a visit on average, worked
// out by the same code as `velmor-sim bonus` from the games' own rules and
// the content the game ships (or the files named on the command line): the
// wheel from its setup, the memory game from its pictures' values, the horse
// race from its pay table, the dice table at nothing (it hands no coins back).
// None of them follows the stake.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim_options.h"
#include "slot/machine/game_math.h"

namespace velmor::sim {

struct PrizeSources {
    ScenePrizes prizes;
    std::string wheelSetup, memoryDeck, race;  // where each came from
    bool wheelPaidTurns = false;               // the setup offers paid turns: valued at one turn a visit
};

// False with one line in `error` for a missing or bad setup or deck file.
bool scenePrizes(const Options& o, PrizeSources& out, std::string& error);

nlohmann::ordered_json prizesJson(const PrizeSources& p);

}  // namespace velmor::sim
