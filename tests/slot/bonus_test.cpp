// Free spins, the bonus rotation, the pick bonus, and the trips to the
// bonus-game scenes and back (to stand-in scenes registered here only).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/log.h"
#include "profile/coin_carriers.h"
#include "slot/controller/bonus_object_value.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

// Drives a running slot scene and reads the results back from the user's profile, the slot object
// and the log. A pick bonus goes through callBonus, untilPicking and pick in that order, because
// the chests can be opened only after the intro and the set-up. Trips builds on the same helpers
// and adds destination scenes, each left again through comeBack, which also looks up the slot
// object of the newly loaded scene. The profile in user is shared by both sides of a trip and
// carries the balance, the free spins and the trip flags across it.
class Bonus : public SlotTest {
protected:
    // Starts the game of the rotation after `previous` with `granted` picks.
    void callBonus(int previous, int granted) {
        // CallBonus works out the next game from the last one: 1 leads to 2, and 5 wraps to 1, the
        // pick bonus. So tests that want the chests pass 5.
        user->bonusGame = previous;
        // The picks are handed over through tempBonusState; once a pick bonus has started they are
        // found in slots->picks.
        slots->tempBonusState = granted;
        slots->CallBonus();
    }
    // Through the intro and the set-up: the chests can be opened.
    void untilPicking() {
        // The slot's own camera is switched off when the chests take over the view, so that marks
        // the end of the set-up.
        ASSERT_TRUE(runner().until([&] { return !slotCamera()->enabled(); }, 5));
    }
    Camera* slotCamera() { return slots->slotCamera.get<Camera>(); }
    // Looks the component up on each call, so the caller reads the value the chest holds at that
    // moment. The item must carry a BonusObjectValue, as the result is dereferenced unchecked.
    BonusObjectValue& chest(size_t i) { return *slots->bonusInfo.bonusItemInfo[i].object.get<BonusObjectValue>(); }
    // Projects the chest's world position through the bonus camera and clicks there, so the pick
    // takes the input path of a real press. The bonus camera has to be the one in use, hence
    // untilPicking first.
    void pick(size_t i) {
        GameObject item = slots->bonusInfo.bonusItemInfo[i].object;
        Vec3 p = slots->bonusInfo.bonusCamera.get<Camera>()->worldToScreenPoint(item.position());
        runner().click({p.x, p.y});
    }
    // Judges by the sprite on show and not by a flag, so a chest counts as closed again once its
    // sprite is changed back.
    bool opened(size_t i) {
        return slots->bonusInfo.bonusItemInfo[i].object.get<SpriteRenderer>()->sprite == slots->openChest;
    }
};

TEST_F(Bonus, TheRotationRunsPickWheelMemoryDiceRaceAndWraps) {
    LogCapture log;
    const std::pair<int, const char*> rotation[] = {
        {1, "'demo'"}, {2, "'memorygame'"}, {3, "'demoDice'"}, {4, "'HorseRaceGame'"}};
    for (const auto& [previous, scene] : rotation) {
        callBonus(previous, 3);
        // The rotation moves on although the game is dropped, so the next bonus asks for the
        // following game and not for the same missing scene again.
        EXPECT_EQ(user->bonusGame, previous + 1);
        // None of these scenes is in this build: the slot stays, nothing changes.
        EXPECT_TRUE(log.contains(std::string("the scene ") + scene + " is not in this build")) << scene;
        EXPECT_FALSE(user->inBonusGame);
        EXPECT_EQ(slots->tempBonusState, 0) << "a dropped bonus holds nothing back";
    }
    // The pick bonus is played inside the slot scene and needs no other one, so this call starts a
    // game where the four before it were dropped.
    callBonus(5, 4);
    EXPECT_EQ(user->bonusGame, 1);
    EXPECT_TRUE(user->inBonusGame);
    EXPECT_EQ(slots->picks, 4);
    EXPECT_EQ(engine().activeScene(), kSlotSceneName);
}

