// The whole trip in the headless game: a real win on the slot, the Double
// button, guesses at the table through the pointer, and the slot again with
// the result credited; every third return brings an interstitial.
#include <gtest/gtest.h>

#include "bonus/cards/card.h"
#include "bonus/cards/card_deck.h"
#include "bonus/doubleup/blackjack_scene.h"
#include "bonus/doubleup/card_game.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "slot/game_run.h"
#include "visit_cards.h"

namespace velmor::testing {
namespace {

class DoubleUpTrip : public ::testing::Test {
protected:
    void SetUp() override {
        Card::LastMat = nullptr;
        run = std::make_unique<GameRun>(store, system, 3);
        registerDoubleUpScene(*run->engine);
        ASSERT_NE(run->slots, nullptr);
    }
    void TearDown() override {
        run.reset();
        Card::LastMat = nullptr;
    }

    Engine& engine() { return *run->engine; }
    HeadlessRunner& runner() { return *run->runner; }
    UserData& user() { return *run->user; }
    VelmorSlots& slots() { return *engine().findComponent<VelmorSlots>(); }
    CardGame& game() { return *engine().findComponent<CardGame>(); }

    // Spins until a spin wins something the Double button can take; returns the win.
    float winOnSlot() {
        for (int spin = 0; spin < 40; ++spin) {
            auto p = slots().controlScreenPoint("Spin");
            EXPECT_TRUE(p.has_value());
            if (!p) return 0;
            runner().click(*p);
            EXPECT_TRUE(runner().until(
                [&] {
                    for (const ReelInfo& r : slots().reelInfo)
                        if (r.spinning) return false;
                    return !slots().spinning || slots().totalPayout > 0;
                },
                15));
            EXPECT_FALSE(user().inBonusGame || user().scatterSpinning) << "this seed plays plain spins";
            if (user().winDoubleBet && slots().totalPayout > 0) return slots().totalPayout;
            runner().until([&] { return !slots().spinning; }, 15);
        }
        ADD_FAILURE() << "no win in 40 spins";
        return 0;
    }
    void pressOnSlot(const char* control) {
        auto p = slots().controlScreenPoint(control);
        ASSERT_TRUE(p.has_value()) << control;
        runner().click(*p);
    }
    void pressAtTable(const char* control) {
        auto p = game().controlScreenPoint(control);
        ASSERT_TRUE(p.has_value()) << control;
        runner().click(*p);
    }
    // The colour of the card the visit's first guess will deal.
    std::string firstColour() {
        const std::string suit = cardsOfTheVisit(engine(), game(), 1).front()->Symbol;
        return suit == "Heart" || suit == "Diamond" ? "red" : "black";
    }
    // Double: the stake leaves the balance at once and the table opens with it.
    void doubleUp(float win) {
        const float before = user().coins;
        pressOnSlot("Double");
        EXPECT_FLOAT_EQ(user().coins, before - win) << "the stake leaves at once";
        ASSERT_TRUE(runner().until([&] { return engine().findComponent<CardGame>() != nullptr; }, 1));
        runner().frame();
        EXPECT_EQ(engine().activeScene(), kDoubleUpSceneName);
        EXPECT_FLOAT_EQ(game().coins, win);
    }
    bool backOnSlot(double within) {
        const bool back = runner().until([&] { return engine().activeScene() == "ZuzaziDiz"; }, within);
        runner().frames(2);  // the slot's start credits the carrier
        return back;
    }

    MemoryPreferences store;
    FixedSystem system;
    std::unique_ptr<GameRun> run;
};

TEST_F(DoubleUpTrip, ARightGuessIsPaidALossKeepsTheStakeAndTheThirdReturnShowsAnAd) {
    LogCapture log;

    // A right colour, then collect: twice the win comes back, counted up.
    float win = winOnSlot();
    ASSERT_GT(win, 0);
    float balance = user().coins;
    doubleUp(win);
    pressAtTable(firstColour().c_str());
    EXPECT_FLOAT_EQ(game().coins, 2 * win);
    pressAtTable("collect");
    ASSERT_TRUE(backOnSlot(1));
    EXPECT_FLOAT_EQ(user().coins, balance - win + 2 * win);
    EXPECT_LT(user().fluxCoins, user().coins) << "the credit counts up";
    ASSERT_TRUE(runner().until([&] { return user().fluxCoins == user().coins; }, 10));
    EXPECT_EQ(log.count("interstitial requested"), 0u);

    // A wrong colour: back on the slot within 2.1 seconds, the stake gone.
    win = winOnSlot();
    ASSERT_GT(win, 0);
    balance = user().coins;
    doubleUp(win);
    pressAtTable(firstColour() == "red" ? "black" : "red");
    EXPECT_TRUE(game().lose);
    const double lost = engine().time();
    ASSERT_TRUE(backOnSlot(2.1));
    EXPECT_LE(engine().time() - lost, 2.1 + 0.2 + 1e-6) << "two frames after the return";
    EXPECT_FLOAT_EQ(user().coins, balance - win);
    EXPECT_EQ(log.count("interstitial requested"), 0u);

    // The third return brings the interstitial.
    win = winOnSlot();
    ASSERT_GT(win, 0);
    balance = user().coins;
    doubleUp(win);
    pressAtTable("collect");
    ASSERT_TRUE(backOnSlot(1));
    EXPECT_FLOAT_EQ(user().coins, balance);
    EXPECT_EQ(log.count("interstitial requested"), 1u);
    EXPECT_EQ(user().interstitialCounter, 0);
}

}  // namespace
}  // namespace velmor::testing
