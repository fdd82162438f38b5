#include "slot/machine/game_math.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "slot/machine/face_odds.h"

namespace velmor {

namespace {

// Free spins of one paid spin beyond which the round is cut short: strips
// that never redraw a visible cell (four cells) keep a scatter face, and its
// free spins re-trigger without end.
constexpr uint64_t kMostFreeSpinsPerRound = 100000;
// How often the shared progress counter is raised.
constexpr uint64_t kProgressStep = 4096;

}  // namespace

std::vector<IconInfo> boostedIcons(const MachineInfo& machine, const GameOptions& options) {
    std::vector<IconInfo> icons = machine.iconInfo;
    if (options.moreBonus) {
        const int bonus = machine.bonusIconID();
        if (bonus >= 0) icons[static_cast<size_t>(bonus)].frequency = Frequency::Common;
    }
    constexpr auto kScatterEntry = static_cast<size_t>(kMoreScatterIcon);
    if (options.moreScatter && icons.size() > kScatterEntry) icons[kScatterEntry].frequency = Frequency::Common;
    return icons;
}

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
    wheelGames += o.wheelGames;
    memoryGames += o.memoryGames;
    diceGames += o.diceGames;
    raceGames += o.raceGames;
    wheelSum += o.wheelSum;
    memorySum += o.memorySum;
    diceSum += o.diceSum;
    raceSum += o.raceSum;
    wholeSquares += o.wholeSquares;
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

double GameStats::rtpCI95() const {
    return spins ? 1.959963984540054 * stdDev() / std::sqrt(static_cast<double>(spins)) : 0;
}

double GameStats::wholeCI95() const {
    return spins ? 1.959963984540054 * deviation(sum + scenesSum(), wholeSquares, spins) /
                       std::sqrt(static_cast<double>(spins))
                 : 0;
}

double GameStats::lineStdDev() const {
    return deviation(lineSum, lineSquares, spins);
}

namespace {

int binByLog(double r) {
    const int b = static_cast<int>(std::floor((std::log10(r) + 2) * 10)) + 1;
    return std::clamp(b, 1, kHistogramBins - 1);
}

// A return's bin without a logarithm: the top bits of the double (its
// exponent and 7 bits of mantissa, a step of under 1 %) look up the bin of
// the least value with those bits, and one comparison with the next bin's
// edge settles the rest. Both tables are found once from binByLog, so every
// return gets the bin the logarithm gives.
struct BinTables {
    static constexpr int kShift = 45;  // 52 mantissa bits, 7 kept
    uint64_t lowKey = 0, highKey = 0;  // the keys of 2^-7 and 2^17, outside the bins' range
    std::vector<uint8_t> byKey;
    std::array<double, kHistogramBins> edge{};  // edge[b]: the least return in bin b (b >= 2)