// "BONUS GAME!" opens every bonus game and goes away with its animation's
// end; the next bonus game shows it again.
TEST_F(Bonus, TheBonusWordShowsAtEachBonusAndGoesWithItsAnimation) {
    GameObject word = slots->bonusInfo.bonusText;
    EXPECT_FALSE(word.activeSelf()) << "hidden until a bonus game begins";
    // The second round shows that the word comes back after its animation has once hidden it.
    for (int round = 0; round < 2; ++round) {
        callBonus(5, 3);
        frames(3);
        ASSERT_TRUE(word.activeSelf()) << "round " << round;
        // An active object can still be faded out, so the alpha is checked as well.
        EXPECT_GT(word.get<TextMesh>()->color.a, 0.5f) << "round " << round;
        runner().seconds(3.2);
        EXPECT_FALSE(word.activeSelf()) << "round " << round;
        untilPicking();
        for (size_t i : {0u, 1u, 2u}) {
            const Vec3 p = slots->bonusInfo.bonusCamera.get<Camera>()->worldToScreenPoint(
                slots->bonusInfo.bonusItemInfo[i].object.position());
            // Hands the projected point straight to ClickBonus instead of simulating a click.
            // Three chests use up the three picks, which lets the bonus close and the next round
            // begin.
            slots->ClickBonus({p.x, p.y});
        }
        ASSERT_TRUE(runner().until([&] { return !user->inBonusGame; }, 6)) << "round " << round;
    }
}

TEST_F(Bonus, TheShuffleMovesEveryValue) {
    // Two values can both move only by changing places, so the result is known whatever the random
    // draw.
    std::vector<float> two{1, 2};
    slots->RandomArrangement(two);
    EXPECT_EQ(two, (std::vector<float>{2, 1}));
    // Of the 720 orders of six values only 265 move every one, so a plain shuffle would hardly
    // pass twenty rounds by luck.
    for (int round = 0; round < 20; ++round) {
        std::vector<float> v{1, 2, 3, 4, 5, 6}, before = v;
        slots->RandomArrangement(v);
        for (size_t i = 0; i < v.size(); ++i) EXPECT_NE(v[i], before[i]) << "round " << round;
        // Sorted again, the values must be 1 to 6 as before, which shows that none was lost or
        // doubled.
        std::sort(v.begin(), v.end());
        EXPECT_EQ(v, before);
    }
}

TEST_F(Bonus, ThePickBonusPaysTheSumOfTheChestsOpenedOnce) {
    user->coins = user->fluxCoins = 1000;
    user->currentBet = 2;  // line bet 5
    // Copied before the bonus starts, to have the amounts in their original places to compare
    // with.
    const std::vector<float> amounts = slots->bonusInfo.winningAmounts;
    LogCapture log;
    callBonus(5, 3);
    EXPECT_TRUE(slots->bonusInfo.bonusInfoParent.activeSelf());
    untilPicking();
    // Each chest holds a shuffled multiple of the line bet; every amount left its place.
    std::vector<float> held, dealt;
    for (size_t i = 0; i < slots->bonusInfo.bonusItemInfo.size(); ++i) {
        held.push_back(chest(i).Value);
        // Compares with the amount at the same index times the line bet: an amount of 10 would lie
        // in its own place as 50.
        EXPECT_NE(chest(i).Value, amounts[i] * 5) << i;
    }
    for (float a : amounts) dealt.push_back(a * 5);
    std::sort(held.begin(), held.end());
    std::sort(dealt.begin(), dealt.end());
    // Equal after sorting means the same amounts were dealt, each as often as before, only to
    // other chests.
    EXPECT_EQ(held, dealt);

    // A press on the Spin button's place picks nothing and spins nothing.
    press(ButtonFunction::Spin);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(slots->picks, 3);

    // The expected sum comes from the chests themselves, since the shuffle decides what each one
    // holds.
    const float sum = chest(0).Value + chest(4).Value + chest(7).Value;
    for (size_t i : {0u, 4u, 7u}) {
        pick(i);
        EXPECT_TRUE(opened(i)) << i;
        EXPECT_TRUE(chest(i).displayValue);
    }
    pick(4);  // an opened chest cannot be picked again, and there are no picks left
    pick(2);
    EXPECT_FALSE(opened(2)) << "picks after the last do nothing";
    // The second press on chest 4 and the press on chest 2 have added nothing to the three values.
    EXPECT_FLOAT_EQ(slots->bonusWinnings, sum);
    // The winnings are already summed up at this point, but the text does not show them yet.
    EXPECT_EQ(slots->bonusInfo.bonusAmountText.get<TextMesh>()->text, "0");
    EXPECT_FLOAT_EQ(user->coins, 1000) << "paid when the bonus closes";

    // One second, the two-second reveal of every chest, then the close.
    runner().seconds(1.05);
    EXPECT_FALSE(slots->bonusInfo.bonusInfoParent.activeSelf());
    for (size_t i = 0; i < slots->bonusInfo.bonusItemInfo.size(); ++i) EXPECT_TRUE(chest(i).displayValue) << i;
    ASSERT_TRUE(runner().until([&] { return !user->inBonusGame; }, 3));
    EXPECT_FLOAT_EQ(user->coins, 1000 + sum);
    EXPECT_TRUE(slotCamera()->enabled());
    EXPECT_TRUE(slots->reelInfo[0].reel.activeSelf());
    EXPECT_EQ(log.count("interstitial requested"), 1u);
    // The count-up of the chests' sum takes a few seconds at ten frames a second.
    runner().seconds(8);
    EXPECT_FLOAT_EQ(user->coins, 1000 + sum);
    // coins has the whole sum as soon as the bonus closes, while fluxCoins counts up to it and
    // meets it only at the end.
    EXPECT_FLOAT_EQ(user->fluxCoins, user->coins);
    EXPECT_FALSE(opened(0)) << "the chests are closed for the next bonus";
}

