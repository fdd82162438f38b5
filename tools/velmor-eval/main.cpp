// velmor-eval: what a machine pays for given faces, by the game's own
// evaluation code. Faces come on standard input, one per line: 20 symbol ids
// in the order reel x 4 + row (reel 0 on the left, row 0 at the top),
// separated by blanks or commas. Blank lines and lines starting with '#' are
// skipped. Each face gives one JSON object on standard output.
#include <charconv>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"

namespace {

using velmor::MachineInfo;

const char* kUsage =
    "usage: velmor-eval [--machine FILE] [--lines N] [--bet-index I] [--double] [--triple]\n"
    "                   [--order fromLeft|fromRight] < faces\n"
    "  --machine FILE  machine file (default: the game's default machine)\n"
    "  --lines N       active paylines, 1 to 40 (default 40)\n"
    "  --bet-index I   position on the bet ladder, 0 to maxBet (default 0)\n"
    "  --double        double payout is on\n"
    "  --triple        triple payout is on\n"
    "  --order O       read paylines fromLeft or fromRight (default: the machine's)\n"
    "Each input line is a face: 20 symbol ids, index reel x 4 + row.\n";

// Exits with status 2, the same status main returns for a faulty machine file. std::exit does not
// destroy main's local objects, so nothing there may rely on cleanup.
[[noreturn]] void fail(const std::string& message) {
    std::fprintf(stderr, "velmor-eval: %s\n", message.c_str());
    std::exit(2);
}

// True only when the whole text is one number that fits a long. from_chars stops at the first
// character it can't use, so "12x" leaves p short of end and is refused, as are leading blanks and
// a plus sign. On such a refusal `out` may already hold 12, so callers must test the result before
// they use it.
bool parseInt(const std::string& text, long& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// The float as its shortest decimal form, so 0.1f prints as 0.1.
double shortest(float f) {
    char buf[32];
    // to_chars writes no closing zero, so the string is built from buf up to p before strtod reads
    // it. Widening 0.1f directly would print as 0.10000000149011612.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::strtod(std::string(buf, p).c_str(), nullptr) : f;
}

// Parses one face; empty result with `error` set when the line is malformed.
std::vector<int32_t> parseFace(const std::string& line, size_t symbols, std::string& error) {
    std::vector<int32_t> face;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        // A carriage return counts as a separator, so lines ending in CR LF parse too. Separators
        // in a row collapse: "1,,2" gives two ids, not an empty one between them.
        if (c == ' ' || c == '\t' || c == ',' || c == '\r') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != ',' && line[j] != '\r') ++j;
        std::string token = line.substr(i, j - i);
        long v = 0;
        if (!parseInt(token, v)) {
            error = "'" + token + "' is not a symbol id";
            return {};
        }
        // The id later stands for one of the machine's symbols, so the range is checked here. The
        // position in the message counts from 1: with two ids already stored, a bad third one is
        // reported at position 3.
        if (v < 0 || static_cast<size_t>(v) >= symbols) {
            error = "symbol id " + token + " at position " + std::to_string(face.size() + 1) +
                    " is not on this machine (ids 0 to " + std::to_string(symbols - 1) + ")";
            return {};
        }
        face.push_back(static_cast<int32_t>(v));
        i = j;
    }
    // Checked only after the whole line is read, so the message can give the true count, say 21.
    // An accepted face therefore holds kFaceSize ids, which lets main take an empty result as
    // failure.
    if (face.size() != velmor::kFaceSize) {
        error = "has " + std::to_string(face.size()) + " symbol ids; a face has 20 (reel x 4 + row)";
        return {};
    }
    return face;
}

// The command line, every value checked before any face is read.
struct EvalOptions {
    bool help = false;
    std::string machinePath = velmor::defaultMachinePath();
    // These two are long because parseInt writes through a long reference.
    long lines = velmor::kLineCount;
    long betIndex = 0;
    bool doublePay = false, triplePay = false;
    // Empty means the option was not given, and main then takes the machine's own order.
    std::string order;
};

