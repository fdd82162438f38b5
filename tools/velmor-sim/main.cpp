// velmor-sim: a slot maker's measure of a machine file: its return to
// player and volatility by simulation (run), its base game worked out
// exactly (exact), and its pay table with the odds of every run (table);
// and a bonus game's prizes over many visits (bonus). Everything is
// computed with the game's own rules and draws.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "sim_bonus.h"
#include "sim_options.h"
#include "sim_prizes.h"
#include "sim_report.h"
#include "sim_run.h"
#include "slot/machine/machine.h"

namespace {

using namespace velmor;
using namespace velmor::sim;

[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "velmor-sim: %s\n", message.c_str());
    std::exit(2);
}

MachineInfo load(const Options& o, std::string& path) {
    path = o.machine.empty() ? defaultMachinePath() : o.machine;
    MachineLoad load = loadMachine(path);
    if (!load.ok()) {
        // One line: the first fault, and how many more velmor-eval would list.
        std::string first = load.errors.empty() ? path + ": not a machine file" : load.errors.front();
        if (load.errors.size() > 1)
            first += " (and " + std::to_string(load.errors.size() - 1) + " more " +
                     (load.errors.size() == 2 ? "fault" : "faults") + ")";
        fail(first);
    }
    return *load.machine;
}

GameOptions gameOptions(const Options& o) {
    GameOptions g;
    g.lineCount = o.lines;
    g.betIndex = o.betIndex;
    // The game holds double payout off while triple payout runs.
    g.tripleWinPayout = o.triplePay;
    g.doubleWinPayout = o.doublePay && !o.triplePay;
    g.moreBonus = o.moreBonus;
    g.moreScatter = o.moreScatter;
    g.exactStream = o.exactStream;
    g.gamePayout = o.gamePayout;
    g.bonusOffer = o.bonusOffer;
    g.bonusItems = o.bonusItems;
    return g;
}

int threadsFor(const Options& o) {
    if (o.threads > 0) return o.threads;
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

void checkBet(const Options& o, const MachineInfo& m) {
    if (o.betIndex > m.maxBet)
        fail("--bet " + std::to_string(o.betIndex) + " is past the ladder's top (maxBet " + std::to_string(m.maxBet) +
             ")");
}

int run(const Options& o) {
    std::string path;
    const MachineInfo m = load(o, path);
    checkBet(o, m);
    // Open the picture's file first: a bad path should not cost the run.
    std::ofstream plot;
    if (!o.plot.empty()) {
        plot.open(o.plot, std::ios::binary | std::ios::trunc);
        if (!plot) fail("cannot write the plot to '" + o.plot + "'");
    }
    PrizeSources prizes;
    std::string error;
    if (!scenePrizes(o, prizes, error)) fail(error);
    GameOptions g = gameOptions(o);
    g.scenePrizes = prizes.prizes;
    const GameMath math(m, g);
    RunSetup setup;
    setup.spins = o.spins;
    setup.seed = o.seed;
    setup.threads = threadsFor(o);
    setup.progress = o.progress.value_or(::isatty(2) && !(o.json && !::isatty(1)));
    const RunResult result = runGame(math, setup);

    RunReport report{m, path, o, g, math, result, setup.threads, prizes};
    if (o.json)
        std::cout << runJson(report).dump(2) << '\n';
    else
        std::cout << runText(report);
    if (plot.is_open()) {
        plot << runPlot(report);
        plot.close();
        if (!plot) fail("cannot write the plot to '" + o.plot + "'");
    }
    return 0;
}

int exact(const Options& o) {
    std::string path;
    const MachineInfo m = load(o, path);
    ExactReport report;
    std::string error;
    if (!exactOdds(m, gameOptions(o), report, error)) fail(error);
    report.path = path;
    if (o.json)
        std::cout << exactJson(report).dump(2) << '\n';
    else
        std::cout << exactText(report);
    return 0;
}

// A file as a page names it: from the working folder when it lies below it,
// so a page generated in the project reads the same on every machine.
std::string shownPath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path rel = std::filesystem::relative(path, ec);
    if (ec || rel.empty() || *rel.begin() == "..") return std::filesystem::path(path).filename().string();
    return rel.generic_string();
}

// The machine files of the machines folder, in name order.
std::vector<std::string> machineFiles() {
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(machinesDirectory(), ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path().string());
    if (ec) fail("cannot read the machines folder '" + machinesDirectory() + "': " + ec.message());
    std::sort(files.begin(), files.end());
    return files;
}

int table(const Options& o) {
    PrizeSources prizes;
    std::string error;
    if (!scenePrizes(o, prizes, error)) fail(error);
    prizes.wheelSetup = shownPath(prizes.wheelSetup);
    prizes.memoryDeck = shownPath(prizes.memoryDeck);
    if (!o.docs.empty() && !std::filesystem::is_directory(o.docs)) fail("--docs " + o.docs + " is not a folder");
    std::vector<std::string> paths;
    if (o.all) {
        paths = machineFiles();
        if (paths.empty()) fail("no machine files in '" + machinesDirectory() + "'");
    } else {
        paths.push_back(o.machine.empty() ? defaultMachinePath() : o.machine);
    }
    // Every machine is checked before the first is measured: a bad one costs no time.
    std::vector<MachineInfo> machines;
    for (const std::string& path : paths) {
        Options one = o;
        one.machine = path;
        std::string ignored;
        machines.push_back(load(one, ignored));
    }
    const int threads = threadsFor(o);
    for (size_t i = 0; i < paths.size(); ++i) {
        std::string text;
        std::vector<BetIndexRtp> rows;
        if (!parTable(machines[i], shownPath(paths[i]), o, prizes, threads, text, error, &rows)) fail(error);
        if (!o.docs.empty()) {
            const std::string stem = std::filesystem::path(paths[i]).stem().string();
            const std::string out = (std::filesystem::path(o.docs) / ("machine-" + stem + ".md")).string();
            std::ofstream file(out, std::ios::binary | std::ios::trunc);
            file << text;
            file.close();
            if (!file) fail("cannot write '" + out + "'");
        }
        if (o.all) {
            // The economy of each machine, one after another.
            const MachineInfo& m = machines[i];
            std::cout << "## " << m.title() << " (" << shownPath(paths[i])
                      << ")\n\n"
                      << betIndexTable(rows) << "\n";
        } else if (o.docs.empty()) {
            std::cout << text;
        }
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    Parsed p = parseOptions(args);
    if (!p.error.empty()) fail(p.error);
    switch (p.options.command) {
        case Command::Help:
            std::fputs(kUsage, stdout);
            return 0;
        case Command::Run:
            return run(p.options);
        case Command::Exact:
            return exact(p.options);
        case Command::Table:
            return table(p.options);
        case Command::Bonus:
            return runBonus(p.options);
    }
    return 0;
}
