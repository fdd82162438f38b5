// The machine's whole game as numbers: paid spins, the free spins they
// award (with re-triggers), and the bonus games of the rotation, played
// without a scene so millions of spins take seconds.
//
// What one paid spin is worth: its line win, the pot of every free spin it
// leads to, and the pick bonuses it leads to (from bonus symbols in it or
// its free spins, and from the bonus-spin offer that comes after thirty
// spin requests once a spin wins nothing on the lines). The rotation plays
// the pick bonus for one bonus game in five; the other four are scenes of
// their own whose prizes are not part of a machine file: each is valued at
// the mean prize the caller gives for it (worked out from that game's own
// rules and content), counted apart from what the slot scene pays. Their
// prizes do not follow the stake. A pick bonus is valued by its expectation
// given the chests as dealt: the player opens `picks` of the closed chests,
// any of them alike, so each pick is worth the mean of the dealt values.
// The deal itself is played out: the chests' order is shuffled on every
// pick bonus, from the same random stream, as the game does.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/random.h"
#include "slot/machine/line_table.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "slot/machine/settlement.h"
#include "slot/machine/strip_builder.h"

namespace velmor {

// What a visit to each scene game of the rotation pays on average, in coins.
struct ScenePrizes {
    double wheel = 0, memory = 0, dice = 0, race = 0;
};

struct GameOptions {
    int lineCount = kLineCount;
    int betIndex = 0;
    bool doubleWinPayout = false, tripleWinPayout = false;  // line wins x2 / x3 (both: x6)
    bool moreBonus = false, moreScatter = false;            // the symbol's frequency class becomes Common
    // The game's own strip builder, draw for draw; else the fast sampler
    // (face_odds.h), with the same distribution.
    bool exactStream = false;
    // Every face evaluated by CalculatePayout itself; else by LineTable,
    // which gives the same results bit for bit, several times faster.
    bool gamePayout = false;
    bool bonusOffer = true;                // the offer after thirty spin requests is taken
    int bonusItems = 0;                    // chests on the pick-bonus screen; 0: one per winning amount
    int firstBonusGame = kFirstBonusGame;  // a new player's stored rotation position
    ScenePrizes scenePrizes;               // 0: the scene games are counted, not valued
};

// Applies the boosts that change the strips: the bonus symbol (first Bonus
// entry) or the symbol at position 7 drawn as Common.
std::vector<IconInfo> boostedIcons(const MachineInfo& machine, const GameOptions& options);

struct Checkpoint {
    uint64_t spins = 0;
    double sum = 0, sumSquares = 0;  // of the paid spins' returns, in total bets
};

// Sums over paid spins; returns in total bets. Everything adds, so the
// results of several streams merge exactly.
struct GameStats {
    uint64_t spins = 0;      // paid spins
    uint64_t freeSpins = 0;  // free spins played
    double sum = 0, sumSquares = 0;
    double lineSum = 0, lineSquares = 0;  // the paid spins' own line wins
    double freeSum = 0;                   // free-spin pots
    double pickSymbolSum = 0;             // pick bonuses started by bonus symbols
    double pickOfferSum = 0;              // pick bonuses started by the offer
    double maxReturn = 0;
    uint64_t hits = 0;      // paid spins with a line win, free spins or a bonus game from symbols
    uint64_t lineHits = 0;  // paid spins with a line win
    uint64_t freeSpinTriggers = 0, freeSpinRetriggers = 0, freeSpinsAwarded = 0;
    uint64_t bonusTriggers = 0;  // three or more bonus symbols on an active line, free spins too
    uint64_t offers = 0;         // bonus-spin offers taken
    uint64_t pickBonuses = 0, pickBonusesFromOffers = 0, externalGames = 0;
    // The scene games by game, and what they pay at their mean prizes (in
    // total bets, like every sum here; not part of `sum`).
    uint64_t wheelGames = 0, memoryGames = 0, diceGames = 0, raceGames = 0;
    double wheelSum = 0, memorySum = 0, diceSum = 0, raceSum = 0;
    double wholeSquares = 0;  // of the paid spins' whole-game returns: the slot's and the scene games'

