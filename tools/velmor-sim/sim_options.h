// velmor-sim's command line: a command and its options, checked in full
// before any work starts, so a mistake costs one line on standard error.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor::sim {

enum class Command { Run, Exact, Table, Bonus, Help };

struct Options {
    Command command = Command::Help;
    std::string machine;  // empty: the game's default machine
    uint64_t spins = 0;   // run: required; table: 0 means its default
    uint64_t seed = 1;
    int threads = 0;  // 0: every core
    int betIndex = 0;
    bool betGiven = false;
    int lines = 40;
    bool json = false;
    bool exactStream = false;
    bool gamePayout = false;
    std::string plot;
    std::optional<bool> progress;  // unset: shown when standard error is a terminal, unless --json goes to a pipe
    bool doublePay = false, triplePay = false, moreBonus = false, moreScatter = false;
    bool bonusOffer = true;
    int bonusItems = 0;
    // bonus: the game (its first argument) and the visits to play.
    std::string bonusGame;
    uint64_t visits = 0;
    uint64_t guesses = 0;  // doubleup: guesses to make
    std::string horse;     // race: the colour always backed; empty: a colour at random each visit
    int fps = 60;          // race: frames a second of the simulated frame loop
    std::string deck;      // memory, run, table: the memory game's deck file; empty: the game's own
    std::string setup;     // wheel, run, table: the wheel's setup file; empty: the shipped one
    // table: every machine of the machines folder, and the folder to write each one's numbers to.
    bool all = false;
    std::string docs;
};

struct Parsed {
    Options options;
    std::string error;  // one line; empty when the command line is good
};

Parsed parseOptions(const std::vector<std::string>& args);

extern const char* const kUsage;

}  // namespace velmor::sim
