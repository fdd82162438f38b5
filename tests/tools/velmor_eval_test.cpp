// velmor-eval run as a player of the tool would: faces in, JSON out.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/random.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "support/process_run.h"

namespace velmor {
namespace {

using testing::ProcessRun;

// Starts the velmor-eval program as a child process and checks its exit code, its JSON output and
// its error text. Each test passes options and a text of faces to run, which saves the faces in
// the fixture's temporary folder and feeds them to the tool from there. Correct answers are
// compared with the machine file or with the payout library called in the test itself, and
// refusals with the message and exit code 2.
class VelmorEval : public ::testing::Test {
protected:
    // The program path is quoted for the shell but args is not, so options split at spaces. Each
    // call writes in.txt again.
    ProcessRun run(const std::string& args, const std::string& input) {
        return testing::runProcess(std::string("'") + VELMOR_EVAL_PATH + "' " + args, dir_.path(),
                                   dir_.write("in.txt", input));
    }
    void write(const std::string& name, const std::string& text) { dir_.write(name, text); }
    std::string path(const std::string& name) { return dir_.file(name); }

    testing::TempDir dir_;
};

// Default machine: line 1 runs along row 1. Three cherries (id 0) on reels
// 1-3 of row 1, everything else a mix that pays nothing on that line.
const char* kCherries = "3 0 4 5  1 0 2 3  2 0 1 4  5 6 3 1  4 3 5 2\n";

TEST_F(VelmorEval, PaysWhatTheGameWouldPay) {
    ProcessRun r = run("--lines 1 --bet-index 2", kCherries);  // line bet 5
    ASSERT_EQ(r.code, 0) << r.err;
    nlohmann::json j = nlohmann::json::parse(r.out);
    ASSERT_EQ(j["lines"].size(), 40u);
    // Cherry x3 pays the machine's xThree of the cherry in line bets.
    const double three = 5.0 * loadMachine(defaultMachinePath()).machine->iconInfo[0].xThree;
    // With a zero pay the checks on the total and the boosts would hold whatever the tool did.
    ASSERT_GT(three, 0);
    EXPECT_EQ(j["lines"][0]["winningValue"], three);
    EXPECT_EQ(j["lines"][0]["winner"], true);
    // The cherry's id is 0, so these ones are not symbol ids.
    EXPECT_EQ(j["lines"][0]["winningIconIDs"], nlohmann::json::array({1, 1, 1}));
    EXPECT_EQ(j["lines"][1]["winner"], false);
    EXPECT_EQ(j["total"], three);
    EXPECT_EQ(j["tempScatter"], 0);
    EXPECT_EQ(j["tempBonusState"], 0);
    EXPECT_EQ(j["ifFiveOfKind"], false);

    ProcessRun boosted = run("--lines 1 --bet-index 2 --double --triple", kCherries);
    // Both boosts multiply here: 2 x 3 = 6 times the plain win.
    EXPECT_EQ(nlohmann::json::parse(boosted.out)["total"], 6 * three);
    ProcessRun reversed = run("--lines 1 --bet-index 2 --order fromRight", kCherries);
    // Read from the right, row 1 is 3, 6, 0, 0, 0, so the three cherries no longer start the line.
    EXPECT_EQ(nlohmann::json::parse(reversed.out)["total"], 0.0);
}

TEST_F(VelmorEval, OneObjectPerFaceMatchingTheLibrary) {
    MachineLoad load = loadMachine(defaultMachinePath());
    ASSERT_TRUE(load.ok());
    const MachineInfo& m = *load.machine;
    PayoutRules rules = PayoutRules::from(m.iconInfo);
    Random random(4);
    // Neither of these lines is a face, so the tool must still give 30 answers, the first for the
    // first random face.
    std::string input = "# a comment, then a blank line\n\n";
    std::vector<float> totals;
    std::vector<int> scatters;
    for (int f = 0; f < 30; ++f) {
        std::vector<int32_t> face(kFaceSize);
        // A face may hold ids from 0 to size - 1, so this relies on range leaving out its upper
        // bound.
        for (int32_t& id : face) id = random.range(0, static_cast<int>(m.iconInfo.size()));
        // Commas here and spaces in kCherries: the tool has to take both.
        for (size_t i = 0; i < face.size(); ++i) input += (i ? "," : "") + std::to_string(face[i]);
        input += "\n";
        // A fresh copy for each face, so no result left in the lines can reach the next one.
        std::vector<LineInfo> lines = m.linesInfo.lineInfo;
        PayoutSettings s;
        // Must stay the same step of the ladder as the --bet-index 3 given to the tool below.
        s.lineBet = m.betAmounts[3];
        PayoutSummary sum = CalculatePayout(rules, face, lines, s);
        totals.push_back(sum.total);
        scatters.push_back(sum.tempScatter);
    }
    ProcessRun r = run("--bet-index 3", input);
    ASSERT_EQ(r.code, 0) << r.err;
    std::istringstream out(r.out);
    std::string line;
    size_t n = 0;
    while (std::getline(out, line)) {
        // Stops before totals[n] and scatters[n] are read past their end if the tool prints too
        // many lines.
        ASSERT_LT(n, totals.size());
        nlohmann::json j = nlohmann::json::parse(line);
        EXPECT_FLOAT_EQ(j["total"].get<float>(), totals[n]) << "face " << n;
        EXPECT_EQ(j["tempScatter"], scatters[n]) << "face " << n;
        ++n;
    }
    // The loop alone would pass on too few answers, even on none.
    EXPECT_EQ(n, totals.size());
}

TEST_F(VelmorEval, MalformedLineNamesItsNumber) {
    ProcessRun r = run("", std::string(kCherries) + "\n1 2 3\n" + kCherries);
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.err, "velmor-eval: line 3: has 3 symbol ids; a face has 20 (reel x 4 + row)\n");
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "the good line before it was answered";

