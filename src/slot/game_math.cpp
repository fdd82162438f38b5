/*
 * Plays the slot machine many times over and gathers what it returns. The constructor turns a
 * machine and its options into strip, shape and payout rules; play then picks one of four
 * instantiations of playWith, which runs each paid spin with its free spins and bonus games. Each
 * face is drawn from the one before it, so spins depend on their order. A run keeps its sums to
 * itself and hands them over through GameStats::merge at its end.
 */
#include "slot/game_math.h"

#include <algorithm>
#include <cmath>

#include "slot/face_odds.h"

namespace velmor {

namespace {

// The bonus rotation: 1 is the pick bonus, 2 to 5 the games in scenes of their own.
constexpr int kPickBonus = 1, kLastBonusGame = 5;
// The offer: spin requests outside free spins before it comes, and the picks it gives.
constexpr int kNextBonus = 30, kOfferPicks = 3;
// A line win above this many line bets is a big win.
constexpr float kBigWinLineBets = 200;
// Free spins of one paid spin beyond which the round is cut short: strips
// that never redraw a visible cell (four cells) keep a scatter face, and its
// free spins re-trigger without end.
constexpr uint64_t kMostFreeSpinsPerRound = 100000;
// How often the shared progress counter is raised.
constexpr uint64_t kProgressStep = 4096;

}  // namespace

// Works on a copy, so the machine's own icon list keeps its frequencies. A negative bonus id means
// there is no bonus icon to raise; otherwise the id is also the icon's index in the list.
std::vector<IconInfo> boostedIcons(const MachineInfo& machine, const GameOptions& options) {
    std::vector<IconInfo> icons = machine.iconInfo;
    if (options.moreBonus) {
        const int bonus = machine.bonusIconID();
        if (bonus >= 0) icons[static_cast<size_t>(bonus)].frequency = Frequency::Common;
    }
    // The more-scatter boost raises the entry at position 7, whatever its type.
    constexpr size_t kScatterEntry = 7;
    if (options.moreScatter && icons.size() > kScatterEntry) icons[kScatterEntry].frequency = Frequency::Common;
    return icons;
}

// Sums and counts add up, while maxReturn keeps the larger value. A field added to GameStats needs
// its line here too, since playWith reports through merge alone.
void GameStats::merge(const GameStats& o) {
    spins += o.spins;
    freeSpins += o.freeSpins;
    sum += o.sum;
    sumSquares += o.sumSquares;
    lineSum += o.lineSum;
    lineSquares += o.lineSquares;
    freeSum += o.freeSum;
    pickSymbolSum += o.pickSymbolSum;
    pickOfferSum += o.pickOfferSum;
    maxReturn = std::max(maxReturn, o.maxReturn);
    hits += o.hits;
    lineHits += o.lineHits;
    freeSpinTriggers += o.freeSpinTriggers;
    freeSpinRetriggers += o.freeSpinRetriggers;
    freeSpinsAwarded += o.freeSpinsAwarded;
    bonusTriggers += o.bonusTriggers;
    offers += o.offers;
    pickBonuses += o.pickBonuses;
    pickBonusesFromOffers += o.pickBonusesFromOffers;
    externalGames += o.externalGames;
    fiveOfKind += o.fiveOfKind;
    bigWins += o.bigWins;
    endlessRounds += o.endlessRounds;
    if (histogram.size() < o.histogram.size()) histogram.resize(o.histogram.size(), 0);
    for (size_t i = 0; i < o.histogram.size(); ++i) histogram[i] += o.histogram[i];
    if (convergence.size() < o.convergence.size()) convergence.resize(o.convergence.size());
    for (size_t i = 0; i < o.convergence.size(); ++i) {
        convergence[i].spins += o.convergence[i].spins;
        convergence[i].sum += o.convergence[i].sum;
        convergence[i].sumSquares += o.convergence[i].sumSquares;
    }
}

namespace {
// Sample standard deviation from running totals, so single returns need not be stored. Returns 0,
// 0 and 3 give sum 3, squares 9 and mean 1, hence (9 - 3) / 2 = 3 and a deviation of 1.73.
// Rounding can push a tiny variance below zero, which then gives 0 instead of NaN.
double deviation(double sum, double squares, uint64_t n) {
    if (n < 2) return 0;
    const double mean = sum / static_cast<double>(n);
    const double var = (squares - mean * sum) / static_cast<double>(n - 1);
    return var > 0 ? std::sqrt(var) : 0;
}
}  // namespace

double GameStats::stdDev() const {
    return deviation(sum, sumSquares, spins);
}

// Half the width of the 95% normal interval around the mean return: a deviation of 10 over
// 1,000,000 spins gives 1.96 * 10 / 1000, about 0.0196.
double GameStats::rtpCI95() const {
    return spins ? 1.959963984540054 * stdDev() / std::sqrt(static_cast<double>(spins)) : 0;
}

double GameStats::lineStdDev() const {
    return deviation(lineSum, lineSquares, spins);
}

// Bin 0 holds rounds that returned nothing; the rest split each decade into ten, from 0.01 up. A
// return of 1 gives (0 + 2) * 10 + 1 = bin 21, and histogramLow(21) leads back to 1. Returns below
// 0.01 fall into bin 1, very large ones into the last bin.
int histogramBin(double r) {
    if (r <= 0) return 0;
    const int b = static_cast<int>(std::floor((std::log10(r) + 2) * 10)) + 1;
    return std::clamp(b, 1, kHistogramBins - 1);
}

double histogramLow(int bin) {
    return bin <= 0 ? 0 : std::pow(10.0, (bin - 1) / 10.0 - 2);
}

struct GameMath::Fast {
    FaceSampler sampler;
    LineTable table;
};

struct GameMath::Table {
    std::array<int32_t, kFaceSize> face{}, next{};
    int counterBonus = 0;
    int bonusGame = 0;
    std::vector<float> arrangement;
    Strips strips;
    std::vector<LineInfo> lines;  // the game's evaluation writes into its lines
};

// The boosted icons feed both strips and payouts, so the two agree on the symbols. fast_ is made
// last because it reads the rules, lines and settings assigned above it.
GameMath::GameMath(const MachineInfo& machine, const GameOptions& options) : options_(options) {
    lineBet_ = machine.betAmounts.at(static_cast<size_t>(options.betIndex));
    winningAmounts_ = machine.bonusInfo.winningAmounts;
    items_ = options.bonusItems > 0 ? options.bonusItems : static_cast<int>(winningAmounts_.size());
    const std::vector<IconInfo> icons = boostedIcons(machine, options);
    stripRules_ = StripRules::from(icons, machine.wildIconID());
    shape_ = {machine.iconsPerReel, machine.iconsPerReelDifference};
    payoutRules_ = PayoutRules::from(icons);
    settings_.lineBet = lineBet_;
    settings_.lineCount = options.lineCount;
    settings_.order = machine.payoutOrder;
    settings_.doubleWinPayout = options.doubleWinPayout;
    settings_.tripleWinPayout = options.tripleWinPayout;
    lines_ = machine.linesInfo.lineInfo;
    fast_ = std::make_unique<Fast>(Fast{FaceSampler(stripRules_, shape_), LineTable(payoutRules_, lines_, settings_)});
}

// Defined here because the unique_ptr's deleter needs Fast as a complete type.
GameMath::~GameMath() = default;

void GameMath::play(uint64_t spins, Random& random, GameStats& stats, std::atomic<uint64_t>* progress,
                    const FaceObserver* observer) const {
    if (options_.exactStream && options_.gamePayout)
        playWith<true, true>(spins, random, stats, progress, observer);
    else if (options_.exactStream)
        playWith<true, false>(spins, random, stats, progress, observer);
    else if (options_.gamePayout)
        playWith<false, true>(spins, random, stats, progress, observer);
    else
        playWith<false, false>(spins, random, stats, progress, observer);
}

template <bool Exact, bool GamePayout>
void GameMath::playWith(uint64_t spins, Random& random, GameStats& into, std::atomic<uint64_t>* progress,
                        const FaceObserver* observer) const {
    // Sums kept here and merged once at the end: written every spin, they
    // must not share a cache line with another thread's.
    GameStats stats;
    Table t;
    // callBonus advances the rotation before it plays, so this names the game before the first
    // one: 0 starts with the pick bonus.
    t.bonusGame = options_.firstBonusGame;
    t.arrangement = winningAmounts_;
    if constexpr (GamePayout) {
        t.lines = lines_;
        for (LineInfo& l : t.lines) l.winningIconIDs.reserve(kReelCount);
    }
    if constexpr (Exact) {
        buildStrips(stripRules_, shape_, random, {}, false, t.strips);
        faceOf(t.strips, t.face);
    } else {
        fast_->sampler.draw(random, {}, true, t.face);
    }
    if (observer) (*observer)(t.face, 0);
    stats.histogram.assign(kHistogramBins, 0);
    stats.convergence.resize(kCheckpoints);

    const double totalBet = static_cast<double>(lineBet_) * options_.lineCount;
    const int dealt = std::min<int>(items_, static_cast<int>(winningAmounts_.size()));

    // A bonus game from the rotation; the pick bonus adds its expected pay.
    auto callBonus = [&](int picks, double& into) -> bool {
        // After game 5 the rotation returns to 1. Games 2 to 5 are only counted and add no pay.
        t.bonusGame = t.bonusGame + 1 > kLastBonusGame ? kPickBonus : t.bonusGame + 1;
        if (t.bonusGame != kPickBonus) {
            ++stats.externalGames;
            return false;
        }
        ++stats.pickBonuses;
        // The deal: every value leaves its place, never swapped with itself.
        for (int i = static_cast<int>(t.arrangement.size()) - 1; i >= 1; --i)
            std::swap(t.arrangement[static_cast<size_t>(i)], t.arrangement[static_cast<size_t>(random.range(0, i))]);
        // Expected pay rather than simulated picks: with five items worth 50 together, three picks
        // add 3 * 50 / 5 = 30. Items beyond the dealt amounts count as empty, and picks beyond the
        // items add nothing.
        double chests = 0;
        for (int i = 0; i < dealt; ++i) chests += static_cast<double>(t.arrangement[static_cast<size_t>(i)] * lineBet_);
        if (items_ > 0) into += std::min(picks, items_) * chests / items_;
        return true;
    };

    struct Round {
        double line = 0, free = 0, pickSymbols = 0, pickOffer = 0;
        int freeLeft = 0;
        bool feature = false;
    };
    // Plays one spin, adds its pay to round and leaves its face in t.face for the next draw. Free
    // spins it wins are only added to freeLeft; the loop below plays them, so retriggers never
    // nest.
    auto spinOnce = [&](bool free, Round& round) {
        PayoutSummary r;
        if constexpr (Exact) {
            buildStrips(stripRules_, shape_, random, t.face, true, t.strips);
            faceOf(t.strips, t.next);
        } else {
            fast_->sampler.draw(random, t.face, false, t.next);
        }
        if constexpr (GamePayout)
            r = CalculatePayout(payoutRules_, t.next, t.lines, settings_);
        else
            r = fast_->table.evaluate(t.next);
        std::swap(t.face, t.next);
        const uint64_t dealtBefore = stats.pickBonuses;

        (free ? round.free : round.line) += r.total;
        stats.fiveOfKind += r.ifFiveOfKind;
        stats.bigWins += r.total / lineBet_ > kBigWinLineBets;
        // The end of the spin: the offer's condition, then the bonus game of
        // the symbols, then the offer taken.
        const bool offer = options_.bonusOffer && r.total == 0 && t.counterBonus >= kNextBonus;
        if (r.tempBonusState > 0) {
            ++stats.bonusTriggers;
            if (!free) round.feature = true;
            callBonus(r.tempBonusState, round.pickSymbols);
        }
        // With offers on, counterBonus keeps growing past the threshold until a spin without a
        // line win, which may be a free one. The count then starts over, whichever game the
        // rotation gave.
        if (offer) {
            ++stats.offers;
            if (callBonus(kOfferPicks, round.pickOffer)) ++stats.pickBonusesFromOffers;
            t.counterBonus = 0;
        }
        if (r.tempScatter > 0) {
            round.freeLeft += r.tempScatter;
            stats.freeSpinsAwarded += static_cast<uint64_t>(r.tempScatter);
            if (free) {
                ++stats.freeSpinRetriggers;
            } else {
                ++stats.freeSpinTriggers;
                round.feature = true;
            }
        }
        // A spin can advance the rotation twice, for its symbols and for the offer, but the pick
        // bonus comes at most once, since game 2 follows it.
        if (observer) (*observer)(t.face, static_cast<int>(stats.pickBonuses - dealtBefore));
    };

    // Running sums of this run alone, taken at fractions of it spaced evenly
    // on a log scale over five decades: checkpoint j after
    // spins * 10^(-5 (1 - (j + 1) / kCheckpoints)) spins, the last at the end.
    Checkpoint run;
    int checkpoint = 0;
    std::array<uint64_t, kCheckpoints> due{};
    for (int j = 0; j < kCheckpoints; ++j) {
        // With 1,000,000 spins, the checkpoint halfway through the list falls at 10^-2.5 of them,
        // after 3162 spins. The last is set to spins outright, free of rounding. In short runs the
        // early ones come out as 0 and are skipped.
        const double share = std::pow(10.0, -5.0 * (1.0 - static_cast<double>(j + 1) / kCheckpoints));
        due[j] = j == kCheckpoints - 1 ? spins : static_cast<uint64_t>(static_cast<double>(spins) * share);
    }
    while (checkpoint < kCheckpoints && due[checkpoint] == 0) ++checkpoint;
    uint64_t reported = 0;
    for (uint64_t spin = 0; spin < spins; ++spin) {
        Round round;
        ++t.counterBonus;  // a spin request outside free spins
        spinOnce(false, round);
        const double line = round.line;
        uint64_t played = 0;
        // Each free spin may raise freeLeft again. When the limit cuts the round short, the wins
        // so far still count.
        while (round.freeLeft > 0) {
            if (++played > kMostFreeSpinsPerRound) {
                ++stats.endlessRounds;
                break;
            }
            --round.freeLeft;
            ++stats.freeSpins;
            spinOnce(true, round);
        }
        // All that a paid spin led to is credited to it, in total bets: with a total bet of 20, 10
        // from lines and 30 from free spins give x = 2 and lineReturn = 0.5.
        const double x = (round.line + round.free + round.pickSymbols + round.pickOffer) / totalBet;
        const double lineReturn = line / totalBet;
        ++stats.spins;
        stats.sum += x;
        stats.sumSquares += x * x;
        stats.lineSum += lineReturn;
        stats.lineSquares += lineReturn * lineReturn;
        stats.freeSum += round.free / totalBet;
        stats.pickSymbolSum += round.pickSymbols / totalBet;
        stats.pickOfferSum += round.pickOffer / totalBet;
        stats.maxReturn = std::max(stats.maxReturn, x);
        stats.lineHits += line > 0;
        // A feature won by the paid spin's symbols counts as a hit even when it pays nothing; an
        // offer alone doesn't.
        stats.hits += line > 0 || round.feature;
        ++stats.histogram[static_cast<size_t>(histogramBin(x))];

        ++run.spins;
        run.sum += x;
        run.sumSquares += x * x;
        // A loop, because in short runs several checkpoints can fall on the same spin.
        while (checkpoint < kCheckpoints && due[checkpoint] == spin + 1) {
            Checkpoint& c = stats.convergence[static_cast<size_t>(checkpoint++)];
            c.spins += run.spins;
            c.sum += run.sum;
            c.sumSquares += run.sumSquares;
        }
        if (progress && spin + 1 - reported >= kProgressStep) {
            progress->fetch_add(spin + 1 - reported, std::memory_order_relaxed);
            reported = spin + 1;
        }
    }
    // Reports the rest: of 10,000 spins the loop adds 4096 twice, and 1808 remain.
    if (progress) progress->fetch_add(spins - reported, std::memory_order_relaxed);
    into.merge(stats);
}

}  // namespace velmor
