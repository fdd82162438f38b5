// The settlement of a spin: every rule of the end of a spin and of free-spin
// play that decides coins, counters and what comes next, held once. The
// controller calls these and only animates and plays what they decide;
// velmor-sim calls the very same functions, so the simulator cannot drift
// from the game it measures.
//
// Pure functions over the round's counters (the ones the profile keeps for
// the slot) and the payout evaluation's results. They never touch the
// balance: what they pay is returned as credits, made by the caller in the
// order given.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "slot/machine/payout.h"

namespace velmor {

// The bonus rotation: each bonus game takes the next position, 1 after 5.
// Position 1 is the pick bonus played on the reels; 2 to 5 are scenes of their own.
enum class BonusGame : int32_t { PickBonus = 1, Wheel = 2, Memory = 3, Dice = 4, HorseRace = 5 };
inline constexpr int32_t kLastBonusGame = 5;
// A new player's stored rotation position, so the first bonus is the horse race.
inline constexpr int32_t kFirstBonusGame = 4;
// Spin requests outside free spins after which a spin without a line win brings the offer.
inline constexpr int32_t kNextBonus = 30;
// Picks of the bonus-spin offer and of the free bonus.
inline constexpr int32_t kOfferPicks = 3;
// A spin's line win above this many line bets is a big win.
inline constexpr float kBigWinLineBets = 200;

// The rotation's step from a position.
constexpr int32_t nextBonusGame(int32_t position) {
    return position + 1 > kLastBonusGame ? static_cast<int32_t>(BonusGame::PickBonus) : position + 1;
}

// The round's counters, as the profile and the controller keep them.
struct RoundState {
    int32_t counterBonus = 0;  // spin requests outside free spins since the offer was last taken
    int32_t nextBonus = kNextBonus;
    int32_t bonusGame = kFirstBonusGame;  // the rotation's position
    int32_t scattersLeft = 0;             // free spins not yet started
    bool scatterSpinning = false;         // free spins run
    float totalFreeCoins = 0;             // their pot
    bool winDoubleBet = false;            // the win on show may be doubled up
    float totalPayout = 0;                // the win on show, which the double-up stakes
};

// A bonus game the rotation chose.
struct BonusCall {
    int32_t game = 0;  // the rotation's new position; 0: no bonus game
    int32_t picks = 0;
    bool any() const { return game != 0; }
    bool pickBonus() const { return game == static_cast<int32_t>(BonusGame::PickBonus); }
};

// What the end of one spin decided, for the caller to play.
struct SpinOutcome {
    float win = 0;  // the spin's line win
    bool bigWin = false;
    bool fiveOfKind = false;
    bool offer = false;    // the bonus-spin offer comes up (no line win after kNextBonus requests)
    BonusCall bonus;       // the bonus game the bonus symbols start
    float lineCredit = 0;  // paid to the balance now (a line win outside free spins)
    bool intoPot = false;  // the line win went to the free-spin pot instead
    int32_t freeSpinsAwarded = 0;
    bool freeSpinsBegin = false;   // the award started free spins
    bool noFreeSpinsLeft = false;  // the close of free play ran: buttons back, the pot paid
    bool freeSpinsEnded = false;   // this spin was the last free spin
    bool doubleUpOnPot = false;    // a dry last free spin offers the double-up on the pot
    float potCredit = 0;           // paid to the balance, counting up, when no free spins are left
};

// A spin request: outside free spins it counts towards the offer, refused
// or not.
inline void countSpinRequest(RoundState& round) {
    if (!round.scatterSpinning) round.counterBonus += 1;
}

// A spin that goes ahead: the win on show starts at the pot during free
// spins, else at nothing.
inline void beginSpin(RoundState& round) {
    round.totalPayout = round.scatterSpinning ? round.totalFreeCoins : 0;
}

// A free spin starts: one fewer left. True when it was the last.
inline bool startFreeSpin(RoundState& round) {
    round.scattersLeft -= 1;
    return round.scattersLeft == 0;
}

// Takes the rotation's next position for a bonus game of `picks` picks.
inline BonusCall callBonus(RoundState& round, int32_t picks) {
    round.bonusGame = nextBonusGame(round.bonusGame);
    return {round.bonusGame, picks};
}

// The player takes the bonus-spin offer: a bonus game of kOfferPicks picks,
// and the request count starts again.
inline BonusCall takeBonusOffer(RoundState& round) {
    const BonusCall call = callBonus(round, kOfferPicks);
    round.counterBonus = 0;
    return call;
}

// What a pick bonus is worth with `picks` picks left among the chests still
// closed (their values in coins): the player cannot tell one closed chest
// from another, so each pick is worth their mean. With the chests opened
// so far, this is what a pick bonus cut short is paid (and how velmor-sim
// values one before it is played).
inline float pickBonusWorth(float opened, int32_t picks, std::span<const float> closed) {
    if (picks <= 0 || closed.empty()) return opened;
    double sum = 0;
    for (float v : closed) sum += v;
    const int32_t taken = std::min<int32_t>(picks, static_cast<int32_t>(closed.size()));
    return opened + static_cast<float>(sum * taken / static_cast<double>(closed.size()));
}

// The end of a spin. `payout.total` is the spin's line win; `lineBet` the
// line bet it was played at.
inline SpinOutcome settleSpin(const PayoutSummary& payout, float lineBet, RoundState& round) {
    SpinOutcome o;
    o.win = payout.total;
    o.fiveOfKind = payout.ifFiveOfKind;
    // The offer's condition is read before anything of this spin is settled.
    o.offer = o.win == 0 && round.counterBonus >= round.nextBonus;
    if (payout.tempBonusState > 0) o.bonus = callBonus(round, payout.tempBonusState);
    o.bigWin = lineBet > 0 && o.win / lineBet > kBigWinLineBets;

    // A line win goes to the pot during free spins, else to the balance;
    // either way it may be doubled up.
    if (o.win > 0) {
        if (round.scatterSpinning) {
            round.totalFreeCoins += o.win;
            round.totalPayout = round.totalFreeCoins;
            o.intoPot = true;
        } else {
            o.lineCredit = o.win;
            round.totalPayout += o.win;
        }
        round.winDoubleBet = true;
    } else {
        round.winDoubleBet = false;
    }

    // Scatters award free spins, also during free spins.
    if (payout.tempScatter > 0) {
        o.freeSpinsAwarded = payout.tempScatter;
        round.scattersLeft += payout.tempScatter;
        o.freeSpinsBegin = !round.scatterSpinning;
        round.scatterSpinning = true;
    }

    // With none left, free play closes; after an ordinary spin this pays an empty pot.
    if (round.scattersLeft == 0) {
        o.noFreeSpinsLeft = true;
        if (round.scatterSpinning) {
            round.totalPayout = 0;
            o.freeSpinsEnded = true;
        }
        round.scatterSpinning = false;
        if (o.win == 0 && round.totalFreeCoins > 0) {
            round.winDoubleBet = true;
            o.doubleUpOnPot = true;
        }
        o.potCredit = round.totalFreeCoins;
        round.totalPayout += o.potCredit;
        round.totalFreeCoins = 0;
    }
    return o;
}

}  // namespace velmor