TEST_F(Bonus, APickBonusDuringFreeSpinsPaysTheBalanceAndTheSpinsGoOn) {
    user->coins = user->fluxCoins = 1000;
    // Puts the profile in the middle of a free-spin run, with two spins left and 100 already won
    // in it.
    user->scattersLeft = 2;
    user->scatterSpinning = true;
    user->totalFreeCoins = 100;
    callBonus(5, 3);
    untilPicking();
    EXPECT_FALSE(slots->spinning) << "free spins wait for the bonus";
    float sum = 0;
    for (size_t i = 0; i < 3; ++i) {
        sum += chest(i).Value;
        pick(i);
    }
    ASSERT_TRUE(runner().until([&] { return !user->inBonusGame; }, 5));
    EXPECT_FLOAT_EQ(user->coins, 1000 + sum);
    // The chests are paid into the balance and not into the free-spin winnings, which stay at 100.
    EXPECT_FLOAT_EQ(user->totalFreeCoins, 100);
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 3));
    // The count goes down when a free spin starts, so one of the two is left while it turns.
    EXPECT_EQ(user->scattersLeft, 1);
    EXPECT_FLOAT_EQ(user->coins, 1000 + sum) << "a free spin costs nothing";
}

TEST_F(Bonus, ScattersDuringFreeSpinsAddSpinsWithoutASecondBackdropSwap) {
    user->coins = user->fluxCoins = 5000;
    auto* backdrop = slots->background.get<SpriteRenderer>();
    // Remembered before any free spins, to check later that this very backdrop returns.
    const SpriteId own = backdrop->sprite;
    press(ButtonFunction::Spin);
    forceWin(0, 0);
    // Written while the reels turn, because the scatters are evaluated when they stop; 3 grants
    // three free spins.
    slots->tempScatter = 3;
    ASSERT_TRUE(untilReelsStop());
    EXPECT_EQ(backdrop->sprite, slots->freeSpinBackgroundImage);
    EXPECT_EQ(slots->bigFreeSpins.activeSelf(), true);
    EXPECT_EQ(slots->numOfSpins.get<TextMesh>()->text, "3");
    // Taken after the paid spin has stopped, so its stake is already gone and the free spins
    // should leave this value alone.
    const float balance = user->coins;
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 5));
    forceWin(0, 0);
    slots->tempScatter = 8;  // four scatters in a free spin
    ASSERT_TRUE(untilReelsStop());
    // Three spins were granted, the one just played used one and the four scatters add eight: 3 -
    // 1 + 8 = 10.
    EXPECT_EQ(user->scattersLeft, 10);
    // A second swap would remember the free-spin backdrop as the one to restore, and the run would
    // end on it.
    EXPECT_EQ(slots->tempBackgroundImage, own) << "the machine's own backdrop is still the one to go back to";
    float pot = 0;
    // Both conditions are needed: during the last free spin scattersLeft is already 0, while
    // scatterSpinning stays set until that spin is settled.
    while (user->scattersLeft > 0 || user->scatterSpinning) {
        ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 5));
        // Clears scatters that the random draw may have brought, which would lengthen the run.
        slots->tempScatter = 0;
        pot += spinWin();
        ASSERT_TRUE(untilReelsStop());
        // The last spin clears the flag and pays the pot as the reels stop, so the balance is
        // compared only while the run goes on.
        if (user->scatterSpinning) {
            EXPECT_FLOAT_EQ(user->coins, balance) << "no stake, and wins wait in the pot";
        }
    }
    EXPECT_FLOAT_EQ(user->coins, balance + pot);
    EXPECT_EQ(backdrop->sprite, own);
    runner().seconds(5);
    EXPECT_FLOAT_EQ(user->coins, balance + pot) << "the pot is paid once";
}