    BinTables() {
        lowKey = std::bit_cast<uint64_t>(0x1p-7) >> kShift;
        highKey = std::bit_cast<uint64_t>(0x1p17) >> kShift;
        for (uint64_t key = lowKey; key < highKey; ++key)
            byKey.push_back(static_cast<uint8_t>(binByLog(std::bit_cast<double>(key << kShift))));
        for (int b = 2; b < kHistogramBins; ++b) {
            // Positive doubles order as their bit patterns.
            uint64_t lo = std::bit_cast<uint64_t>(histogramLow(b) / 1.5),
                     hi = std::bit_cast<uint64_t>(histogramLow(b) * 1.5);
            while (lo < hi) {
                const uint64_t mid = lo + (hi - lo) / 2;
                if (binByLog(std::bit_cast<double>(mid)) >= b)
                    hi = mid;
                else
                    lo = mid + 1;
            }
            edge[static_cast<size_t>(b)] = std::bit_cast<double>(lo);
        }
    }
};

const BinTables& binTables() {
    static const BinTables tables;
    return tables;
}

// Few branches: whether a spin returned anything is a coin toss.
inline int binOf(const BinTables& t, double r) {
    const uint64_t key = std::clamp(std::bit_cast<uint64_t>(r) >> BinTables::kShift, t.lowKey, t.highKey - 1);
    int b = t.byKey[static_cast<size_t>(key - t.lowKey)];
    b += b < kHistogramBins - 1 && r >= t.edge[static_cast<size_t>(b + 1)];
    return r > 0 ? b : 0;
}

}  // namespace

int histogramBin(double r) {
    return binOf(binTables(), r);
}

double histogramLow(int bin) {
    return bin <= 0 ? 0 : std::pow(10.0, (bin - 1) / 10.0 - 2);
}

struct GameMath::Fast {
    FaceSampler sampler;
    LineTable table;
};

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

GameMath::GameMath(const GameMath& other, const MachineInfo& machine, int betIndex)
    : options_(other.options_),
      items_(other.items_),
      winningAmounts_(other.winningAmounts_),
      stripRules_(other.stripRules_),
      shape_(other.shape_),
      payoutRules_(other.payoutRules_),
      settings_(other.settings_),
      lines_(other.lines_) {
    options_.betIndex = betIndex;
    lineBet_ = machine.betAmounts.at(static_cast<size_t>(betIndex));
    settings_.lineBet = lineBet_;
    fast_ = std::make_unique<Fast>(Fast{other.fast_->sampler, other.fast_->table.withLineBet(lineBet_)});
}

GameMath::~GameMath() = default;

void GameMath::play(uint64_t spins, Random& random, GameStats& stats, std::atomic<uint64_t>* progress,
                    const FaceObserver* observer, const SpinObserver* spinObserver) const {
    const Watchers w{progress, observer, spinObserver};
    if (options_.exactStream && options_.gamePayout)
        playWith<true, true>(spins, random, stats, w);
    else if (options_.exactStream)
        playWith<true, false>(spins, random, stats, w);
    else if (options_.gamePayout)
        playWith<false, true>(spins, random, stats, w);
    else
        playWith<false, false>(spins, random, stats, w);
}

namespace {

// Running sums of one run, taken at fractions of it spaced evenly on a log
// scale over five decades: checkpoint j after
// spins * 10^(-5 (1 - (j + 1) / kCheckpoints)) spins, the last at the end.
class Convergence {
public:
    explicit Convergence(uint64_t spins) {
        for (int j = 0; j < kCheckpoints; ++j) {
            const double share = std::pow(10.0, -5.0 * (1.0 - static_cast<double>(j + 1) / kCheckpoints));
            due_[j] = j == kCheckpoints - 1 ? spins : static_cast<uint64_t>(static_cast<double>(spins) * share);
        }
        while (next_ < kCheckpoints && due_[next_] == 0) ++next_;
    }

    // After paid spin `played` (counted from 1), which returned x.
    void add(uint64_t played, double x, std::vector<Checkpoint>& into) {
        ++run_.spins;
        run_.sum += x;
        run_.sumSquares += x * x;
        while (next_ < kCheckpoints && due_[next_] == played) {
            Checkpoint& c = into[static_cast<size_t>(next_++)];
            c.spins += run_.spins;
            c.sum += run_.sum;
            c.sumSquares += run_.sumSquares;
        }
    }

private:
    std::array<uint64_t, kCheckpoints> due_{};
    int next_ = 0;
    Checkpoint run_;
};

// Where a scene game of the rotation is counted and what it pays.
struct SceneTally {
    uint64_t GameStats::*visits;
    double GameStats::*sum;
    double ScenePrizes::*prize;
};

const SceneTally* sceneTally(int32_t game) {
    static constexpr SceneTally kWheel{&GameStats::wheelGames, &GameStats::wheelSum, &ScenePrizes::wheel},
        kMemory{&GameStats::memoryGames, &GameStats::memorySum, &ScenePrizes::memory},
        kDice{&GameStats::diceGames, &GameStats::diceSum, &ScenePrizes::dice},
        kRace{&GameStats::raceGames, &GameStats::raceSum, &ScenePrizes::race};
    switch (static_cast<BonusGame>(game)) {
        case BonusGame::Wheel:
            return &kWheel;
        case BonusGame::Memory:
            return &kMemory;
        case BonusGame::Dice:
            return &kDice;
        case BonusGame::HorseRace:
            return &kRace;
        case BonusGame::PickBonus:
            break;
    }
    return nullptr;
}

// What one paid spin and all it leads to pay, in coins.
struct PaidSpin {
    double line = 0, free = 0, pickSymbols = 0, pickOffer = 0;
    double scenes = 0;     // the scene games it leads to, at their mean prizes
    bool feature = false;  // free spins or a bonus game from the paid spin's own symbols
};

}  // namespace

// One random stream's play: the table as the game keeps it between spins.
template <bool Exact, bool GamePayout>
class GameMath::Stream {
public:
    Stream(const GameMath& math, Random& random, const Watchers& watchers)
        : m_(math), random_(random), watchers_(watchers), builds_(math.stripRules_, random) {
        round_.bonusGame = m_.options_.firstBonusGame;
        arrangement_ = m_.winningAmounts_;
        if constexpr (GamePayout) {
            lines_ = m_.lines_;
            for (LineInfo& l : lines_) l.winningIconIDs.reserve(kReelCount);
        }
        stats.histogram.assign(kHistogramBins, 0);
        stats.convergence.resize(kCheckpoints);
        // The slot's first build: the face a new player sees before spinning.
        if constexpr (Exact)
            builds_.buildFace(m_.shape_, {}, false, face());
        else
            m_.fast_->sampler.draw(random_, {}, true, face());
        if (watchers_.faces) (*watchers_.faces)(face(), 0);
    }

