// velmor-sim bonus <game>: a bonus game's visits played with the game's own
// rules and draws, no window. Each game's runner lives in its own file.
#pragma once

#include <string>

#include "bonus/memory/memory_deck.h"
#include "sim_options.h"

namespace velmor::sim {

// Runs the game named by o.bonusGame (the command line checked the name); the process's exit code.
int runBonus(const Options& o);

int runBonusRace(const Options& o);
int runMemoryBonus(const Options& o);
int runWheelBonus(const Options& o);

// Reads a memory deck file (empty: the game's own) into `deck`; false with
// one line in `error` for a bad file. The deck's mean value is what a visit
// pays on average: every picture is as likely to come up three times first.
bool readMemoryDeck(const std::string& path, Memory::MemoryDeck& deck, std::string& error);

}  // namespace velmor::sim