TEST_F(Bonus, TakingTheBonusSpinOfferStartsTheNextGameWithThreePicks) {
    user->coins = user->fluxCoins = 5000;
    // Puts the counter at its threshold, so that the offer comes up when this one spin stops.
    user->counterBonus = user->nextBonus;
    user->bonusGame = 5;
    press(ButtonFunction::Spin);
    forceWin(0, 0);
    ASSERT_TRUE(untilReelsStop());
    ASSERT_TRUE(slots->BonusSpinPanel.activeSelf());
    ASSERT_TRUE(clickUi("PLAY BONUS"));
    EXPECT_EQ(user->counterBonus, 0);
    EXPECT_TRUE(user->inBonusGame);
    EXPECT_EQ(slots->picks, 3);
}

// ---- trips to the bonus-game scenes ------------------------------------------------

// The destinations of a full game, as stand-ins that only wait to be left.
class Trips : public Bonus {
protected:
    void SetUp() override {
        Bonus::SetUp();
        for (const char* scene :
             {"demo", "memorygame", "demoDice", "HorseRaceGame", "Blackjack", "LeaderBoardSampleScene"})
            engine().registerScene(scene, [](Engine& e) { e.create("StandIn").add<Camera>(); });
        frames(1);  // the buttons of the scenes now in the build come up
    }
    // Leaves the destination for the slot scene, as every game does.
    void comeBack() {
        ASSERT_TRUE(engine().loadSceneNow(kSlotSceneName));
        frames(2);
        // The load brings a new slot object, so the pointer is renewed here, and references into
        // the old slot must not be used afterwards. The profile in user stays the same one.
        slots = engine().findComponent<VelmorSlots>();
        ASSERT_NE(slots, nullptr);
    }
    // The limit of 6 leaves room for the intro, which plays on the slot for a little over three
    // seconds before the scene changes.
    void untilScene(const char* scene) {
        ASSERT_TRUE(runner().until([&] { return engine().activeScene() == scene; }, 6)) << scene;
    }
};

// One row of the trip table: the game played before, the scene that must follow, how that scene
// hands back its win, and the profile flag that is set during the trip.
struct TripCase {
    int previous;
    const char* scene;
    std::function<void(float)> play;  // the game writes its result
    std::function<bool(const UserData&)> flag;
};

