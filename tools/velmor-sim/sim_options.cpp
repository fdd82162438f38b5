/*
 * Turns the command line into an Options value, or into a single error message, and holds the
 * usage text. parseOptions settles the command first, then a bonus game's name if there is one,
 * because these decide which options are accepted. It registers those options through an
 * OptionTable, whose callbacks check each value and write it straight into the result. Options
 * that belong to other commands are registered separately as known but out of place. Required
 * counts are checked last, once parsing has succeeded and help was not asked for.
 */
#include "sim_options.h"

#include <algorithm>
#include <functional>

#include "cli/command_line.h"

namespace velmor::sim {

// The limits and defaults quoted here are plain text. The ranges, such as 1 to 40 lines or 10 to
// 240 frames, are enforced in OptionTable::add, so a change there has to be repeated here.
const char* const kUsage =
    "usage: velmor-sim run   [--machine FILE] --spins N [--seed S] [--threads T] [--bet I] [--lines L]\n"
    "                        [--exact-stream] [--game-payout] [--json] [--plot OUT.svg] [--progress | --no-progress]\n"
    "                        [--double] [--triple] [--more-bonus] [--more-scatter] [--no-offer] [--bonus-items K]\n"
    "                        [--setup FILE] [--deck FILE]\n"
    "       velmor-sim exact [--machine FILE] [--lines L] [--json] [--double] [--triple] [--more-bonus]\n"
    "                        [--more-scatter]\n"
    "       velmor-sim table [--machine FILE | --all] [--docs DIR] [--lines L] [--spins N] [--seed S] [--threads T]\n"
    "                        [--bonus-items K] [--setup FILE] [--deck FILE] [--progress | --no-progress]\n"
    "       velmor-sim bonus race --visits N [--seed S] [--horse COLOUR] [--fps F] [--json]\n"
    "       velmor-sim bonus memory --visits N [--seed S] [--deck FILE] [--json]\n"
    "       velmor-sim bonus wheel --spins N [--seed S] [--setup FILE] [--json]\n"
    "       velmor-sim bonus doubleup --guesses N [--seed S] [--json]\n"
    "\n"
    "run    plays N paid spins of the whole game: line wins, free spins with their re-triggers, and the\n"
    "       bonus rotation (one bonus game in five is the pick bonus, valued by its expectation from the\n"
    "       dealt chests; the other four are scenes of their own, each valued at its mean prize as\n"
    "       velmor-sim bonus works it out: the wheel from its setup, the memory game from its pictures'\n"
    "       values, the horse race from its pay table, the dice table at 0). rtp is what the slot scene\n"
    "       pays; rtpWholeGame adds the scene games. The bonus-spin offer after 30 spin requests is taken,\n"
    "       as the game's panel allows nothing else.\n"
    "exact  the base game's line-pay RTP and free-spin odds, worked out from the strip rules.\n"
    "table  the machine's pay table with each run's odds and share of the RTP, and per bet index the\n"
    "       whole game's RTP with each part's share (as Markdown). --all: the RTP per bet index of every\n"
    "       machine in the machines folder; --docs DIR: each machine's numbers written to\n"
    "       DIR/machine-NAME.md as well.\n"
    "bonus  plays N visits of a bonus game with its own rules and random draws, without a window.\n"
    "       race: the horse race; where the backed horse finishes (uniform by symmetry) and the mean pay.\n"
    "       memory: the memory game, cards turned in a random order; the prize distribution, the mean\n"
    "       prize and the mean number of cards turned.\n"
    "       wheel: N turns of the wheel of fortune; the count per slice, the mean coin reward with its 95 %\n"
    "       interval, and a chi-square test of the slice counts against equal chances.\n"
    "       doubleup: N guesses of the double-up with the game's deck, shuffled once a visit; how often a\n"
    "       colour (x2) and a suit (x4) guess is right and what a guess does to the stake, for a player who\n"
    "       guesses at random and for one who counts the visit's cards.\n"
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
    "  --visits N       bonus: visits to play (a whole number, 1e5 or 60k style)\n"
    "  --guesses N      doubleup: guesses to make (a whole number, 1e6 or 1M style)\n"
    "  --horse COLOUR   race: always back Blue, Cyan, Green, Pink, Red or Yellow (default: one at random)\n"
    "  --fps F          race: frames a second of the played frame loop, 10 to 240 (default 60)\n"
    "  --deck FILE      memory, run, table: the memory game's deck file (default: the game's own)\n"
    "  --all            table: every machine file in the machines folder\n"
    "  --docs DIR       table: write each machine's numbers to DIR/machine-NAME.md\n"
    "  --setup FILE     wheel, run, table: the wheel's setup file (default: the shipped one)\n"
    "Bad options or a bad machine file: one line on standard error and exit code 2.\n";

namespace {

// Every option of velmor-sim, each keeping its value in `o`.
struct OptionTable {
    // The callbacks made by add and flagSetter capture this object's address. It must therefore
    // outlive the CommandLine that holds them and must not be copied or moved in between.
    Options& o;
    // These three record that a count was really given on the command line, which the value in o
    // alone cannot tell. parseOptions reads them after parsing to refuse a command that lacks its
    // count.
    bool spinsGiven = false;
    bool visitsGiven = false;
    bool guessesGiven = false;

