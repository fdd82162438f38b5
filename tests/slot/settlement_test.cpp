// The settlement of a spin on its own: the rules at the edges where the
// game and the simulator must agree.
#include "slot/machine/settlement.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

// Sets just the three fields the tests below vary; the rest of the summary keeps its defaults, so
// a test that needs another field has to set it itself.
PayoutSummary paying(float total, int scatterSpins = 0, int bonusSymbols = 0) {
    PayoutSummary p;
    p.total = total;
    p.tempScatter = scatterSpins;
    p.tempBonusState = bonusSymbols;
    return p;
}

// The ratio is the spin's total over the line bet and the limit itself does not count: 8000 / 40 =
// 200 stays ordinary, 8020 / 40 = 200.5 is big. A zero line bet must give false whatever the
// total.
TEST(Settlement, ABigWinIsAboveTwoHundredLineBets) {
    RoundState round;
    EXPECT_FALSE(settleSpin(paying(8000), 40, round).bigWin) << "exactly 200 line bets";
    EXPECT_TRUE(settleSpin(paying(8020), 40, round).bigWin) << "200.5 line bets";
    EXPECT_FALSE(settleSpin(paying(10), 0, round).bigWin) << "no line bet, no ratio";
}

TEST(Settlement, FreeSpinsGatherTheirWinsInAPotPaidAfterTheLast) {
    RoundState round;
    countSpinRequest(round);
    beginSpin(round);
    SpinOutcome award = settleSpin(paying(5, 3), 1, round);
    EXPECT_EQ(award.lineCredit, 5) << "the paid spin's own win goes to the balance";
    EXPECT_TRUE(award.freeSpinsBegin);
    EXPECT_FALSE(award.noFreeSpinsLeft);
    EXPECT_EQ(round.scattersLeft, 3);

    // The dry spin in the middle checks that a zero win neither loses nor closes the pot: 7 + 0 +
    // 4 = 11.
    const float wins[] = {7, 0, 4};
    float credited = 0;
    for (int i = 0; i < 3; ++i) {
        countSpinRequest(round);  // free spins do not count towards the offer
        // True only for the spin that uses up the last one left, here the third of three.
        EXPECT_EQ(startFreeSpin(round), i == 2);
        beginSpin(round);
        SpinOutcome o = settleSpin(paying(wins[i]), 1, round);
        EXPECT_EQ(o.lineCredit, 0) << "free spin " << i;
        credited += o.potCredit;
        EXPECT_EQ(o.freeSpinsEnded, i == 2);
    }
    // Four requests were counted in, but only the paid one made before the award moved the
    // counter.
    EXPECT_EQ(round.counterBonus, 1);
    EXPECT_EQ(credited, 11);
    EXPECT_EQ(round.totalFreeCoins, 0);
    EXPECT_EQ(round.totalPayout, 11) << "after the last free spin the win on show is the pot";
    EXPECT_FALSE(round.scatterSpinning);
    EXPECT_TRUE(round.winDoubleBet);
}

TEST(Settlement, ADryLastFreeSpinOffersTheDoubleUpOnThePot) {
    RoundState round;
    round.scattersLeft = 1;
    round.scatterSpinning = true;
    // Stands for wins gathered by earlier free spins, so the pot has something to pay although
    // this last spin wins nothing.
    round.totalFreeCoins = 30;
    startFreeSpin(round);
    beginSpin(round);
    const SpinOutcome o = settleSpin(paying(0), 1, round);
    EXPECT_TRUE(o.doubleUpOnPot);
    EXPECT_TRUE(round.winDoubleBet);
    EXPECT_EQ(o.potCredit, 30);

    // With no free play behind it the same dry spin still reports that none are left, so that flag
    // alone does not mean a pot was paid.
    RoundState plain;
    const SpinOutcome dry = settleSpin(paying(0), 1, plain);
    EXPECT_TRUE(dry.noFreeSpinsLeft) << "every spin that leaves none closes free play";
    EXPECT_FALSE(dry.doubleUpOnPot);
    EXPECT_FALSE(plain.winDoubleBet);
    EXPECT_EQ(dry.potCredit, 0);
}

TEST(Settlement, TheRotationWrapsAndTheOfferWaitsForADrySpin) {
    RoundState round;
    round.bonusGame = 5;
    const SpinOutcome o = settleSpin(paying(0, 0, 3), 1, round);
    EXPECT_TRUE(o.bonus.pickBonus()) << "after the horse race comes the pick bonus";
    EXPECT_EQ(o.bonus.picks, 3);
    // The rotation lives in the round, so this second call moves on from the pick bonus that the
    // settled spin has just reached.
    EXPECT_EQ(callBonus(round, 3).game, static_cast<int32_t>(BonusGame::Wheel));

    round.counterBonus = kNextBonus - 1;
    EXPECT_FALSE(settleSpin(paying(0), 1, round).offer);
    round.counterBonus = kNextBonus;
    EXPECT_FALSE(settleSpin(paying(2), 1, round).offer) << "a line win holds the offer back";
    // The counter is not set again after the winning spin, so an offer held back must still be due
    // on the next dry one.
    EXPECT_TRUE(settleSpin(paying(0), 1, round).offer);
    const BonusCall taken = takeBonusOffer(round);
    EXPECT_EQ(taken.picks, kOfferPicks);
    EXPECT_EQ(round.counterBonus, 0);
}

TEST(Settlement, ARetriggerAddsSpinsWithoutStartingFreeSpinsAgain) {
    RoundState round;
    round.scattersLeft = 2;
    round.scatterSpinning = true;
    startFreeSpin(round);
    const SpinOutcome o = settleSpin(paying(0, 8), 1, round);
    EXPECT_EQ(o.freeSpinsAwarded, 8);
    EXPECT_FALSE(o.freeSpinsBegin) << "the backdrop is not switched a second time";
    // One of the two spins is used by this one and eight are added: 2 - 1 + 8 = 9.
    EXPECT_EQ(round.scattersLeft, 9);
}

}  // namespace
}  // namespace velmor
