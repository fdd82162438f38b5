#include "sim_options.h"

#include <charconv>
#include <set>

namespace velmor::sim {

const char* const kUsage =
    "usage: velmor-sim run   [--machine FILE] --spins N [--seed S] [--threads T] [--bet I] [--lines L]\n"
    "                        [--exact-stream] [--game-payout] [--json] [--plot OUT.svg] [--progress | --no-progress]\n"
    "                        [--double] [--triple] [--more-bonus] [--more-scatter] [--no-offer] [--bonus-items K]\n"
    "       velmor-sim exact [--machine FILE] [--lines L] [--json] [--double] [--triple] [--more-bonus]\n"
    "                        [--more-scatter]\n"
    "       velmor-sim table [--machine FILE] [--lines L] [--spins N] [--seed S] [--threads T] [--bonus-items K]\n"
    "                        [--progress | --no-progress]\n"
    "       velmor-sim bonus GAME --spins N [--seed S] [--setup FILE] [--json]\n"
    "\n"
    "run    plays N paid spins of the whole game: line wins, free spins with their re-triggers, and the\n"
    "       bonus rotation (one bonus game in five is the pick bonus, valued by its expectation from the\n"
    "       dealt chests; the other four are scenes of their own and are counted, not valued). The\n"
    "       bonus-spin offer after 30 spin requests is taken, as the game's panel allows nothing else.\n"
    "exact  the base game's line-pay RTP and free-spin odds, worked out from the strip rules.\n"
    "table  the machine's pay table with each run's odds and share of the RTP, and the RTP per bet index\n"
    "       (as Markdown).\n"
    "bonus  plays N turns of a bonus game with its own draw and reward rules: GAME is wheel (the wheel of\n"
    "       fortune: the count per slice, the mean coin reward with its 95 % interval, and the chi-square\n"
    "       p-value of the slice counts against equal chances).\n"
    "\n"
    "  --machine FILE   machine file (default: the game's default machine)\n"
    "  --spins N        paid spins: a whole number, 1e7 or 10M style (table: default 10M)\n"
    "  --seed S         seed of the random stream (default 1)\n"
    "  --threads T      threads (default: every core); the figures are the same for any count\n"
    "  --bet I          position on the bet ladder, 0 to maxBet (default 0)\n"
    "  --lines L        active paylines, 1 to 40 (default 40)\n"
    "  --exact-stream   the game's own strip builder, draw for draw: the run's first chunk (65,536 spins or\n"
    "                   more) shows the very faces the game shows with that seed (default: the fast path,\n"
    "                   which draws only the visible cells, with the same distribution)\n"
    "  --game-payout    evaluate every face with the game's CalculatePayout itself (slower; the same results\n"
    "                   as the default evaluation, which reads lines from tables of the game's own verdicts)\n"
    "  --json           one JSON object on standard output\n"
    "  --plot OUT.svg   the win-size distribution and the RTP's convergence as an SVG picture\n"
    "  --progress       a progress bar on standard error even when it is not a terminal or --json is piped\n"
    "  --no-progress    no progress bar\n"
    "  --double         double payout on every spin (line wins x2; not the pick bonus)\n"
    "  --triple         triple payout on every spin (x3; with --double too, triple holds double off, as in the game)\n"
    "  --more-bonus     the bonus symbol drawn as Common\n"
    "  --more-scatter   the symbol at position 7 drawn as Common\n"
    "  --no-offer       leave the bonus-spin offer out\n"
    "  --bonus-items K  chests on the pick-bonus screen (default: one per winning amount)\n"
    "  --setup FILE     bonus: the game's setup file (default: the shipped one)\n"
    "Bad options or a bad machine file: one line on standard error and exit code 2.\n";

namespace {

bool parseWhole(const std::string& text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// 2000000, 2e6, 2M, 500k, 1G.
bool parseCount(const std::string& text, uint64_t& out) {
    if (parseWhole(text, out)) return true;
    if (text.size() < 2) return false;
    uint64_t scale = 0, base = 0;
    std::string head = text.substr(0, text.size() - 1);
    switch (text.back()) {
        case 'k':
        case 'K':
            scale = 1000;
            break;
        case 'M':
            scale = 1000000;
            break;
        case 'G':
            scale = 1000000000;
            break;
        default: {
            const size_t e = text.find_first_of("eE");
            if (e == std::string::npos || e == 0) return false;
            uint64_t power = 0;
            if (!parseWhole(text.substr(0, e), base) || !parseWhole(text.substr(e + 1), power) || power > 18)
                return false;
            for (; power > 0; --power) {
                if (base > UINT64_MAX / 10) return false;
                base *= 10;
            }
            out = base;
            return true;
        }
    }
    if (!parseWhole(head, base) || base > UINT64_MAX / scale) return false;
    out = base * scale;
    return true;
}

bool parseInt(const std::string& text, int& out, int lo, int hi) {
    uint64_t v = 0;
    if (!parseWhole(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(v);
    return true;
}

// The bonus games velmor-sim measures.
const std::set<std::string> kBonusGames = {"wheel"};

// The game named after "bonus"; false with the error set when it is missing or unknown.
bool bonusGame(const std::vector<std::string>& args, Parsed& r) {
    if (args.size() < 2 || args[1].starts_with("-")) {
        r.error = "bonus needs a game: wheel (see --help)";
        return false;
    }
    r.options.bonusGame = args[1];
    if (kBonusGames.count(args[1])) return true;
    r.error = "unknown bonus game '" + args[1] + "': use wheel (see --help)";
    return false;
}

}  // namespace

Parsed parseOptions(const std::vector<std::string>& args) {
    Parsed r;
    Options& o = r.options;
    if (args.empty()) {
        r.error = "needs a command: run, exact, table or bonus (see --help)";
        return r;
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
        o.command = Command::Help;
        return r;
    }
    if (command == "run")
        o.command = Command::Run;
    else if (command == "exact")
        o.command = Command::Exact;
    else if (command == "table")
        o.command = Command::Table;
    else if (command == "bonus")
        o.command = Command::Bonus;
    else {
        r.error = "unknown command '" + command + "': use run, exact, table or bonus (see --help)";
        return r;
    }

    // Which options each command takes.
    const std::set<std::string> common = {"--machine", "--lines", "--help", "-h"};
    const std::set<std::string> boosts = {"--double", "--triple", "--more-bonus", "--more-scatter"};
    const std::set<std::string> runOnly = {"--spins",    "--seed",         "--threads",     "--bet",
                                           "--json",     "--exact-stream", "--game-payout", "--plot",
                                           "--progress", "--no-progress",  "--no-offer",    "--bonus-items"};
    std::set<std::string> every = common;
    every.insert(boosts.begin(), boosts.end());
    every.insert(runOnly.begin(), runOnly.end());
    every.insert("--setup");
    std::set<std::string> allowed = common;
    size_t first = 1;  // where the options start
    if (o.command == Command::Bonus) {
        if (args.size() > 1 && (args[1] == "--help" || args[1] == "-h")) {
            o.command = Command::Help;
            return r;
        }
        if (!bonusGame(args, r)) return r;
        allowed = {"--spins", "--seed", "--setup", "--json", "--help", "-h"};
        first = 2;
    } else if (o.command == Command::Run) {
        allowed = every;
    } else if (o.command == Command::Exact) {
        allowed.insert(boosts.begin(), boosts.end());
        allowed.insert("--json");
    } else {
        for (const char* a : {"--spins", "--seed", "--threads", "--bonus-items", "--progress", "--no-progress"})
            allowed.insert(a);
    }

    bool spinsGiven = false;
    for (size_t i = first; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!allowed.count(a)) {
            const bool known = every.count(a) > 0;
            r.error =
                known ? command + " does not take " + a + " (see --help)" : "unknown option '" + a + "' (see --help)";
            return r;
        }
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) {
                r.error = a + " needs a value (see --help)";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.command = Command::Help;
            return r;
        } else if (a == "--machine") {
            if (!value(o.machine)) return r;
            if (o.machine.empty()) {
                r.error = "--machine needs a file name, not an empty one";
                return r;
            }
        } else if (a == "--spins") {
            if (!value(v)) return r;
            if (!parseCount(v, o.spins) || o.spins == 0) {
                r.error = "--spins must be a whole number of 1 or more (like 2000000, 2e6 or 2M), not '" + v + "'";
                return r;
            }
            spinsGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseWhole(v, o.seed)) {
                r.error = "--seed must be a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return r;
            }
        } else if (a == "--threads") {
            if (!value(v)) return r;
            if (!parseInt(v, o.threads, 1, 1024)) {
                r.error = "--threads must be a whole number from 1 to 1024, not '" + v + "'";
                return r;
            }
        } else if (a == "--bet") {
            if (!value(v)) return r;
            if (!parseInt(v, o.betIndex, 0, 1 << 30)) {
                r.error = "--bet must be a bet index: a whole number of 0 or more, not '" + v + "'";
                return r;
            }
            o.betGiven = true;
        } else if (a == "--lines") {
            if (!value(v)) return r;
            if (!parseInt(v, o.lines, 1, 40)) {
                r.error = "--lines must be a whole number from 1 to 40, not '" + v + "'";
                return r;
            }
        } else if (a == "--setup") {
            if (!value(o.setup)) return r;
            if (o.setup.empty()) {
                r.error = "--setup needs a file name, not an empty one";
                return r;
            }
        } else if (a == "--plot") {
            if (!value(o.plot)) return r;
            if (o.plot.empty()) {
                r.error = "--plot needs a file name, not an empty one";
                return r;
            }
        } else if (a == "--bonus-items") {
            if (!value(v)) return r;
            if (!parseInt(v, o.bonusItems, 5, 1000)) {
                r.error = "--bonus-items must be a whole number from 5 (the most picks) to 1000, not '" + v + "'";
                return r;
            }
        } else if (a == "--json") {
            o.json = true;
        } else if (a == "--exact-stream") {
            o.exactStream = true;
        } else if (a == "--game-payout") {
            o.gamePayout = true;
        } else if (a == "--progress") {
            o.progress = true;
        } else if (a == "--no-progress") {
            o.progress = false;
        } else if (a == "--double") {
            o.doublePay = true;
        } else if (a == "--triple") {
            o.triplePay = true;
        } else if (a == "--more-bonus") {
            o.moreBonus = true;
        } else if (a == "--more-scatter") {
            o.moreScatter = true;
        } else if (a == "--no-offer") {
            o.bonusOffer = false;
        }
    }
    if ((o.command == Command::Run || o.command == Command::Bonus) && !spinsGiven)
        r.error = command + " needs --spins N (see --help)";
    return r;
}

}  // namespace velmor::sim
