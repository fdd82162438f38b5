#include "sim_report.h"

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "sim_bonus_doubleup.h"
#include "slot/machine/face_odds.h"
#include "svg_plot.h"

namespace velmor::sim {

namespace {

// z of a one-sided 95 % bound, the usual volatility index's confidence.
constexpr double kZ90 = 1.6448536269514722;

std::string format(const char* f, double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, f, v);
    return buf;
}

std::string percent(double share, int decimals = 2) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f %%", decimals, share * 100);
    return buf;
}

// "1 in 152" for a chance per spin.
std::string oneIn(double rate) {
    if (rate <= 0) return "never";
    const double n = 1 / rate;
    return "1 in " + format(n < 10 ? "%.2f" : n < 100 ? "%.1f" : "%.0f", n);
}

std::string shortest(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

double per(uint64_t count, uint64_t spins) {
    return spins ? static_cast<double>(count) / static_cast<double>(spins) : 0;
}

std::string boostList(const GameOptions& g) {
    std::string s;
    auto add = [&](bool on, const char* name) {
        if (!on) return;
        if (!s.empty()) s += ", ";
        s += name;
    };
    add(g.doubleWinPayout, "double payout");
    add(g.tripleWinPayout, "triple payout");
    add(g.moreBonus, "more bonus");
    add(g.moreScatter, "more scatter");
    return s.empty() ? "none" : s;
}

nlohmann::ordered_json boostJson(const GameOptions& g) {
    nlohmann::ordered_json b = nlohmann::ordered_json::array();
    if (g.doubleWinPayout) b.push_back("double");
    if (g.tripleWinPayout) b.push_back("triple");
    if (g.moreBonus) b.push_back("moreBonus");
    if (g.moreScatter) b.push_back("moreScatter");
    return b;
}

}  // namespace

nlohmann::ordered_json runJson(const RunReport& r) {
    const GameStats& s = r.result.stats;
    const double n = static_cast<double>(s.spins);
    nlohmann::ordered_json j;
    j["machine"] = r.machine.title();
    j["file"] = r.path;
    j["stream"] = r.game.exactStream ? "exact" : "fast";
    j["evaluation"] = r.game.gamePayout ? "CalculatePayout" : "tables";
    j["seed"] = r.options.seed;
    j["lines"] = r.game.lineCount;
    j["betIndex"] = r.game.betIndex;
    j["lineBet"] = r.math.lineBet();
    j["totalBet"] = r.math.totalBet();
    j["boosts"] = boostJson(r.game);
    j["bonusOffer"] = r.game.bonusOffer;
    j["pickItems"] = r.math.pickItems();
    j["spins"] = s.spins;
    j["seconds"] = r.result.seconds;
    j["spinsPerSecond"] = r.result.seconds > 0 ? n / r.result.seconds : 0;
    j["spinsPerSecondPerThread"] = r.result.seconds > 0 ? n / r.result.seconds / r.threads : 0;
    j["threads"] = r.threads;
    j["chunks"] = r.result.chunks;
    j["rtp"] = s.rtp();
    j["rtpLine"] = n ? s.lineSum / n : 0;
    j["rtpFreeSpins"] = n ? s.freeSum / n : 0;
    j["rtpPickBonus"] = n ? (s.pickSymbolSum + s.pickOfferSum) / n : 0;
    j["rtpPickBonusFromOffers"] = n ? s.pickOfferSum / n : 0;
    // The scene games at their mean prizes, beside what the slot scene pays.
    j["rtpWheel"] = n ? s.wheelSum / n : 0;
    j["rtpMemory"] = n ? s.memorySum / n : 0;
    j["rtpRace"] = n ? s.raceSum / n : 0;
    j["rtpDice"] = n ? s.diceSum / n : 0;
    j["rtpWholeGame"] = s.rtpWholeGame();
    j["rtpWholeGameCI95"] = s.wholeCI95();
    nlohmann::ordered_json scenes = prizesJson(r.prizes);
    scenes["wheel"]["visits"] = s.wheelGames;
    scenes["memory"]["visits"] = s.memoryGames;
    scenes["race"]["visits"] = s.raceGames;
    scenes["dice"]["visits"] = s.diceGames;
    j["sceneGames"] = scenes;
    j["hitFrequency"] = per(s.hits, s.spins);
    j["lineHitFrequency"] = per(s.lineHits, s.spins);
    j["freeSpinTriggerRate"] = per(s.freeSpinTriggers, s.spins);
    j["freeSpinsPerTrigger"] = s.freeSpinTriggers ? per(s.freeSpinsAwarded, s.freeSpinTriggers) : 0;
    j["freeSpinRetriggerRate"] = per(s.freeSpinRetriggers, s.freeSpins);
    j["bonusTriggerRate"] = per(s.bonusTriggers, s.spins);
    j["bonusOfferRate"] = per(s.offers, s.spins);
    j["pickBonusRate"] = per(s.pickBonuses, s.spins);
    j["externalGameRate"] = per(s.externalGames, s.spins);
    j["fiveOfKindRate"] = per(s.fiveOfKind, s.spins);
    j["bigWinRate"] = per(s.bigWins, s.spins);
    j["maxWinMultiple"] = s.maxReturn;
    j["stdDev"] = s.stdDev();
    j["rtpCI95"] = s.rtpCI95();
    j["rtpLineCI95"] = s.spins ? 1.959963984540054 * s.lineStdDev() / std::sqrt(n) : 0;
    j["volatilityIndex90"] = kZ90 * s.stdDev();
    j["endlessFreeSpinRounds"] = s.endlessRounds;
    return j;
}