TEST_F(Trips, EachGameIsCreditedOnceWhenTheSlotComesBack) {
    // The dice table uses the memory game's flag and writes no result, so its row checks that a
    // trip without a result credits nothing.
    const TripCase trips[] = {
        {1, "demo", [](float c) { WheelScore().setCoins(c); }, [](const UserData& u) { return u.isWheelScene; }},
        {2, "memorygame", [](float c) { MemoryScore().setCoins(c); },
         [](const UserData& u) { return u.isMemoryScene; }},
        {3, "demoDice", [](float) {}, [](const UserData& u) { return u.isMemoryScene; }},
        {4, "HorseRaceGame", [](float c) { BetScore().setCoins(c); }, [](const UserData& u) { return u.isHorceRace; }},
    };
    for (const TripCase& t : trips) {
        // A score that is not cleared on the way out would be credited on return: the dice trip
        // would then end on 1077 instead of 1000.
        WheelScore::coins = MemoryScore::coins = BetScore::coins = 77;  // left over from earlier games
        BetScore::isBetGame = true;
        user->coins = user->fluxCoins = 1000;
        LogCapture log;
        callBonus(t.previous, 3);
        EXPECT_TRUE(user->inBonusGame && user->inExternalBonusGame) << t.scene;
        // Still within the intro: the picks have been taken out of tempBonusState, but the scene
        // has not changed yet.
        runner().seconds(3.15);
        EXPECT_EQ(slots->tempBonusState, 0);
        EXPECT_EQ(engine().activeScene(), kSlotSceneName) << "the intro plays on the slot";
        untilScene(t.scene);
        EXPECT_TRUE(t.flag(*user)) << t.scene;
        EXPECT_FALSE(engine().find("CoinInfo")) << "the title bar waits hidden";
        const std::string scene = t.scene;
        if (scene == "demo") {
            EXPECT_FLOAT_EQ(WheelScore::coins, 0);
        }
        if (scene == "memorygame" || scene == "demoDice") {
            EXPECT_FLOAT_EQ(MemoryScore::coins, 0);
        }
        if (std::string(t.scene) == "HorseRaceGame") {
            EXPECT_FLOAT_EQ(BetScore::coins, 0);
            EXPECT_FALSE(BetScore::isBetGame);
        }
        t.play(250);
        const float result = std::string(t.scene) == "demoDice" ? 0 : 250;  // the dice table hands back nothing
        comeBack();
        EXPECT_FLOAT_EQ(user->coins, 1000 + result) << t.scene;
        // With the flag down, the second load below finds no trip to credit.
        EXPECT_FALSE(t.flag(*user));
        EXPECT_FALSE(user->inBonusGame || user->inExternalBonusGame);
        EXPECT_TRUE(engine().find("CoinInfo"));
        EXPECT_EQ(log.count("interstitial requested"), 1u) << "every return from a bonus game";
        comeBack();  // the slot scene loaded again
        EXPECT_FLOAT_EQ(user->coins, 1000 + result) << t.scene << ": credited once";
        EXPECT_EQ(log.count("interstitial requested"), 1u);
    }
}

TEST_F(Trips, BlockedAdsShowNoInterstitialOnReturn) {
    user->BlockAllAds = true;
    LogCapture log;
    callBonus(1, 3);
    untilScene("demo");
    comeBack();
    // The same return asks for one interstitial when ads are not blocked.
    EXPECT_EQ(log.count("interstitial requested"), 0u);
}

TEST_F(Trips, TheDoubleUpTakesTheWinAndCreditsWhatComesBack) {
    LogCapture log;
    // Lost, won, lost: 1000 is twice the stake of 500.
    const float results[] = {0, 1000, 0};
    for (int round = 0; round < 3; ++round) {
        user->coins = user->fluxCoins = 5000;
        press(ButtonFunction::Spin);
        forceWin(0, 500);
        ASSERT_TRUE(untilReelsStop());
        ASSERT_TRUE(user->winDoubleBet);
        const float balance = user->coins;  // 4960 + 500
        press(ButtonFunction::Double);
        EXPECT_FLOAT_EQ(user->coins, balance - 500) << "the stake leaves at once";
        EXPECT_FLOAT_EQ(BetScore::coins, 500);
        untilScene("Blackjack");
        EXPECT_TRUE(user->isDoubleWinScene);
        BetScore().setCoins(results[round]);
        comeBack();
        // The spin costs 40, so the balance before doubling is 5460. Rounds 0 and 2 end on 4960
        // and round 1 on 5960.
        EXPECT_FLOAT_EQ(user->coins, balance - 500 + results[round]) << "round " << round;
        EXPECT_FALSE(user->isDoubleWinScene);
        EXPECT_FALSE(user->winDoubleBet);
        // The log runs through all three rounds, so the count is a running total: 0, 0, then 1.
        EXPECT_EQ(log.count("interstitial requested"), round == 2 ? 1u : 0u) << "every third return";
    }
}

TEST_F(Trips, TheDoubleUpWithoutAWinOnlyWritesTheStake) {
    // The Blackjack scene is registered in this fixture, so it is the missing win that keeps the
    // slot in place, not a missing scene.
    slots->totalPayout = 30;
    user->winDoubleBet = false;
    const float balance = user->coins;
    slots->Double();
    frames(2);
    EXPECT_FLOAT_EQ(BetScore::coins, 30);
    EXPECT_FLOAT_EQ(user->coins, balance);
    EXPECT_EQ(engine().activeScene(), kSlotSceneName);
}

