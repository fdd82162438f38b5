// What velmor-sim prints: JSON for scripts, text for people, Markdown for
// the machine's published numbers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim_options.h"
#include "sim_run.h"
#include "slot/machine/game_math.h"
#include "slot/machine/line_odds.h"
#include "slot/machine/machine.h"

namespace velmor::sim {

struct RunReport {
    const MachineInfo& machine;
    std::string path;
    const Options& options;
    const GameOptions& game;
    const GameMath& math;
    const RunResult& result;
    int threads = 1;
};

nlohmann::ordered_json runJson(const RunReport& r);
std::string runText(const RunReport& r);
std::string runPlot(const RunReport& r);

struct ExactReport {
    std::string machine, path;
    int lines = 0;
    std::vector<IconInfo> icons;  // boosts applied
    LineOdds odds;
    double seconds = 0;
};

// False with `error` set when the machine is too big to work out.
bool exactOdds(const MachineInfo& m, const GameOptions& g, ExactReport& out, std::string& error);
nlohmann::ordered_json exactJson(const ExactReport& r);
std::string exactText(const ExactReport& r);

// The Markdown pay table with its simulated whole-game figures.
bool parTable(const MachineInfo& m, const std::string& path, const Options& o, int threads, std::string& out,
              std::string& error);

}  // namespace velmor::sim