std::string runText(const RunReport& r) {
    const nlohmann::ordered_json j = runJson(r);
    const GameStats& s = r.result.stats;
    auto d = [&](const char* key) { return j[key].get<double>(); };
    std::ostringstream o;
    o << j["machine"].get<std::string>() << " (" << r.path << "): " << r.game.lineCount << " lines, line bet "
      << shortest(r.math.lineBet()) << " (bet index " << r.game.betIndex << "), boosts: " << boostList(r.game) << "\n";
    o << grouped(s.spins) << " paid spins on the " << (r.game.exactStream ? "exact stream" : "fast path") << ", seed "
      << r.options.seed << ", " << r.threads << (r.threads == 1 ? " thread" : " threads") << ", "
      << format("%.2f", r.result.seconds) << " s (" << format("%.2f", d("spinsPerSecond") / 1e6) << " M spins/s, "
      << format("%.2f", d("spinsPerSecondPerThread") / 1e6) << " M per thread)\n\n";
    auto row = [&](const std::string& label, const std::string& value, const std::string& note = "") {
        char buf[256];
        std::snprintf(buf, sizeof buf, "  %-26s %-16s %s\n", label.c_str(), value.c_str(), note.c_str());
        o << buf;
    };
    row("RTP", percent(d("rtp")), "+/- " + percent(d("rtpCI95")) + " (95 % interval): what the slot scene pays");
    row("  line wins", percent(d("rtpLine")));
    row("  free spins", percent(d("rtpFreeSpins")));
    row("  pick bonus", percent(d("rtpPickBonus")),
        r.game.bonusOffer ? percent(d("rtpPickBonusFromOffers")) + " of it from the bonus-spin offer" : "");
    row("hit frequency", percent(d("hitFrequency"), 1), "line wins alone " + percent(d("lineHitFrequency"), 1));
    row("free spins", oneIn(d("freeSpinTriggerRate")),
        format("%.1f", d("freeSpinsPerTrigger")) + " spins each; re-triggered " + oneIn(d("freeSpinRetriggerRate")) +
            " free spins");
    row("bonus symbols (3+ on a line)", oneIn(d("bonusTriggerRate")));
    if (r.game.bonusOffer) row("bonus-spin offer", oneIn(d("bonusOfferRate")));
    row("pick bonus", oneIn(d("pickBonusRate")),
        std::to_string(r.math.pickItems()) + " chests; one bonus game in five in the rotation");
    row("scene bonus games", oneIn(d("externalGameRate")), "valued at their mean prizes, which do not follow the bet:");
    auto scene = [&](const char* name, const char* key, uint64_t visits, double prize) {
        row(std::string("  ") + name, percent(d(key)),
            grouped(visits) + (visits == 1 ? " visit" : " visits") + " at " + format("%.2f", prize) + " coins");
    };
    scene("wheel of fortune", "rtpWheel", s.wheelGames, r.prizes.prizes.wheel);
    scene("memory game", "rtpMemory", s.memoryGames, r.prizes.prizes.memory);
    scene("horse race", "rtpRace", s.raceGames, r.prizes.prizes.race);
    scene("dice table", "rtpDice", s.diceGames, r.prizes.prizes.dice);
    row("whole game", percent(d("rtpWholeGame")),
        "+/- " + percent(d("rtpWholeGameCI95")) + ": the slot scene and the scene games");
    row("five of a kind", oneIn(d("fiveOfKindRate")));
    row("big win (> 200 line bets)", oneIn(d("bigWinRate")));
    row("largest spin", format("%.1f", d("maxWinMultiple")) + " total bets");
    row("std dev per spin", format("%.2f", d("stdDev")) + " total bets",
        "volatility index (90 %) " + format("%.2f", d("volatilityIndex90")));
    o << "Rates are per paid spin; events in free spins count towards the paid spin that led to them.\n";
    if (s.endlessRounds)
        o << "Warning: " << grouped(s.endlessRounds)
          << " rounds of free spins kept re-triggering and were cut at 100,000 free spins: the strips never redraw "
             "the face (four cells), so a face with three scatters awards free spins for ever.\n";
    return o.str();
}

