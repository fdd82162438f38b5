// velmor-sim run as a slot maker would: options in, figures out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>

#include "slot/machine/machine.h"
#include "sim_process.h"

namespace velmor {
namespace {

using testing::ProcessRun;

// Runs the velmor-sim program with its run, exact and table commands and checks what it prints.
// Bad options and bad machine files come first, then the figures of a run: that they add up, stay
// the same for a seed on any thread count and move as they should under the boosts. The later
// tests cover the plot, compare the exact calculation with a simulated run and look for each part
// of the Markdown table. Most read JSON through the base class's json helper; the rest use run for
// the raw text and exit code.
class VelmorSim : public testing::SimProcessTest {};

struct BadArgs {
    const char* args;
    const char* says;  // a piece of the message
};

TEST_F(VelmorSim, BadArgumentsGiveOneLineAndExitTwo) {
    // Covers options that are missing, unknown, out of range or given to the wrong command. The
    // long row of nines is about 10^20, more than 64 bits can hold, and must be refused rather
    // than wrapped round to some other count.
    const BadArgs cases[] = {
        {"", "needs a command"},
        {"simulate --spins 10", "unknown command 'simulate'"},
        {"run", "run needs --spins"},
        {"run --spins 0", "--spins must be"},
        {"run --spins ten", "--spins must be"},
        {"run --spins 99999999999999999999", "--spins must be"},
        {"run --spins 10 --threads 0", "--threads must be"},
        {"run --spins 10 --lines 41", "--lines must be"},
        {"run --spins 10 --bet 7", "--bet 7 is past the ladder's top (maxBet 6)"},
        {"run --spins 10 --seed -1", "--seed must be"},
        {"run --spins 10 --bonus-items 4", "--bonus-items must be"},
        {"run --spins 10 --turbo", "unknown option '--turbo'"},
        {"run --spins", "--spins needs a value"},
        {"exact --spins 10", "exact does not take --spins"},
        {"table --double", "table does not take --double"},
        {"run --spins 10 --plot /no/such/folder/p.svg", "cannot write the plot to '/no/such/folder/p.svg'"},
    };
    for (const BadArgs& c : cases) {
        ProcessRun r = run(c.args);
        EXPECT_EQ(r.code, 2) << c.args;
        // This holds for the plot row too, so a path that can't be written must be reported before
        // any figures are printed.
        EXPECT_EQ(r.out, "") << c.args;
        // rfind with position 0 looks only at the start of the text, so this means "begins with".
        EXPECT_EQ(r.err.rfind("velmor-sim: ", 0), 0u) << c.args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.args << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << ": " << r.err;
    }
}

TEST_F(VelmorSim, BadMachineFilesGiveOneLineAndExitTwo) {
    // A good machine with two faults: a bet ladder too short and a bad frequency.
    std::ifstream in(defaultMachinePath());
    // The test edits the shipped machine instead of writing one out, so the two changes below are
    // its only faults.
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json m = nlohmann::json::parse(text.str());
    m["iconInfo"][0]["frequency"] = "Often";
    // The default ladder has 7 bets, for indexes 0 to 6. A top index of 9 needs 10 of them.
    m["maxBet"] = 9;
    write("two.json", m.dump());
    // The JSON breaks off after a key, so this file fails in parsing, before any field can be
    // checked.
    write("broken.json", "{ \"name\": ");

    struct Case {
        std::string file, says;
    };
    const Case cases[] = {
        {path("two.json"), "two.json:betAmounts: has 7 entries; maxBet 9 needs at least 10"},
        {path("broken.json"), "broken.json"},
        {path("missing.json"), "missing.json"},
    };
    // Each command is tried with each file, nine runs in all, so none of them can treat a bad
    // machine in its own way.
    for (const Case& c : cases)
        for (const char* command : {"run --spins 10", "exact", "table"}) {
            ProcessRun r = run(std::string(command) + " --machine " + c.file);
            EXPECT_EQ(r.code, 2) << command << " " << c.file;
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        }
    // The ladder is the fault named in the message, so the one counted here is the bad frequency.
    EXPECT_NE(run("exact --machine " + path("two.json")).err.find("(and 1 more fault)"), std::string::npos);
}

TEST_F(VelmorSim, RunReportsEveryFigureAndTheyAddUp) {
    nlohmann::json j = json("run --spins 200000 --threads 2 --seed 5 --bet 3 --lines 25");
    for (const char* key : {"spins",
                            "seconds",
                            "spinsPerSecond",
                            "threads",
                            "rtp",
                            "rtpLine",
                            "rtpFreeSpins",
                            "rtpPickBonus",
                            "hitFrequency",
                            "freeSpinTriggerRate",
                            "bonusTriggerRate",
                            "fiveOfKindRate",
                            "bigWinRate",
                            "maxWinMultiple",
                            "stdDev",
                            "rtpCI95",
                            "volatilityIndex90",
                            "pickBonusRate",
                            "externalGameRate",
                            "bonusOfferRate"})
        EXPECT_TRUE(j.contains(key)) << key;
    EXPECT_EQ(j["spins"], 200000);
    EXPECT_EQ(j["threads"], 2);
    EXPECT_EQ(j["lines"], 25);
    EXPECT_EQ(j["lineBet"], 10.0);
    // Bet index 3 is a line bet of 10, and 10 x 25 lines = 250.
    EXPECT_EQ(j["totalBet"], 250.0);
    const double rtp = j["rtp"];
    // The parts of rtp are line wins, free spins and the pick bonus. External games have no share
    // in it.
    EXPECT_NEAR(rtp, j["rtpLine"].get<double>() + j["rtpFreeSpins"].get<double>() + j["rtpPickBonus"].get<double>(),
                1e-9);
    // Wide bounds that catch a figure in the wrong unit, such as 95 for 0.95, without tying the
    // test to one machine's return.
    EXPECT_GT(rtp, 0.5);
    EXPECT_LT(rtp, 1.5);
    // The interval is the half-width 1.96 x stdDev / sqrt(spins), so stdDev has to be per paid
    // spin and in the same unit as rtp.
    EXPECT_NEAR(j["rtpCI95"].get<double>(), 1.96 * j["stdDev"].get<double>() / std::sqrt(200000.0), 1e-4);
    EXPECT_NEAR(j["volatilityIndex90"].get<double>(), 1.645 * j["stdDev"].get<double>(), 1e-3);
    for (const char* rate : {"hitFrequency", "freeSpinTriggerRate", "bonusTriggerRate", "fiveOfKindRate", "bigWinRate",
                             "pickBonusRate", "externalGameRate", "bonusOfferRate"}) {
        EXPECT_GE(j[rate].get<double>(), 0) << rate;
        EXPECT_LE(j[rate].get<double>(), 1) << rate;
    }
    // Every bonus game is the pick bonus or an external one.
    const double games = j["bonusTriggerRate"].get<double>() + j["bonusOfferRate"].get<double>();
    // The same games are counted in two ways, by how they started (triggered or offered) and by
    // which kind was played, and both sums must agree.
    EXPECT_NEAR(j["pickBonusRate"].get<double>() + j["externalGameRate"].get<double>(), games, 1e-12);

    // People get the same figures as a table.
    ProcessRun text = run("run --spins 200000 --threads 2 --seed 5 --bet 3 --lines 25");
    ASSERT_EQ(text.code, 0) << text.err;
    char want[32];
    std::snprintf(want, sizeof want, "%.2f %%", rtp * 100);
    // The padding after RTP is part of the match, so a new column width in the report means a
    // change here.
    EXPECT_NE(text.out.find(std::string("RTP                        ") + want), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("200,000 paid spins on the fast path, seed 5, 2 threads"), std::string::npos);
}

TEST_F(VelmorSim, ASeedGivesTheSameFiguresOnAnyThreadCount) {
    // Drops the fields that may differ between two equal runs: the timings and the thread count
    // itself. Everything left is compared as a whole.
    auto figures = [&](const std::string& args) {
        nlohmann::json j = json(args);
        for (const char* timing : {"seconds", "spinsPerSecond", "spinsPerSecondPerThread", "threads"}) j.erase(timing);
        return j;
    };
    // Three chunks of 65,536 spins, played by one, two or five threads.
    const nlohmann::json a = figures("run --spins 196608 --threads 3 --seed 11");
    EXPECT_EQ(a["chunks"], 3);
    EXPECT_EQ(figures("run --spins 196608 --threads 3 --seed 11"), a);
    EXPECT_EQ(figures("run --spins 196608 --threads 1 --seed 11"), a);
    EXPECT_EQ(figures("run --spins 196608 --threads 5 --seed 11"), a);
    // Guards against a seed that is ignored, which would pass all the checks above.
    EXPECT_NE(figures("run --spins 196608 --threads 3 --seed 12")["rtp"], a["rtp"]);
    // This mode is compared only with itself on 2 and 4 threads; nothing here says that its
    // figures equal those of the chunked run.
    EXPECT_EQ(figures("run --spins 196608 --threads 2 --seed 11 --exact-stream"),
              figures("run --spins 196608 --threads 4 --seed 11 --exact-stream"));
}

TEST_F(VelmorSim, BoostsChangeWhatTheyShould) {
    // No seed is given, so these tests rely on the default one being fixed. Both runs then play
    // the same spins, and the line wins can be compared to 1e-12 instead of within a sampling
    // error.
    const nlohmann::json plain = json("run --spins 100000 --threads 1 --no-offer");
    const nlohmann::json doubled = json("run --spins 100000 --threads 1 --no-offer --double");
    EXPECT_NEAR(doubled["rtpLine"].get<double>(), 2 * plain["rtpLine"].get<double>(), 1e-12);
    // The boost multiplies line wins and must leave the pick bonus as it was.
    EXPECT_EQ(doubled["rtpPickBonus"], plain["rtpPickBonus"]);
    // Triple payout holds double payout off, as the game does.
    const nlohmann::json both = json("run --spins 100000 --threads 1 --no-offer --double --triple");
    EXPECT_NEAR(both["rtpLine"].get<double>(), 3 * plain["rtpLine"].get<double>(), 1e-12);
    EXPECT_EQ(both["boosts"], nlohmann::json::array({"triple"}));
    const nlohmann::json scatter = json("run --spins 100000 --threads 1 --more-scatter");
    // More scatters change the spins themselves, so only a clear rise can be asked for, not an
    // exact factor.
    EXPECT_GT(scatter["freeSpinTriggerRate"].get<double>(), 1.5 * plain["freeSpinTriggerRate"].get<double>());
    EXPECT_EQ(plain["bonusOfferRate"], 0.0);
}

TEST_F(VelmorSim, PlotDrawsTheWinSizesAndTheConvergence) {
    ProcessRun r = run("run --spins 300000 --threads 2 --plot " + path("p.svg"));
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string svg = read("p.svg");
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
    EXPECT_NE(svg.find("<svg"), std::string::npos);
    EXPECT_NE(svg.find("</svg>"), std::string::npos);
    EXPECT_NE(svg.find("How big the wins are"), std::string::npos);
    EXPECT_NE(svg.find("How the RTP settled"), std::string::npos);
    // Histogram bars, and a convergence curve with a point per checkpoint.
    const std::regex bar("fill=\"#4b7bd0\"");
    // Bars are recognised by their fill colour, so a new colour in the plot has to be changed here
    // as well.
    EXPECT_GT(std::distance(std::sregex_iterator(svg.begin(), svg.end(), bar), std::sregex_iterator()), 20);
    const size_t curve = svg.find("<polyline");
    // Without this stop, a missing curve would make substr throw on a start of npos.
    ASSERT_NE(curve, std::string::npos);
    const std::string points = svg.substr(curve, svg.find("/>", curve) - curve);
    // Each point is written as an x,y pair, so counting the commas up to the end of the element
    // counts the points.
    EXPECT_GE(std::count(points.begin(), points.end(), ','), 200);
}

TEST_F(VelmorSim, ExactAgreesWithItsOwnRuns) {
    nlohmann::json j = json("exact --lines 20");
    EXPECT_EQ(j["lines"], 20);
    double sum = 0;
    // The runs listed must account for the whole line return, with nothing left out or counted
    // twice.
    for (const auto& run : j["runs"]) sum += run["rtp"].get<double>();
    EXPECT_NEAR(sum, j["rtpLine"].get<double>(), 1e-12);
    EXPECT_GT(j["rtpLine"].get<double>(), 0.3);
    EXPECT_GT(j["freeSpinTriggerRate"].get<double>(), 0);
    // A run of the same machine lands near it.
    nlohmann::json sim = json("run --spins 1000000 --lines 20 --threads 4");
    // Only the simulated figure has sampling error. Its 95% half-width over 1.96 is one standard
    // error, and the two results may differ by less than four.
    const double se = sim["rtpLineCI95"].get<double>() / 1.96;
    EXPECT_LT(std::abs(sim["rtpLine"].get<double>() - j["rtpLine"].get<double>()), 4 * se);
}

TEST_F(VelmorSim, TableIsMarkdownWithEveryPart) {
    ProcessRun r = run("table --spins 200000 --threads 2");
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part :
         {"# ", "## Reels", "## Pay table and odds of the base game (exact)", "## The whole game (simulated)",
          "## RTP per bet index", "## Boosts", "| **all line pays** |", "| **total** |"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    // One row per bet index of the ladder (0 to 6 on the default machine).
    for (int i = 0; i <= 6; ++i) EXPECT_NE(r.out.find("\n| " + std::to_string(i) + " | "), std::string::npos) << i;
    // A second run must give the same bytes, so the table can't contain timings or anything else
    // that changes between runs.
    EXPECT_EQ(run("table --spins 200000 --threads 2").out, r.out);
}

}  // namespace
}  // namespace velmor