    uint64_t fiveOfKind = 0, bigWins = 0;  // spins, free spins too
    uint64_t endlessRounds = 0;            // free spins that kept re-triggering, cut at 100,000
    std::vector<uint64_t> histogram;       // paid spins by return, see histogramBin
    std::vector<Checkpoint> convergence;   // running sums at steps through the run, even on a log scale

    void merge(const GameStats& other);
    double rtp() const { return spins ? sum / spins : 0; }  // what the slot scene pays
    double scenesSum() const { return wheelSum + memorySum + diceSum + raceSum; }
    double rtpWholeGame() const { return spins ? (sum + scenesSum()) / spins : 0; }
    double wholeCI95() const;  // half-width of the 95 % interval of rtpWholeGame
    double stdDev() const;     // per paid spin, in total bets
    double rtpCI95() const;    // half-width of the 95 % interval of the RTP
    double lineStdDev() const;
};

// Histogram of returns: bin 0 holds no return; bin b >= 1 the returns from
// 10^((b - 1) / 10 - 2) up to 10^(b / 10 - 2) total bets, the last bin
// everything above.
constexpr int kHistogramBins = 71;
int histogramBin(double returnInTotalBets);
double histogramLow(int bin);

constexpr int kCheckpoints = 256;

// Sees every face a run draws, in order (the first build's face first),
// with the number of pick-bonus deals made right after it (each deal is a
// shuffle of the chests drawn from the same stream).
using FaceObserver = std::function<void(std::span<const int32_t> face, int deals)>;

// One spin as a run played it, settled by the game's own rules: for a
// caller that keeps the run's ledger.
struct SpinRecord {
    bool freeSpin = false;
    PayoutSummary payout;
    SpinOutcome outcome;
    BonusCall offerBonus;           // the bonus game of the offer, taken after the spin
    std::span<const float> chests;  // the chests' values in line bets as dealt by this spin; empty: none
    int32_t picks = 0;              // the picks of that pick bonus
    RoundState round;               // the round's counters once the spin and its offer are settled
};
using SpinObserver = std::function<void(const SpinRecord&)>;

class GameMath {
public:
    // `machine` must be a loaded (valid) machine; options are checked by
    // the caller (betIndex within the ladder, 1 to 40 lines).
    GameMath(const MachineInfo& machine, const GameOptions& options);
    // The same game at another line bet (the machine's ladder at `betIndex`):
    // its tables are the other's, which only the bet's value changes.
    GameMath(const GameMath& other, const MachineInfo& machine, int betIndex);
    ~GameMath();

    // Plays `spins` paid spins on a fresh table (a new player at the slot's
    // first build), drawing from `random`; adds them to `stats`. `progress`,
    // when given, is raised every few thousand spins.
    void play(uint64_t spins, Random& random, GameStats& stats, std::atomic<uint64_t>* progress = nullptr,
              const FaceObserver* observer = nullptr, const SpinObserver* spinObserver = nullptr) const;

    float lineBet() const { return lineBet_; }
    float totalBet() const { return lineBet_ * static_cast<float>(options_.lineCount); }
    int pickItems() const { return items_; }

private:
    template <bool Exact, bool GamePayout>
    class Stream;
    struct Watchers {
        std::atomic<uint64_t>* progress;
        const FaceObserver* faces;
        const SpinObserver* spins;
    };
    template <bool Exact, bool GamePayout>
    void playWith(uint64_t spins, Random& random, GameStats& stats, const Watchers& watchers) const;

    GameOptions options_;
    float lineBet_ = 1;
    int items_ = 0;
    std::vector<float> winningAmounts_;
    StripRules stripRules_;
    StripShape shape_;
    PayoutRules payoutRules_;
    PayoutSettings settings_;
    std::vector<LineInfo> lines_;
    struct Fast;
    std::unique_ptr<Fast> fast_;
};

}  // namespace velmor
