// velmor-sim bonus wheel: the wheel of fortune's turns played as numbers.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bonus/wheel/wheel_setup.h"
#include "chi_square.h"
#include "sim_options.h"

namespace velmor::sim {

struct WheelRun {
    uint64_t turns = 0;
    std::vector<uint64_t> slices;  // landings per slice
    double meanReward = 0;         // coins per turn
    double rewardSd = 0;
    double halfInterval = 0;       // of the mean, 95 %
    double expectedReward = 0;     // the setup's own mean: every slice equally likely
    ChiSquare fit;
};

// The coins a turn pays on average: every slice is equally likely and only
// coin rewards pay.
double expectedWheelReward(const Quillon::SpinWheelSetup& setup);

// Reads a setup file (empty: the shipped one) into `setup`; false with one
// line in `error` for a missing or bad file.
bool readWheelSetup(const std::string& path, Quillon::SpinWheelSetup& setup, std::string& error);

// Plays `turns` turns with the game's draw and reward rules on one random stream.
WheelRun runWheel(const Quillon::SpinWheelSetup& setup, uint64_t turns, uint64_t seed);

nlohmann::ordered_json wheelJson(const WheelRun& run, const Quillon::SpinWheelSetup& setup, const std::string& path,
                                 uint64_t seed);
std::string wheelText(const WheelRun& run, const Quillon::SpinWheelSetup& setup, const std::string& path,
                      uint64_t seed);

// The command: reads the setup (a bad one is one line and exit code 2) and prints the figures.
int runWheelBonus(const Options& o);

}  // namespace velmor::sim
