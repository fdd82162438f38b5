#include "slot/machine/settlement.h"

namespace velmor {

void countSpinRequest(RoundState& round) {
    if (!round.scatterSpinning) round.counterBonus += 1;
}

void beginSpin(RoundState& round) {
    round.totalPayout = round.scatterSpinning ? round.totalFreeCoins : 0;
}

bool startFreeSpin(RoundState& round) {
    round.scattersLeft -= 1;
    return round.scattersLeft == 0;
}

BonusCall callBonus(RoundState& round, int32_t picks) {
    round.bonusGame = nextBonusGame(round.bonusGame);
    return {round.bonusGame, picks};
}

BonusCall takeBonusOffer(RoundState& round) {
    const BonusCall call = callBonus(round, kOfferPicks);
    round.counterBonus = 0;
    return call;
}

SpinOutcome settleSpin(const PayoutSummary& payout, float lineBet, RoundState& round) {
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