std::string runPlot(const RunReport& r) {
    PlotText t;
    t.title = r.machine.title() + ": RTP " +
              percent(r.result.stats.rtp());
    t.subtitle = grouped(r.result.stats.spins) + " paid spins, " + std::to_string(r.game.lineCount) +
                 " lines, line bet " + shortest(r.math.lineBet()) + ", seed " + std::to_string(r.options.seed) + ", " +
                 (r.game.exactStream ? "exact stream" : "fast path") + ", boosts: " + boostList(r.game);
    return svgPlot(r.result.stats, t);
}

bool exactOdds(const MachineInfo& m, const GameOptions& g, ExactReport& out, std::string& error) {
    const auto start = std::chrono::steady_clock::now();
    out.machine = m.title();
    out.lines = g.lineCount;
    out.icons = boostedIcons(m, g);
    PayoutSettings settings;
    settings.lineCount = g.lineCount;
    settings.order = m.payoutOrder;
    settings.doubleWinPayout = g.doubleWinPayout;
    settings.tripleWinPayout = g.tripleWinPayout;
    out.odds = lineOdds(StripRules::from(out.icons, m.wildIconID()), {m.iconsPerReel, m.iconsPerReelDifference},
                        PayoutRules::from(out.icons), m.linesInfo.lineInfo, settings, error);
    out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return error.empty();
}

nlohmann::ordered_json exactJson(const ExactReport& r) {
    nlohmann::ordered_json j;
    j["machine"] = r.machine;
    j["file"] = r.path;
    j["lines"] = r.lines;
    j["seconds"] = r.seconds;
    j["rtpLine"] = r.odds.rtpLine;
    j["lineWinChance"] = r.odds.lineWinChance;
    j["freeSpinTriggerRate"] = r.odds.freeSpinChance;
    j["freeSpinsPerSpin"] = r.odds.freeSpinsPerSpin;
    nlohmann::ordered_json runs = nlohmann::ordered_json::array();
    for (const RunOdds& run : r.odds.runs)
        runs.push_back({{"symbol", run.symbol},
                        {"name", r.icons[static_cast<size_t>(run.symbol)].Name},
                        {"run", run.amount},
                        {"pays", run.multiplier},
                        {"chance", run.chance},
                        {"rtp", run.rtp}});
    j["runs"] = runs;
    return j;
}