    // Like the other value callbacks, it returns an empty string to accept and the error text to
    // refuse. Zero is refused as well as bad text, and spinsGiven is set only once the value has
    // passed.
    std::string count(const std::string& v) {
        if (!parseCount(v, o.spins) || o.spins == 0)
            return "--spins must be a whole number of 1 or more (like 2000000, 2e6 or 2M), not '" + v + "'";
        spinsGiven = true;
        return {};
    }

    // Adds the options `names` to `line`, in the order given.
    void add(CommandLine& line, const std::vector<std::string>& names) {
        // Registers just the named options, so the same table serves every command. A name without
        // a branch of its own is taken for a flag without a value and goes to flagSetter.
        for (const std::string& n : names) {
            if (n == "--help")
                line.stopFlag(
                    "--help", [this] { o.command = Command::Help; }, "-h");
            else if (n == "--machine")
                line.value(n, [this](const std::string& v) {
                    // The value is stored before it is checked, but an empty one also returns an
                    // error, so o is not meant to be used in that case.
                    o.machine = v;
                    return v.empty() ? std::string("--machine needs a file name, not an empty one") : std::string();
                });
            else if (n == "--spins")
                line.value(n, [this](const std::string& v) { return count(v); });
            else if (n == "--seed")
                line.value(n, [this](const std::string& v) {
                    // Takes the full range of an unsigned 64-bit number, zero included; the upper
                    // limit in the message is 2^64 - 1.
                    return parseWhole(v, o.seed)
                               ? std::string()
                               : "--seed must be a whole number from 0 to 18446744073709551615, not '" + v + "'";
                });
            else if (n == "--threads")
                line.value(n, [this](const std::string& v) {
                    return parseWholeIn(v, o.threads, 1, 1024)
                               ? std::string()
                               : "--threads must be a whole number from 1 to 1024, not '" + v + "'";
                });
            else if (n == "--bet")
                line.value(n, [this](const std::string& v) {
                    // The upper bound of 1,073,741,824 only keeps the number within an int. The
                    // real top of the ladder depends on the machine file, which is not read while
                    // options are parsed.
                    if (!parseWholeIn(v, o.betIndex, 0, 1 << 30))
                        return "--bet must be a bet index: a whole number of 0 or more, not '" + v + "'";
                    // Lets later code tell an explicit --bet 0 from the default, which is also 0.
                    o.betGiven = true;
                    return std::string();
                });
            else if (n == "--lines")
                line.value(n, [this](const std::string& v) {
                    return parseWholeIn(v, o.lines, 1, 40)
                               ? std::string()
                               : "--lines must be a whole number from 1 to 40, not '" + v + "'";
                });
            else if (n == "--plot")
                line.value(n, [this](const std::string& v) {
                    o.plot = v;
                    return v.empty() ? std::string("--plot needs a file name, not an empty one") : std::string();
                });
            else if (n == "--visits")
                line.value(n, [this](const std::string& v) {
                    // The parser accepts suffixes, so 60k is 60,000. The cap is inclusive: 1G
                    // passes and 1,000,000,001 is refused with the same message as zero or bad
                    // text.
                    if (!parseCount(v, o.visits) || o.visits == 0 || o.visits > 1000000000)
                        return "--visits must be a whole number from 1 to 1G (like 60000, 6e4 or 60k), not '" + v + "'";
                    visitsGiven = true;
                    return std::string();
                });
            else if (n == "--guesses")
                line.value(n, [this](const std::string& v) {
                    if (!parseCount(v, o.guesses) || o.guesses == 0 || o.guesses > 1000000000)
                        return "--guesses must be a whole number from 1 to 1G (like 1000000, 1e6 or 1M), not '" + v +
                               "'";
                    guessesGiven = true;
                    return std::string();
                });
            else if (n == "--horse")
                line.value(n, [this](const std::string& v) {
                    // Any text is accepted at this point. The colour is checked in playRaceVisits,
                    // which knows the horses, and an empty value there means a random horse each
                    // visit.
                    o.horse = v;
                    return std::string();
                });
            else if (n == "--deck")
                line.value(n, [this](const std::string& v) {
                    o.deck = v;
                    return v.empty() ? std::string("--deck needs a file name, not an empty one") : std::string();
                });
            else if (n == "--setup")
                line.value(n, [this](const std::string& v) {
                    o.setup = v;
                    return v.empty() ? std::string("--setup needs a file name, not an empty one") : std::string();
                });
            else if (n == "--docs")
                line.value(n, [this](const std::string& v) {
                    o.docs = v;
                    return v.empty() ? std::string("--docs needs a folder, not an empty name") : std::string();
                });
            else if (n == "--fps")
                line.value(n, [this](const std::string& v) {
                    return parseWholeIn(v, o.fps, 10, 240)
                               ? std::string()
                               : "--fps must be a whole number from 10 to 240, not '" + v + "'";
                });
            else if (n == "--bonus-items")
                line.value(n, [this](const std::string& v) {
                    return parseWholeIn(v, o.bonusItems, 5, 1000)
                               ? std::string()
                               : "--bonus-items must be a whole number from 5 (the most picks) to 1000, not '" + v +
                                     "'";
                });
            else
                line.flag(n, flagSetter(n));
        }
    }