    // One paid spin and the free spins it leads to; returns what they paid.
    PaidSpin playRound() {
        PaidSpin paid;
        countSpinRequest(round_);
        spinOnce(paid);
        uint64_t played = 0;
        while (round_.scattersLeft > 0) {
            if (++played > kMostFreeSpinsPerRound) {
                ++stats.endlessRounds;
                round_.scattersLeft = 0;
                round_.scatterSpinning = false;
                round_.totalFreeCoins = 0;
                break;
            }
            startFreeSpin(round_);
            ++stats.freeSpins;
            spinOnce(paid);
        }
        return paid;
    }

    GameStats stats;  // written every spin: kept here, merged once at the end

private:
    // The faces in turn: the one on show and the next, swapped by index.
    std::span<int32_t, kFaceSize> face() { return faces_[shown_]; }

    PayoutSummary drawAndEvaluate() {
        std::span<const int32_t> before = faces_[shown_];
        std::span<int32_t, kFaceSize> next = faces_[shown_ ^ 1];
        if constexpr (Exact)
            builds_.buildFace(m_.shape_, before, true, next);
        else
            m_.fast_->sampler.draw(random_, before, false, next);
        shown_ ^= 1;
        if constexpr (GamePayout)
            return CalculatePayout(m_.payoutRules_, next, lines_, m_.settings_);
        else
            return m_.fast_->table.evaluate(next);
    }

    void spinOnce(PaidSpin& paid) {
        const bool free = round_.scatterSpinning;
        beginSpin(round_);
        // The stream's own record, filled afresh: clearing a new one every spin costs more than the spin's settling.
        SpinRecord& record = record_;
        record.freeSpin = free;
        record.offerBonus = {};
        record.chests = {};
        record.picks = 0;
        record.payout = drawAndEvaluate();
        const PayoutSummary& r = record.payout;
        const uint64_t dealtBefore = stats.pickBonuses;

        record.outcome = settleSpin(r, m_.lineBet_, round_);
        const SpinOutcome& o = record.outcome;
        (free ? paid.free : paid.line) += r.total;
        stats.fiveOfKind += o.fiveOfKind;
        stats.bigWins += o.bigWin;
        if (o.bonus.any()) {
            ++stats.bonusTriggers;
            if (!free) paid.feature = true;
            playBonus(o.bonus, paid, paid.pickSymbols, record);
        }
        // The offer's panel allows nothing but taking it.
        if (o.offer && m_.options_.bonusOffer) {
            ++stats.offers;
            record.offerBonus = takeBonusOffer(round_);
            if (playBonus(record.offerBonus, paid, paid.pickOffer, record)) ++stats.pickBonusesFromOffers;
        }
        if (o.freeSpinsAwarded > 0) {
            stats.freeSpinsAwarded += static_cast<uint64_t>(o.freeSpinsAwarded);
            if (free) {
                ++stats.freeSpinRetriggers;
            } else {
                ++stats.freeSpinTriggers;
                paid.feature = true;
            }
        }
        if (watchers_.faces) (*watchers_.faces)(face(), static_cast<int>(stats.pickBonuses - dealtBefore));
        if (watchers_.spins) {
            record.round = round_;
            (*watchers_.spins)(record);
        }
    }