std::string exactText(const ExactReport& r) {
    std::ostringstream o;
    o << r.machine << " (" << r.path << "): base game, " << r.lines << " lines, worked out in "
      << format("%.3f", r.seconds) << " s\n";
    o << "  line pays RTP       " << format("%.6f", r.odds.rtpLine * 100) << " %\n";
    o << "  a line pays         " << oneIn(r.odds.lineWinChance) << " per line and spin\n";
    o << "  free spins start    " << oneIn(r.odds.freeSpinChance) << " spins ("
      << format("%.4f", r.odds.freeSpinsPerSpin) << " free spins per spin)\n";
    return o.str();
}

namespace {

RunResult simulate(const GameMath& math, const Options& o, int threads, uint64_t spins) {
    RunSetup setup;
    setup.spins = spins;
    setup.seed = o.seed;
    setup.threads = threads;
    setup.progress = o.progress.value_or(::isatty(2) != 0);
    return runGame(math, setup);
}

RunResult simulate(const MachineInfo& m, const GameOptions& g, const Options& o, int threads, uint64_t spins) {
    return simulate(GameMath(m, g), o, threads, spins);
}

}  // namespace

namespace {

void writeReels(std::ostringstream& md, const MachineInfo& m, const Options& o) {
    md << "## Reels\n\n";
    md << "Five reels of four rows; every spin builds new strips of ";
    for (int r = 0; r < kReelCount; ++r) md << (r ? ", " : "") << m.cellsOnReel(r);
    md << " cells (reel 1 to 5). " << o.lines << " paylines read "
       << (m.payoutOrder == PayoutOrder::fromLeft ? "from the left" : "from the right") << ". The stacked wild has "
       << m.wildPieces() << " pieces.\n\n";
    md << "| id | symbol | type | frequency | chance per drawn cell |\n|---:|---|---|---|---:|\n";
    const CellOdds cells = CellOdds::from(StripRules::from(m.iconInfo, m.wildIconID()));
    for (size_t i = 0; i < m.iconInfo.size(); ++i) {
        const IconInfo& icon = m.iconInfo[i];
        std::string chance = percent(cells.fresh[i], 2);
        if (static_cast<int>(i) == m.wildIconID() && m.wildPieces() > 1) chance += " (a whole stack)";
        if (cells.fresh[i] == 0)
            chance = static_cast<int>(i) > m.wildIconID() && static_cast<int>(i) < m.wildIconID() + m.wildPieces()
                         ? "stack piece"
                         : "never drawn";
        md << "| " << i << " | " << icon.Name << " | " << enumName(icon.iconType) << " | " << enumName(icon.frequency)
           << " | " << chance << " |\n";
    }
}

void writePayTable(std::ostringstream& md, const MachineInfo& m, const Options& o, const ExactReport& exact) {
    md << "\n## Pay table and odds of the base game (exact)\n\n";
    md << "Chances are per payline and spin, averaged over the " << o.lines << " lines; the share is of the total bet ("
       << o.lines << " line bets).\n\n";
    md << "| symbol | run | pays (line bets) | chance per line | share of the RTP |\n|---|---:|---:|---:|---:|\n";
    for (const RunOdds& run : exact.odds.runs) {
        if (run.chance == 0) continue;
        md << "| " << m.iconInfo[static_cast<size_t>(run.symbol)].Name << " | " << run.amount << " | "
           << shortest(run.multiplier) << " | " << oneIn(run.chance) << " | " << percent(run.rtp, 3) << " |\n";
    }
    md << "| **all line pays** | | | " << oneIn(exact.odds.lineWinChance) << " | **" << percent(exact.odds.rtpLine, 3)
       << "** |\n\n";
    md << "Scatters pay in free spins wherever they stand: n of them give n × (n − 2).\n\n";
    md << "| scatters on the face | free spins | chance per spin |\n|---:|---:|---:|\n";
    for (int n = 3; n <= kFaceSize; ++n) {
        const double p = exact.odds.scatterCount[static_cast<size_t>(n)];
        if (p < 1e-12) break;
        md << "| " << n << " | " << freeSpinsFor(n) << " | " << oneIn(p) << " |\n";
    }
    md << "| **3 or more** | " << format("%.4f", exact.odds.freeSpinsPerSpin) << " per spin | "
       << oneIn(exact.odds.freeSpinChance) << " |\n\n";
}

void writeWholeGame(std::ostringstream& md, const Options& o, const GameStats& s, const GameMath& math,
                    const PrizeSources& prizes) {
    const double n = static_cast<double>(s.spins);
    md << "## The whole game (simulated)\n\n";
    md << grouped(s.spins) << " paid spins at bet index 0, seed " << o.seed
       << ", fast path. Free spins play with their "
       << "re-triggers; a bonus game comes from three or more bonus symbols on an active line and from the bonus-spin "
          "offer (after 30 spin requests, at the first spin without a line win; the offer's panel can only be taken). "
          "The rotation makes one bonus game in five the pick bonus, valued at its expectation from the dealt chests ("
       << math.pickItems() << " chests, each pick worth the mean chest); the other four are scenes of their own, each "
       << "valued at its mean prize as `velmor-sim bonus` works it out from the game's own rules and content: the "
          "wheel of fortune "
       << format("%.2f", prizes.prizes.wheel) << " coins (the mean of its 16 equally likely rewards"
       << (prizes.wheelPaidTurns ? ", one turn a visit" : "") << "), the memory game "
       << format("%.2f", prizes.prizes.memory) << " (the mean of its pictures' values: each is as likely to pay), the "
       << "horse race " << format("%.2f", prizes.prizes.race) << " (its 1,000-coin stake times 10, 5, 2, 1, 1, 1 for "
       << "the six places, each as likely), the dice table " << format("%.0f", prizes.prizes.dice)
       << " (it is played for points).\n\n";
    md << "| part | RTP |\n|---|---:|\n";
    md << "| line wins | " << percent(s.lineSum / n) << " |\n";
    md << "| free spins | " << percent(s.freeSum / n) << " |\n";
    md << "| pick bonus from bonus symbols | " << percent(s.pickSymbolSum / n) << " |\n";
    md << "| pick bonus from the offer | " << percent(s.pickOfferSum / n) << " |\n";
    md << "| **the slot scene** | **" << percent(s.rtp()) << "** ± " << percent(s.rtpCI95()) << " |\n";
    md << "| wheel of fortune (" << oneIn(per(s.wheelGames, s.spins)) << " paid spins) | " << percent(s.wheelSum / n)
       << " |\n";
    md << "| memory game (" << oneIn(per(s.memoryGames, s.spins)) << ") | " << percent(s.memorySum / n) << " |\n";
    md << "| horse race (" << oneIn(per(s.raceGames, s.spins)) << ") | " << percent(s.raceSum / n) << " |\n";
    md << "| dice table (" << oneIn(per(s.diceGames, s.spins)) << ") | " << percent(s.diceSum / n) << " |\n";
    md << "| **total** | **" << percent(s.rtpWholeGame()) << "** ± " << percent(s.wholeCI95()) << " |\n\n";
    md << "| measure | value |\n|---|---:|\n";
    md << "| hit frequency (a line win, free spins or a bonus game from symbols) | " << percent(per(s.hits, s.spins), 1)
       << " |\n";
    md << "| free spins start | " << oneIn(per(s.freeSpinTriggers, s.spins)) << " paid spins |\n";
    md << "| free spins per start, re-triggers included | "
       << format("%.1f", per(s.freeSpinsAwarded, s.freeSpinTriggers)) << " |\n";
    md << "| bonus symbols trigger (free spins included) | " << oneIn(per(s.bonusTriggers, s.spins))
       << " paid spins |\n";
    md << "| bonus-spin offer | " << oneIn(per(s.offers, s.spins)) << " paid spins |\n";
    md << "| pick bonus | " << oneIn(per(s.pickBonuses, s.spins)) << " paid spins |\n";
    md << "| scene bonus games | " << oneIn(per(s.externalGames, s.spins)) << " paid spins |\n";
    md << "| five of a kind | " << oneIn(per(s.fiveOfKind, s.spins)) << " paid spins |\n";
    md << "| big win (above 200 line bets) | " << oneIn(per(s.bigWins, s.spins)) << " paid spins |\n";
    md << "| largest return of one paid spin (the slot scene) | " << format("%.1f", s.maxReturn) << " total bets |\n";
    md << "| standard deviation per paid spin (the slot scene) | " << format("%.2f", s.stdDev()) << " total bets |\n";
    md << "| volatility index (90 %) | " << format("%.2f", kZ90 * s.stdDev()) << " |\n\n";
}

void writeBetIndexes(std::ostringstream& md, const std::vector<BetIndexRtp>& rows, const PrizeSources& prizes) {
    md << "## RTP per bet index\n\n";
    md << "Simulated at each index with the same seed and spins, so every index sees the same faces and the same "
          "bonus games; the scene games at their mean prizes.\n\n";
    md << betIndexTable(rows) << "\n";
    const GameStats& low = rows.front().stats;
    const GameStats& high = rows.back().stats;
    const double games = per(low.externalGames, low.spins);
    const double meanPrize = low.externalGames ? low.scenesSum() * rows.front().totalBet / low.externalGames : 0;
    md << "**Why the return falls as the bet rises.** Everything the slot scene pays (line wins, free spins, the pick "
          "bonus) is a multiple of the line bet, so its share of the stake is the same at every bet: "
       << percent(low.rtp()) << " here. The scene games are not: the wheel of fortune, the memory game and the horse "
       << "race pay prizes in coins that do not follow the stake (the race always stakes 1,000 coins, the wheel's "
          "slices and the memory pictures carry fixed amounts), and the dice table pays nothing. A scene game comes about once in "
       << format("%.0f", games > 0 ? 1 / games : 0) << " paid spins whatever the bet and pays "
       << format("%.0f", meanPrize) << " coins on average, so at a total bet of " << shortest(rows.front().totalBet)
       << " coins the scene games add " << percent(low.scenesSum() / static_cast<double>(low.spins))
       << " to the return, and at " << shortest(rows.back().totalBet) << " coins "
       << percent(high.scenesSum() / static_cast<double>(high.spins)) << ".\n\n";
    md << "**What a slot maker can tune, within the game's rules.** How often the bonus games come: the bonus "
          "symbol's frequency class in the machine file sets how often three land on a line (the bonus-spin offer "
          "after 30 spin requests and the rotation's order are the game's own rules). What the wheel pays: its 16 "
          "rewards in `"
       << prizes.wheelSetup << "` (every slice is as likely, so a visit pays the mean of the coin rewards; the other "
       << "kinds pay nothing). What the memory game pays: its pictures' values in `" << prizes.memoryDeck
       << "` (every picture is as likely to pay; up to 9 pictures). The pick bonus's `winningAmounts` are multiples "
          "of the line bet: they move the slot scene's share at every bet alike. The horse race's 1,000-coin stake "
          "and its multipliers are the race's rules, not content, and the dice table is played for points. The "
          "shipped wheel ("
       << format("%.0f", prizes.prizes.wheel) << " coins a visit) and memory game ("
       << format("%.0f", prizes.prizes.memory) << ") are kept at or below the race's "
       << format("%.0f", prizes.prizes.race) << ".\n";
}

std::string factorWithInterval(const GuessTally& t) {
    return "x" + format("%.4f", t.meanFactor()) + " (" + format("%.4f", t.meanFactor() - t.halfInterval()) + " to " +
           format("%.4f", t.meanFactor() + t.halfInterval()) + ")";
}

void writeDoubleUp(std::ostringstream& md, const Options& o) {
    constexpr uint64_t kGuesses = 1000000;
    const DoubleUpRun run = playDoubleUp(kGuesses, o.seed);
    md << "\n## The double-up (simulated)\n\n";
    md << "After a winning spin the player may stake the whole win on the next card: a right colour doubles it, a "
          "right suit quadruples it, a wrong guess loses it, and a joker doubles it whatever the card. Played through "
          "the game's own deck (the standard 52, shuffled once a visit at its first guess and drawn from the top "
          "without putting back) and its rule of a guess: "
       << grouped(kGuesses) << " guesses of a player who guesses at random, up to " << kGuessesPerVisit
       << " a visit (`velmor-sim bonus doubleup --guesses 1M --seed " << o.seed << "`).\n\n";
    md << "| guess | guesses | right | a fair game | the stake per guess (95 % interval) |\n|---|---:|---:|---:|---|\n";
    md << "| colour (x2) | " << grouped(run.colour.guesses) << " | " << percent(run.colour.rightShare()) << " | 50 % | "
       << factorWithInterval(run.colour) << " |\n";
    md << "| suit (x4) | " << grouped(run.suit.guesses) << " | " << percent(run.suit.rightShare()) << " | 25 % | "
       << factorWithInterval(run.suit) << " |\n";
    md << "| every guess | " << grouped(run.all.guesses) << " | " << percent(run.all.rightShare()) << " | | "
       << factorWithInterval(run.all) << " |\n";
    md << "| a visit's first card | " << grouped(run.firstCards.guesses) << " | "
       << percent(run.firstCards.rightShare()) << " | | " << factorWithInterval(run.firstCards) << " |\n";
    md << "| the cards after it | " << grouped(run.laterCards.guesses) << " | " << percent(run.laterCards.rightShare())
       << " | | " << factorWithInterval(run.laterCards) << " |\n\n";
    md << "So the double-up is fair by construction, and the figures bear it out rather than assume it: a guess "
          "gives back its stake on average (x2 at 1 in 2, x4 at 1 in 4), jokers aside, which only add, so doubling "
          "up leaves the machine's return as it is. One edge the figures show: the deck is not "
          "refilled within a visit, so a player who counts the cards dealt and calls the colour with more of them "
          "left is right "
       << percent(run.counting.rightShare()) << " of the time, " << factorWithInterval(run.counting) << " per guess.\n";
}

void writeLineCounts(std::ostringstream& md, const MachineInfo& m, const GameOptions& base, const Options& o,
                     int threads, uint64_t spins, const GameStats& s) {
    md << "\n## RTP by active lines (simulated, same seed)\n\n";
    md << "A line win and the free spins scale with the lines played, but the bonus-spin offer comes every 30 spin "
          "requests whatever the lines, and its pick bonus pays in line bets: with fewer lines it weighs more in "
          "the total bet. The RTP here is what the slot scene pays.\n\n| lines | RTP | pick bonus share | hit "
          "frequency "
          "|\n|---:|---:|---:|---:|\n";
    for (int lines : {1, 5, 10, 20, 30, 40}) {
        GameOptions g = base;
        g.lineCount = lines;
        const GameStats b2 = lines == o.lines ? s : simulate(m, g, o, threads, spins).stats;
        md << "| " << lines << " | " << percent(b2.rtp()) << " | "
           << percent((b2.pickSymbolSum + b2.pickOfferSum) / static_cast<double>(b2.spins)) << " | "
           << percent(per(b2.hits, b2.spins), 1) << " |\n";
    }
}

void writeBoosts(std::ostringstream& md, const MachineInfo& m, const GameOptions& base, const Options& o, int threads,
                 uint64_t spins, const GameStats& s) {
    md << "\n## Boosts (simulated, same seed)\n\nThe RTP here is what the slot scene pays.\n\n| boost | RTP | free "
          "spins start | pick bonus |\n|---|---:|---:|---:|\n";
    md << "| none | " << percent(s.rtp()) << " | " << oneIn(per(s.freeSpinTriggers, s.spins)) << " | "
       << oneIn(per(s.pickBonuses, s.spins)) << " |\n";
    for (int b = 0; b < 4; ++b) {
        GameOptions g = base;
        const char* name = "";
        switch (b) {
            case 0:
                g.doubleWinPayout = true, name = "double payout (line wins x2)";
                break;
            case 1:
                g.tripleWinPayout = true, name = "triple payout (line wins x3)";
                break;
            case 2:
                g.moreBonus = true, name = "more bonus (bonus symbol Common)";
                break;
            default:
                g.moreScatter = true, name = "more scatter (symbol 7 Common)";
        }
        const GameStats b2 = simulate(m, g, o, threads, spins).stats;
        md << "| " << name << " | " << percent(b2.rtp()) << " | " << oneIn(per(b2.freeSpinTriggers, b2.spins)) << " | "
           << oneIn(per(b2.pickBonuses, b2.spins)) << " |\n";
    }
}

}  // namespace