    // Returns the action instead of running it, so nothing changes in o unless the flag appears on
    // the command line.
    std::function<void()> flagSetter(const std::string& n) {
        if (n == "--json") return [this] { o.json = true; };
        if (n == "--exact-stream") return [this] { o.exactStream = true; };
        if (n == "--game-payout") return [this] { o.gamePayout = true; };
        // This flag and --no-progress write the same field, so if both are given the setter that
        // runs later decides.
        if (n == "--progress") return [this] { o.progress = true; };
        if (n == "--no-progress") return [this] { o.progress = false; };
        // Sets its own field without clearing the triple one. With both flags given both fields
        // are true, and which one wins is settled where the payout is worked out.
        if (n == "--double") return [this] { o.doublePay = true; };
        if (n == "--triple") return [this] { o.triplePay = true; };
        if (n == "--more-bonus") return [this] { o.moreBonus = true; };
        if (n == "--more-scatter") return [this] { o.moreScatter = true; };
        if (n == "--all") return [this] { o.all = true; };
        // Reached by every name not matched above. A new flag needs its own line before this one,
        // or it would silently switch the bonus offer off.
        return [this] { o.bonusOffer = false; };  // --no-offer
    }
};

// The bonus games velmor-sim plays, each with the options it takes.
struct BonusGame {
    const char* name;
    // Must also appear in options, or the game would demand an option that its own command line
    // does not accept.
    const char* counted;  // the option that says how much to play: visits, or turns of a wheel
    std::vector<std::string> options;
};
// The order here is the order in which error messages list the games. A new game whose count uses
// a different option also needs a flag in OptionTable and a case at the end of parseOptions.
const std::vector<BonusGame> kBonusGames = {
    {"race", "--visits", {"--visits", "--seed", "--horse", "--fps", "--json", "--help"}},
    {"memory", "--visits", {"--visits", "--seed", "--deck", "--json", "--help"}},
    {"wheel", "--spins", {"--spins", "--seed", "--setup", "--json", "--help"}},
    {"doubleup", "--guesses", {"--guesses", "--seed", "--json", "--help"}},
};

// Matches the whole name, case included. The pointer refers into kBonusGames, which is never
// changed, so it stays valid while the program runs; an unknown name gives null.
const BonusGame* findBonusGame(const std::string& name) {
    for (const BonusGame& g : kBonusGames)
        if (name == g.name) return &g;
    return nullptr;
}

std::string bonusGameNames() {
    std::string names;
    // The separator goes in only once the string has content, which gives "race, memory, wheel,
    // doubleup" with no stray comma.
    for (const BonusGame& g : kBonusGames) names += (names.empty() ? "" : ", ") + std::string(g.name);
    return names;
}

// This group and the next four together form the list parseOptions uses to recognise an option
// that belongs to another command. An option missing from all five would get no such treatment.
const std::vector<std::string> kCommon = {"--machine", "--lines", "--help"};
const std::vector<std::string> kBoosts = {"--double", "--triple", "--more-bonus", "--more-scatter"};
const std::vector<std::string> kRunOnly = {"--spins",    "--seed",         "--threads",     "--bet",
                                           "--json",     "--exact-stream", "--game-payout", "--plot",
                                           "--progress", "--no-progress",  "--no-offer",    "--bonus-items"};
// The wheel's --spins is not repeated here, as kRunOnly already has it. The two options of kPrizes
// are listed here, so that group can stay out of the search in parseOptions.
const std::vector<std::string> kBonusOnly = {"--visits", "--guesses", "--horse", "--fps", "--deck", "--setup"};
const std::vector<std::string> kTableOnly = {"--all", "--docs"};
// The content that values the scene games of the rotation.
const std::vector<std::string> kPrizes = {"--setup", "--deck"};

// The options each command takes.
std::vector<std::string> optionsOf(Command c) {
    // Starts from a copy of the common options, so adding to it leaves the shared constant
    // untouched.
    std::vector<std::string> names = kCommon;
    auto add = [&](const std::vector<std::string>& more) { names.insert(names.end(), more.begin(), more.end()); };
    if (c == Command::Run) {
        add(kBoosts);
        add(kRunOnly);
        add(kPrizes);
    } else if (c == Command::Exact) {
        add(kBoosts);
        // Added by itself because kRunOnly would also bring in --spins, --seed and others that a
        // worked-out result has no use for.
        add({"--json"});
    } else {
        // This branch takes every command other than run and exact, so bonus gets the table's list
        // too; parseOptions replaces it with the game's own. The boosts are absent, so table
        // refuses --double and its kind.
        add({"--spins", "--seed", "--threads", "--bonus-items", "--progress", "--no-progress"});
        add(kPrizes);
        add(kTableOnly);
    }
    return names;
}

}  // namespace

// An empty error in the result means success. On an error the options may be partly filled in, so
// callers should look at error first.
Parsed parseOptions(const std::vector<std::string>& args) {
    Parsed r;
    Options& o = r.options;
    if (args.empty()) {
        r.error = "needs a command: run, exact, table or bonus (see --help)";
        return r;
    }
    const std::string& command = args[0];
    // Tested before the command names, so help works without a command. The bare word is
    // understood only in this first position.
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

    // A bonus game is named first; its name picks the options it takes.
    const Command chosen = o.command;
    // For bonus this is only a placeholder until the game is known. The chosen command is kept
    // apart from o.command, which a --help further on changes to Help.
    std::vector<std::string> takes = optionsOf(chosen);
    const BonusGame* game = nullptr;
    // Used in error messages and passed to the parser; it grows to two words, such as "bonus
    // race", when a game is chosen.
    std::string name = command;
    size_t first = 1;
    if (chosen == Command::Bonus) {
        if (args.size() >= 2 && (args[1] == "--help" || args[1] == "-h")) {
            o.command = Command::Help;
            return r;
        }
        // A leading dash means an option came before the name, as in "bonus --visits 100 race".
        // The length is tested before args[1] is read, and emptiness before its first character.
        if (args.size() < 2 || args[1].empty() || args[1][0] == '-') {
            r.error = "bonus needs the game's name first: bonus " + bonusGameNames() + " (see --help)";
            return r;
        }
        game = findBonusGame(args[1]);
        if (!game) {
            r.error = "unknown bonus game '" + args[1] + "': use " + bonusGameNames() + " (see --help)";
            return r;
        }
        o.bonusGame = game->name;
        takes = game->options;
        name = command + " " + game->name;
        first = 2;
    }
    // Collects known options that this command does not take. For exact, --json is in takes and
    // stays out, while --spins, --horse and --docs go in. The second search keeps a name that is
    // listed in two groups from being added twice.
    std::vector<std::string> others;
    for (const auto& group : {kCommon, kBoosts, kRunOnly, kBonusOnly, kTableOnly})
        for (const std::string& n : group)
            if (std::find(takes.begin(), takes.end(), n) == takes.end() &&
                std::find(others.begin(), others.end(), n) == others.end())
                others.push_back(n);
    // Declared before line, so it is destroyed after it: the callbacks registered in line point
    // back to this table.
    OptionTable table{o};
    CommandLine line;
    table.add(line, takes);
    // Has to come before parse, so that the misplaced options are already known when the arguments
    // are read.
    line.elsewhere(name, others);
    // Skips the words already used: parsing starts at index 1 after a plain command and at index 2
    // after "bonus" and the game's name.
    r.error = line.parse(args, first);
    // Help leaves before the checks for missing counts, so "run --help" is not refused for lacking
    // --spins. A parse error leaves too, so the checks below cannot replace it.
    if (!r.error.empty() || o.command == Command::Help) return r;
    // Only run insists on this here: exact takes no such option, and table has a default number of
    // spins.
    if (chosen == Command::Run && !table.spinsGiven) r.error = "run needs --spins N (see --help)";
    // An explicit machine contradicts --all, so the pair is refused instead of one of them being
    // ignored.
    if (chosen == Command::Table && o.all && !o.machine.empty())
        r.error = "table --all measures every machine of the machines folder: leave --machine out";
    if (game) {
        // Copied into a std::string so that the comparisons below compare the text and not the
        // addresses of two character arrays.
        const std::string counter = game->counted;
        // Picks the record that matches the game's own count: the wheel looks at spinsGiven,
        // doubleup at guessesGiven, and race and memory fall through to visitsGiven.
        const bool counted = counter == "--spins"     ? table.spinsGiven
                             : counter == "--guesses" ? table.guessesGiven
                                                      : table.visitsGiven;
        if (!counted) r.error = name + " needs " + game->counted + " N (see --help)";
    }
    return r;
}

}  // namespace velmor::sim
