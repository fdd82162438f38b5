// What velmor-sim prints: JSON for scripts, text for people, Markdown for
// the machine's published numbers.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "sim_options.h"
#include "sim_prizes.h"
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
    const PrizeSources& prizes;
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

// The whole game's RTP at every bet index, simulated at each: what the slot
// scene pays and what the scene games of the rotation pay at their mean
// prizes, each part's share beside it.
struct BetIndexRtp {
    int betIndex = 0;
    float lineBet = 0, totalBet = 0;
    GameStats stats;
};
std::vector<BetIndexRtp> rtpPerBetIndex(const MachineInfo& m, const Options& o, const PrizeSources& prizes,
                                        int threads);
// As a Markdown table.
std::string betIndexTable(const std::vector<BetIndexRtp>& rows);

// The Markdown pay table with its simulated whole-game figures. `path` is
// the machine file as the page names it.
bool parTable(const MachineInfo& m, const std::string& path, const Options& o, const PrizeSources& prizes, int threads,
              std::string& out, std::string& error, std::vector<BetIndexRtp>* rows = nullptr);

}  // namespace velmor::sim