std::vector<BetIndexRtp> rtpPerBetIndex(const MachineInfo& m, const Options& o, const PrizeSources& prizes,
                                        int threads) {
    std::vector<BetIndexRtp> rows;
    const uint64_t spins = o.spins ? o.spins : 10000000;
    GameOptions g;
    g.lineCount = o.lines;
    g.bonusItems = o.bonusItems;
    g.scenePrizes = prizes.prizes;
    const GameMath lowest(m, g);
    for (int i = 0; i <= m.maxBet; ++i) {
        const GameMath math(lowest, m, i);
        rows.push_back({i, math.lineBet(), math.totalBet(), simulate(math, o, threads, spins).stats});
    }
    return rows;
}

std::string betIndexTable(const std::vector<BetIndexRtp>& rows) {
    std::ostringstream md;
    md << "| bet index | line bet | total bet | line wins | free spins | pick bonus | **slot scene** | wheel | memory "
          "| "
          "race | dice | **whole game** |\n|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const BetIndexRtp& r : rows) {
        const GameStats& s = r.stats;
        const double n = s.spins ? static_cast<double>(s.spins) : 1;
        md << "| " << r.betIndex << " | " << shortest(r.lineBet) << " | " << shortest(r.totalBet) << " | "
           << percent(s.lineSum / n) << " | " << percent(s.freeSum / n) << " | "
           << percent((s.pickSymbolSum + s.pickOfferSum) / n) << " | **" << percent(s.rtp()) << "** | "
           << percent(s.wheelSum / n) << " | " << percent(s.memorySum / n) << " | " << percent(s.raceSum / n) << " | "
           << percent(s.diceSum / n) << " | **" << percent(s.rtpWholeGame()) << "** |\n";
    }
    return md.str();
}