    // Positions in the message count from 1, so the twentieth id is position 20.
    ProcessRun bad = run("", "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 99\n");
    EXPECT_EQ(bad.code, 2);
    EXPECT_EQ(bad.err, "velmor-eval: line 1: symbol id 99 at position 20 is not on this machine (ids 0 to 16)\n");
}

TEST_F(VelmorEval, BadOptionsAndMachines) {
    const std::pair<std::string, std::string> cases[] = {
        {"--lines 41", "velmor-eval: --lines must be a whole number from 1 to 40, not '41'\n"},
        {"--lines", "velmor-eval: --lines needs a value (see --help)\n"},
        {"--bet-index 7", "velmor-eval: --bet-index 7 is past the ladder's top (maxBet 6)\n"},
        {"--order sideways", "velmor-eval: --order must be fromLeft or fromRight, not 'sideways'\n"},
        {"--fast", "velmor-eval: unknown option '--fast' (see --help)\n"},
    };
    for (const auto& [args, message] : cases) {
        ProcessRun r = run(args, kCherries);
        EXPECT_EQ(r.code, 2) << args;
        EXPECT_EQ(r.err, message) << args;
        // The face given is a good one, so empty output shows that options are checked before any
        // face is answered.
        EXPECT_EQ(r.out, "") << args;
    }

    write("broken.json", "{\"payoutOrder\": \"fromLeft\"}");
    ProcessRun broken = run("--machine " + path("broken.json"), kCherries);
    EXPECT_EQ(broken.code, 2);
    // Only a piece is matched, as this file lacks more than one field and the rest of the message
    // is left open.
    EXPECT_NE(broken.err.find(path("broken.json") + ":iconsPerReel: missing"), std::string::npos) << broken.err;
    EXPECT_EQ(broken.out, "");

    ProcessRun missing = run("--machine " + path("absent.json"), kCherries);
    EXPECT_EQ(missing.code, 2);
    EXPECT_EQ(missing.err, "velmor-eval: " + path("absent.json") + ": no such file\n");
}

}  // namespace
}  // namespace velmor
