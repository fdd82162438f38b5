// velmor-sim bonus memory run as a slot maker would: the memory game's
// prize shares, its mean prize and the cards turned, beside their exact values.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "support/process_run.h"

namespace velmor {
namespace {

using testing::ProcessRun;

// The simulator in a folder of its own, as a slot maker runs it.
class MemorySim : public ::testing::Test {
protected:
    // The program runs inside the temporary folder, so tests can name the deck files they write
    // there by bare file name. The quotes in kSim keep a path with spaces in one piece.
    ProcessRun run(const std::string& args) { return testing::runProcess(kSim + args, dir_.path()); }
    // A failed run is reported with the program's own error text and yields an empty object, so
    // its output doesn't reach the JSON parser.
    nlohmann::json json(const std::string& args) {
        const ProcessRun r = run(args + " --json");
        EXPECT_EQ(r.code, 0) << r.err;
        return r.code == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::object();
    }

    const std::string kSim = std::string("'") + VELMOR_SIM_PATH + "' ";
    testing::TempDir dir_;
};

TEST_F(MemorySim, EveryPictureIsEquallyLikelyAndTheMeansMatchTheirExactValues) {
    const nlohmann::json j = json("bonus memory --visits 60000");
    EXPECT_EQ(j["game"], "memory");
    EXPECT_EQ(j["visits"], 60000);
    EXPECT_EQ(j["cards"], 18);
    const nlohmann::json& prizes = j["prizes"];
    ASSERT_EQ(prizes.size(), 6u);
    uint64_t total = 0;
    for (const auto& p : prizes) {
        // At 60000 visits a share of one sixth has a standard deviation of about 0.0015, so 0.01
        // leaves wide room for chance while still catching a skewed deal.
        EXPECT_NEAR(p["share"].get<double>(), 1.0 / 6, 0.01) << p["name"];
        total += p["visits"].get<uint64_t>();
    }
    EXPECT_EQ(total, 60000u) << "every visit ends with a prize";
    const double exactPrize = j["exactMeanPrize"];
    EXPECT_NEAR(j["meanPrize"].get<double>(), exactPrize, 0.02 * exactPrize);
    EXPECT_LE(exactPrize, 20000.0 / 6) << "no more on average than the horse race pays from its 1000 stake";
    EXPECT_NEAR(j["meanTurned"].get<double>(), j["exactMeanTurned"].get<double>(), 0.05);
    // Three turns need the first three cards to match, a chance of 6 in 816 on a fair deal, or
    // about 440 of these visits. Thirteen need two of each picture first, 729 in 18564 or about
    // 4%. Both ends are thus sure to show up in practice.
    EXPECT_EQ(j["fewestTurned"], 3);
    EXPECT_EQ(j["mostTurned"], 13);
    double exactShares = 0;
    // The exact shares must add up to the whole, which shows that no possible number of turns is
    // left out.
    for (const auto& t : j["turnedDistribution"]) exactShares += t["exactShare"].get<double>();
    EXPECT_NEAR(exactShares, 1, 1e-9);
}

TEST_F(MemorySim, TheSameSeedPlaysTheSameVisitsAndTheTextNamesTheFigures) {
    const ProcessRun a = run("bonus memory --visits 2000 --seed 9"), b = run("bonus memory --visits 2000 --seed 9");
    ASSERT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out, run("bonus memory --visits 2000 --seed 10").out);
    // The sampled mean is matched by its label only, while the exact mean is matched by its
    // digits, since it depends on the deck and not on the seed.
    for (const char* s : {"memory game: 2000 visits, seed 9", "6 pictures, 18 cards", "Crown",
                          "mean prize: ", "(exact 2916.67", "cards turned: mean "})
        EXPECT_NE(a.out.find(s), std::string::npos) << s << "\n" << a.out;
}

TEST_F(MemorySim, ADeckOfItsOwnIsPlayedAndABrokenOneIsNamed) {
    // Two pictures give 2 * 3 = 6 cards, a mean prize of (100 + 300) / 2 = 200 and at most 2 * 2 +
    // 1 = 5 turns.
    dir_.write("two.json", R"({"pictures": [{"name": "A", "glyph": "a", "color": "#101010", "value": 100},
                                            {"name": "B", "glyph": "b", "color": "#202020", "value": 300}]})");
    const nlohmann::json j = json("bonus memory --visits 4000 --deck two.json");
    EXPECT_EQ(j["cards"], 6);
    EXPECT_DOUBLE_EQ(j["exactMeanPrize"].get<double>(), 200);
    EXPECT_EQ(j["mostTurned"], 5);
    dir_.write("bad.json", R"({"pictures": [{"name": "A", "glyph": "a", "color": "#101010", "value": -4}]})");
    // The whole error text is compared, so the file must be named just as it was given on the
    // command line.
    const ProcessRun r = run("bonus memory --visits 10 --deck bad.json");
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err,
              "velmor-sim: bad.json:pictures[0].value: must be a whole number of coins from 1 to 1000000, not -4\n");
}

TEST_F(MemorySim, BadArgumentsGiveOneLineAndExitTwo) {
    // Pairs of arguments and a piece of the expected message. In the second, an option right after
    // the command must not be taken for the game's name.
    const std::pair<const char*, const char*> cases[] = {
        {"bonus", "bonus needs the game's name first"},
        {"bonus --visits 10", "bonus needs the game's name first"},
        {"bonus poker --visits 10", "unknown bonus game 'poker'"},
        {"bonus memory", "bonus memory needs --visits N"},
        {"bonus memory --visits 0", "--visits must be a whole number from 1"},
        {"bonus memory --visits lots", "--visits must be"},
        {"bonus memory --visits 10 --spins 5", "bonus memory does not take --spins"},
        {"bonus memory --visits 10 --seed x", "--seed must be"},
        {"bonus memory --visits 10 --deck", "--deck needs a value"},
        {"bonus memory --visits 10 --deck none.json", "none.json: no such file"},
    };
    for (const auto& [args, says] : cases) {
        const ProcessRun r = run(args);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_NE(r.err.find(says), std::string::npos) << args << ": " << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": one line";
    }
}

}  // namespace
}  // namespace velmor
