// velmor-sim bonus race: visits of the horse race played with the race's
// own rules and draws (bonus/race), reported as text or JSON.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim_bonus.h"

namespace velmor::sim {

struct RaceVisits {
    uint64_t visits = 0;
    uint64_t placeCounts[6] = {};   // by the backed horse's place 1..6
    uint64_t winsByColour[6] = {};  // first places by colour, whoever was backed
    uint64_t backedByColour[6] = {};
    double paySum = 0;
    double fifthPlacingSeconds = 0;  // summed: when the results board's wait begins
    double lastPlacingSeconds = 0;   // summed
    uint64_t unfinished = 0;         // visits whose backed horse was never placed (none expected)
};

// What a visit pays on average from the slot's hand-off (stake 1000): the
// backed horse is as likely to finish in any place (every horse's speed is
// drawn alike), so the mean of the places' pay.
double expectedRacePay();

// Plays the visits; false with `error` for a bad race file or option.
bool playRaceVisits(const Options& options, RaceVisits& out, std::string& racePath, std::string& error);
nlohmann::json raceJson(const Options& options, const RaceVisits& v, const std::string& racePath);
std::string raceText(const Options& options, const RaceVisits& v, const std::string& racePath);

// The command: prints the report; exit code 2 with one line for a bad race file.
int runBonusRace(const Options& options);

}  // namespace velmor::sim