bool parTable(const MachineInfo& m, const std::string& path, const Options& o, const PrizeSources& prizes, int threads,
              std::string& out, std::string& error, std::vector<BetIndexRtp>* rowsOut) {
    GameOptions base;
    base.lineCount = o.lines;
    base.bonusItems = o.bonusItems;
    base.scenePrizes = prizes.prizes;
    ExactReport exact;
    if (!exactOdds(m, base, exact, error)) return false;
    const uint64_t spins = o.spins ? o.spins : 10000000;
    const std::string& title = m.title();

    std::ostringstream md;
    md << "# " << title << ": the numbers\n\n";
    const std::string tail = " --lines " + std::to_string(o.lines) + " --spins " + std::to_string(spins) + " --seed " +
                             std::to_string(o.seed) +
                             (o.bonusItems ? " --bonus-items " + std::to_string(o.bonusItems) : "");
    md << "Generated by `velmor-sim table --all --docs docs" << tail << "` (this machine alone: `velmor-sim table "
       << "--machine " << path << tail << "`); the same command gives the same file to the last digit, on any number "
       << "of threads. Do not edit it by hand: change the machine file (or the bonus games' content) and run the "
          "command again.\n\n";

    md << "The base game's line pays and scatter odds are worked out exactly from the strip-building rules "
          "(every cell a weighted draw, the stacked wild placed piece by piece, also across reels); the whole "
          "game, with its free spins and bonus games, is simulated with the game's own evaluation.\n\n";

    writeReels(md, m, o);
    writePayTable(md, m, o, exact);
    const std::vector<BetIndexRtp> rows = rtpPerBetIndex(m, o, prizes, threads);
    const GameStats& s = rows.front().stats;
    writeWholeGame(md, o, s, GameMath(m, base), prizes);
    writeBetIndexes(md, rows, prizes);
    writeDoubleUp(md, o);
    writeLineCounts(md, m, base, o, threads, spins, s);
    writeBoosts(md, m, base, o, threads, spins, s);
    out = md.str();
    if (rowsOut) *rowsOut = rows;
    return true;
}

}  // namespace velmor::sim