    // A bonus game the rotation chose: the pick bonus adds its expected pay
    // to `into`, a scene game its mean prize to the paid spin's scenes. True
    // for the pick bonus.
    bool playBonus(const BonusCall& call, PaidSpin& paid, double& into, SpinRecord& record) {
        if (!call.pickBonus()) {
            ++stats.externalGames;
            if (const SceneTally* t = sceneTally(call.game)) {
                const double prize = m_.options_.scenePrizes.*t->prize;
                ++(stats.*t->visits);
                stats.*t->sum += prize / m_.totalBet();
                paid.scenes += prize;
            }
            return false;
        }
        ++stats.pickBonuses;
        // The deal draws from the stream the builds draw from: it must be where the game has it.
        if constexpr (Exact) builds_.sync();
        // The deal: every value leaves its place, never swapped with itself.
        for (int i = static_cast<int>(arrangement_.size()) - 1; i >= 1; --i)
            std::swap(arrangement_[static_cast<size_t>(i)], arrangement_[static_cast<size_t>(random_.range(0, i))]);
        const int dealt = std::min<int>(m_.items_, static_cast<int>(m_.winningAmounts_.size()));
        double chests = 0;
        for (int i = 0; i < dealt; ++i)
            chests += static_cast<double>(arrangement_[static_cast<size_t>(i)] * m_.lineBet_);
        if (m_.items_ > 0) into += std::min(call.picks, m_.items_) * chests / m_.items_;
        record.chests = std::span<const float>(arrangement_.data(), static_cast<size_t>(dealt));
        record.picks = call.picks;
        return true;
    }

    const GameMath& m_;
    Random& random_;
    const Watchers& watchers_;
    RoundState round_;
    StripStream builds_;  // the exact stream's builds
    SpinRecord record_;
    std::array<int32_t, kFaceSize> faces_[2]{};
    int shown_ = 0;
    std::vector<float> arrangement_;
    std::vector<LineInfo> lines_;  // the game's evaluation writes into its lines
};

template <bool Exact, bool GamePayout>
void GameMath::playWith(uint64_t spins, Random& random, GameStats& into, const Watchers& watchers) const {
    Stream<Exact, GamePayout> stream(*this, random, watchers);
    GameStats& stats = stream.stats;
    Convergence convergence(spins);
    // Coins into total bets by one multiplication: a division a sum costs more than the rest of the tally.
    const double perTotalBet = 1 / (static_cast<double>(lineBet_) * options_.lineCount);
    const BinTables& bins = binTables();
    uint64_t reported = 0;
    for (uint64_t spin = 0; spin < spins; ++spin) {
        const PaidSpin paid = stream.playRound();
        const double x = (paid.line + paid.free + paid.pickSymbols + paid.pickOffer) * perTotalBet;
        const double lineReturn = paid.line * perTotalBet;
        ++stats.spins;
        stats.sum += x;
        stats.sumSquares += x * x;
        const double whole = x + paid.scenes * perTotalBet;
        stats.wholeSquares += whole * whole;
        stats.lineSum += lineReturn;
        stats.lineSquares += lineReturn * lineReturn;
        stats.freeSum += paid.free * perTotalBet;
        stats.pickSymbolSum += paid.pickSymbols * perTotalBet;
        stats.pickOfferSum += paid.pickOffer * perTotalBet;
        stats.maxReturn = std::max(stats.maxReturn, x);
        stats.lineHits += paid.line > 0;
        stats.hits += (paid.line > 0) | paid.feature;
        ++stats.histogram[static_cast<size_t>(binOf(bins, x))];
        convergence.add(spin + 1, x, stats.convergence);
        if (watchers.progress && spin + 1 - reported >= kProgressStep) {
            watchers.progress->fetch_add(spin + 1 - reported, std::memory_order_relaxed);
            reported = spin + 1;
        }
    }
    if (watchers.progress) watchers.progress->fetch_add(spins - reported, std::memory_order_relaxed);
    into.merge(stats);
}

}  // namespace velmor