// Returns the fault, or an empty string when all is well; the value handlers report in the same
// way. They write straight into `o`, even a value they then refuse, so `o` may be used only when
// the result is empty.
std::string parseOptions(const std::vector<std::string>& args, EvalOptions& o) {
    velmor::CommandLine line;
    line.stopFlag(
        "--help", [&] { o.help = true; }, "-h");
    line.value("--machine", [&](const std::string& v) {
        o.machinePath = v;
        return std::string();
    });
    line.value("--lines", [&](const std::string& v) {
        if (!parseInt(v, o.lines) || o.lines < 1 || o.lines > velmor::kLineCount)
            return "--lines must be a whole number from 1 to 40, not '" + v + "'";
        return std::string();
    });
    // Only the lower bound can be tested here. The upper one is the machine's maxBet, which main
    // compares once the file is loaded.
    line.value("--bet-index", [&](const std::string& v) {
        if (!parseInt(v, o.betIndex) || o.betIndex < 0)
            return "--bet-index must be a whole number of 0 or more, not '" + v + "'";
        return std::string();
    });
    line.flag("--double", [&] { o.doublePay = true; });
    line.flag("--triple", [&] { o.triplePay = true; });
    line.value("--order", [&](const std::string& v) {
        o.order = v;
        // Refusing unknown names here is what lets main dereference its own parseEnum of the same
        // text without a test.
        if (!velmor::parseEnum<velmor::PayoutOrder>(v)) return "--order must be fromLeft or fromRight, not '" + v + "'";
        return std::string();
    });
    return line.parse(args);
}

}  // namespace

int main(int argc, char** argv) {
    EvalOptions options;
    if (std::string fault = parseOptions({argv + 1, argv + argc}, options); !fault.empty()) fail(fault);
    // Answered before the machine is loaded, so help works even when the machine file can't be
    // read.
    if (options.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    const std::string& machinePath = options.machinePath;
    const long lines = options.lines, betIndex = options.betIndex;
    const bool doublePay = options.doublePay, triplePay = options.triplePay;
    const std::string& order = options.order;

    velmor::MachineLoad load = velmor::loadMachine(machinePath);
    if (!load.ok()) {
        // Every fault of the file, each on its own line.
        for (const std::string& e : load.errors) std::fprintf(stderr, "velmor-eval: %s\n", e.c_str());
        return 2;
    }
    // Refers into `load`, which must stay alive as long as `m` is used.
    const MachineInfo& m = *load.machine;
    // An index equal to maxBet passes, so betAmounts is read up to and including element maxBet.
    if (betIndex > m.maxBet)
        fail("--bet-index " + std::to_string(betIndex) + " is past the ladder's top (maxBet " +
             std::to_string(m.maxBet) + ")");

    velmor::PayoutSettings settings;
    settings.lineBet = m.betAmounts[static_cast<size_t>(betIndex)];
    settings.lineCount = static_cast<int>(lines);
    settings.order = order.empty() ? m.payoutOrder : *velmor::parseEnum<velmor::PayoutOrder>(order);
    settings.doubleWinPayout = doublePay;
    settings.tripleWinPayout = triplePay;
    const velmor::PayoutRules rules = velmor::PayoutRules::from(m.iconInfo);

    std::string line;
    long number = 0;
    while (std::getline(std::cin, line)) {
        // Skipped lines count too, so the number in a fault message matches the line of the input.
        ++number;
        size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string error;
        std::vector<int32_t> face = parseFace(line, m.iconInfo.size(), error);
        if (face.empty()) {
            // Pushes out the results of the faces before this one ahead of the message. The first
            // bad line ends the run, and the lines after it are not evaluated.
            std::fflush(stdout);
            fail("line " + std::to_string(number) + ": " + error);
        }
        // Every face is evaluated on its own: no rows carry over from the one before.
        std::vector<velmor::LineInfo> paylines = m.linesInfo.lineInfo;
        // The results of each line are read from `paylines` after this call, while the scatter,
        // bonus and total figures come back in `r`.
        velmor::PayoutSummary r = velmor::CalculatePayout(rules, face, paylines, settings);

        nlohmann::ordered_json out;
        // An ordered_json object keeps its members in a vector, so adding a key can move them.
        // `ls` must therefore not be used once the keys below are added.
        nlohmann::ordered_json& ls = out["lines"] = nlohmann::ordered_json::array();
        for (const velmor::LineInfo& l : paylines)
            ls.push_back({{"winningValue", shortest(l.winningValue)},
                          {"winner", l.winner},
                          {"winningIconIDs", l.winningIconIDs}});
        out["tempScatter"] = r.tempScatter;
        out["tempBonusState"] = r.tempBonusState;
        out["ifFiveOfKind"] = r.ifFiveOfKind;
        out["total"] = shortest(r.total);
        std::cout << out.dump() << '\n';
    }
    return 0;
}