TEST_F(Trips, TheLeaderboardComesBackWithNothingCredited) {
    const float balance = user->coins;
    press(ButtonFunction::LeaderBoard);
    untilScene("LeaderBoardSampleScene");
    comeBack();
    // The return loads the slot just as after a game, which shows that a reload by itself credits
    // nothing.
    EXPECT_FLOAT_EQ(user->coins, balance);
}

TEST_F(Trips, FreeSpinsGoOnAfterATrip) {
    user->scattersLeft = 2;
    user->scatterSpinning = true;
    user->totalFreeCoins = 40;
    callBonus(1, 3);
    untilScene("demo");
    WheelScore().setCoins(0);
    comeBack();
    // The load has built the slot anew, so the backdrop and the fire must be put up again from the
    // free-spin state in the profile.
    EXPECT_EQ(slots->background.get<SpriteRenderer>()->sprite, slots->freeSpinBackgroundImage);
    EXPECT_TRUE(slots->freeSpinfire.activeSelf());
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 4));
    EXPECT_EQ(user->scattersLeft, 1);
    EXPECT_TRUE(slots->scatterObject.activeSelf());
}

TEST_F(Trips, TheFreeBonusIsRefusedDuringFreeSpinsAndStartsTheNextGameOtherwise) {
    user->freeBonusActive = true;
    comeBack();  // the slot's start shows the button
    // Taken only after comeBack, which replaces the slot. The next line guards the fixed index
    // against a change in the order of the buttons.
    const ButtonInfo& button = slots->buttonInfo[9];
    ASSERT_EQ(button.functionType, ButtonFunction::CollectBonus);
    ASSERT_TRUE(button.sprite.activeSelf());
    user->scatterSpinning = true;
    // Called directly during free spins: the refusal must leave the free bonus available for
    // later.
    slots->CollectBonus();
    EXPECT_TRUE(user->freeBonusActive);
    user->scatterSpinning = false;
    user->bonusGame = 5;
    press(ButtonFunction::CollectBonus);
    EXPECT_FALSE(user->freeBonusActive);
    EXPECT_FALSE(button.sprite.activeSelf());
    EXPECT_TRUE(user->inBonusGame);
    EXPECT_EQ(slots->picks, 3);
    EXPECT_EQ(user->lastFreeBonusDate, engine().system().now()) << "the three hours start again";
}

// Without the destination scenes (this build), nothing is charged or lost:
// their buttons are not shown, and the free bonus plays the next game the
// build has.
TEST_F(Bonus, AMissingSceneLeavesEverythingAsItWas) {
    user->coins = user->fluxCoins = 5000;
    press(ButtonFunction::Spin);
    forceWin(0, 500);
    ASSERT_TRUE(untilReelsStop());
    const float balance = user->coins;
    EXPECT_FALSE(slots->controlScreenPoint("Double")) << "no DOUBLE UP without its table";
    EXPECT_FALSE(slots->controlScreenPoint("LeaderBoard")) << "no RANKS without the leaderboard";
    // The win and the right to double it must both survive a call that finds no scene to go to.
    slots->Double();  // called all the same
    EXPECT_FLOAT_EQ(user->coins, balance);
    EXPECT_TRUE(user->winDoubleBet) << "the win can still be doubled later";
    runner().seconds(3);  // the win's presentation ends
    user->freeBonusActive = true;
    user->bonusGame = 1;  // next: the wheel, then the memory game, the dice table, the horse race
    // From 1 the choice steps over 2, 3, 4 and 5 and wraps to 1. CallBonus on its own drops a
    // missing game instead of looking for the next one.
    slots->CollectBonus();
    EXPECT_FALSE(user->freeBonusActive) << "spent, on a game that can be played";
    EXPECT_EQ(user->bonusGame, 1) << "the four missing scenes passed over: the pick bonus again";
    EXPECT_TRUE(user->inBonusGame);
    EXPECT_EQ(slots->picks, 3);
    // Fifty frames are five seconds, longer than the intro before a trip, so a late scene change
    // would show.
    frames(50);
    EXPECT_EQ(engine().activeScene(), kSlotSceneName);
}

}  // namespace
}  // namespace velmor::testing
