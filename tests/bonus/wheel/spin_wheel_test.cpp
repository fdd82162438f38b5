// The scene "demo" played on the virtual clock: set-up by turn type, the
// spin and its landing, rewards and their texts, the carrier, the timer,
// the pegs' ticks, the skins and the controls scripts see.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <nlohmann/json.hpp>

#include "bonus/wheel/drop_down.h"
#include "bonus/wheel/point_collider.h"
#include "bonus/wheel/wheel_clock.h"
#include "platform/audio_source.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "wheel_fixture.h"

namespace velmor::testing {
namespace {

using namespace velmor::Quillon;

class Wheel : public WheelTest {};

// The default cost of 300 is a tenth of the 3000 the counter starts with, so a few turns can be
// paid without any win.
WheelSetupText paidOnly(int cost = 300) {
    WheelSetupText s;
    s.freeTurn = false;
    s.paidTurn = true;
    s.cost = cost;
    return s;
}

WheelSetupText both() {
    WheelSetupText s;
    s.freeTurn = true;
    s.paidTurn = true;
    return s;
}

// ---- set-up -------------------------------------------------------------------------

TEST_F(Wheel, SixteenSlicesTurnedByTheirPlaceEachShowingItsReward) {
    WheelSetupText s;
    // Two rewards are dealt round the sixteen slices in turn, so even slices carry the 250 coins
    // and odd ones the 7 shields.
    s.rewards = {coinItem(250), "{\"icon\": \"\xE2\xAD\x90\", \"rewardQuantity\": 7, \"rewardType\": \"Shield\"}"};
    startWheel(s);
    ASSERT_EQ(wheel->chunkSlices.size(), 16u);
    EXPECT_FLOAT_EQ(wheel->anglePerItem, 22.5f);
    for (int i = 0; i < 16; ++i) {
        ChunkSlice& c = slice(i);
        EXPECT_EQ(c.myIndex, i);
        // Slice i is set back by i steps of 360 / 16 = 22.5 degrees, so slice 4 sits at -90.
        // Turning the wheel forward by k steps therefore brings slice k to the pointer, which the
        // landing tests rely on.
        EXPECT_FLOAT_EQ(c.object().localEulerAngles().z, -22.5f * i);
        EXPECT_EQ(c.valueText->text, i % 2 ? "7" : "250");
        EXPECT_EQ(c.rewardType, i % 2 ? RewardType::Shield : RewardType::Coin);
        EXPECT_TRUE(c.iconSpRend->sprite);
        EXPECT_EQ(c.pointCollider.size(), 3u);
    }
    EXPECT_EQ(wheel->audSource.size(), 5u);
    for (const AudioSource* a : wheel->audSource) {
        EXPECT_FALSE(a->isPlaying());
        EXPECT_FALSE(a->loop);
    }
    EXPECT_EQ(wheel->circleBorderSpRend->sprite, ui->circleBorderSp[0]);
    EXPECT_EQ(wheel->arrowBgSpRend->sprite, ui->arrowSp[0]);
    EXPECT_FALSE(wheel->spinning);
    EXPECT_FALSE(shown(wheel->buttoncollect));
    EXPECT_TRUE(shown(wheel->starttext));
}

// One row: the two flags of the set-up, the turn type they must give, then whether the free
// button, the paid button and the timer are shown.
struct ModeCase {
    bool freeTurn, paidTurn;
    TurnType type;
    bool free, paid, timer;
};

TEST_F(Wheel, TheTurnTypeDecidesWhichButtonsShow) {
    // With neither flag set the wheel falls back to the free turn. With both, the paid button and
    // the timer show first, and the free button stays hidden until the countdown ends.
    const ModeCase cases[] = {
        {false, true, TurnType::PaidOnly, false, true, false},
        {true, false, TurnType::FreeOnly, true, false, false},
        {false, false, TurnType::FreeOnly, true, false, false},
        {true, true, TurnType::Both, false, true, true},
    };
    for (const ModeCase& c : cases) {
        WheelSetupText s;
        s.freeTurn = c.freeTurn;
        s.paidTurn = c.paidTurn;
        s.cost = 450;
        startWheel(s);
        EXPECT_EQ(ui->spinTurnType, c.type);
        EXPECT_EQ(shown(ui->spinBtnFree), c.free) << enumName(c.type);
        EXPECT_EQ(shown(ui->spinBtnPaid), c.paid) << enumName(c.type);
        EXPECT_EQ(shown(ui->spinTimer->object()), c.timer) << enumName(c.type);
        if (c.paid) {
            EXPECT_EQ(label(ui->paidTurnCostText), "-450");
        }
        // These operation names are the ones the tests hand to press(), so renaming one here means
        // renaming it there.
        EXPECT_EQ(ui->spinBtnFree.get<UiButton>()->operation, "OnClickFreeSpin");
        EXPECT_EQ(ui->spinBtnPaid.get<UiButton>()->operation, "OnClickPaidSpin");
    }
}

TEST_F(Wheel, TheCounterStartsAtThreeThousandAndIsKeptWhenTheGamePauses) {
    startWheel();
    EXPECT_EQ(ui->Coins(), 3000) << "no stored COINS_COUNT";
    EXPECT_EQ(label(ui->coinsText), "3000");
    ui->ManipulateCoins(700);
    EXPECT_FALSE(engine().prefs().hasKey("COINS_COUNT")) << "only a pause writes it";
    engine().pause(true);
    EXPECT_EQ(engine().prefs().getInt("COINS_COUNT"), 3700);
    // The stored value is changed behind the running scene's back, so reading 42 after the reload
    // proves that the counter comes from the store and not from memory.
    engine().prefs().setInt("COINS_COUNT", 42);
    loadWheel();
    EXPECT_EQ(ui->Coins(), 42);
    EXPECT_EQ(label(ui->coinsText), "42");
}

// ---- a spin -------------------------------------------------------------------------

TEST_F(Wheel, ASpinTurnsWholeTurnsPlusTheDrawnSliceInFiveOrTenSeconds) {
    // A cost of 1 keeps the counter from running out over as many as twelve spins.
    WheelSetupText s = paidOnly(1);
    s.speed = 2;
    startWheel(s);
    std::set<int> lengths;
    // The loop stops as soon as both lengths have turned up; twelve is only a limit, and the final
    // check fails if one is still missing by then.
    for (int spin = 0; spin < 12 && lengths.size() < 2; ++spin) {
        const float start = wheel->angle();
        ASSERT_TRUE(press("OnClickPaidSpin"));
        ASSERT_TRUE(wheel->spinning);
        const double began = engine().time();
        // The rotation as the routine sets it, unwrapped: from the start angle to the final one.
        float turned = 0, last = start;
        bool forward = true;
        while (wheel->spinning) {
            frames(1);
            const float now = wheel->object().eulerAngles().z;
            // The comparison works because the angle is not wrapped at 360 during the turn; a
            // wrapped one would drop at each full turn and look like turning back.
            forward = forward && now >= last;
            turned += now - last;
            last = now;
        }
        const double took = engine().time() - began;
        const int k = wheel->drawnSlice(), t = wheel->randomTime;
        lengths.insert(t);
        EXPECT_TRUE(forward) << "the wheel never turns back";
        // The start angle is taken off because the wheel ends on the slice's own angle, not that
        // far beyond where it began. With t = 2, k = 3 and a start of 45 the wheel covers 1440 +
        // 67.5 - 45 = 1462.5 degrees.
        EXPECT_NEAR(turned, 2 * t * 360 + k * 22.5f - start, 1e-2) << "spin " << spin;
        EXPECT_NEAR(took, 5.0 * t, 0.25) << "spin " << spin;
        frames(1);
    }
    EXPECT_EQ(lengths, (std::set<int>{1, 2})) << "both lengths were seen";
}

TEST_F(Wheel, TheWheelLandsOnTheDrawnSliceFromAnyStartAngle) {
    startWheel(paidOnly(1));
    // The starts cover a slice boundary, odd fractions, a hair under a full turn, a negative angle
    // and one of more than two turns.
    for (float start : {0.0f, 123.4567f, 359.99f, -17.3f, 1000.25f, 22.5f}) {
        wheel->setAngle(start);
        ASSERT_TRUE(press("OnClickPaidSpin"));
        ASSERT_TRUE(untilLanded());
        const int k = wheel->drawnSlice();
        // The comparison is exact, so the landing has to set the final angle itself; a sum of
        // per-frame steps would leave a rounding error that grows with odd starts.
        EXPECT_EQ(wheel->angle(), normalizedAngle(k * 22.5f)) << "from " << start;
        EXPECT_EQ(wheel->SelectedReward(), k);
        // This works back from the angle to the slice, so it checks the picture on screen
        // independently of the index the wheel remembers.
        EXPECT_EQ(sliceUnderPointer(wheel->angle(), 22.5f, 16), k);
        frames(1);
    }
}

TEST_F(Wheel, ASecondSpinLandsOnItsOwnDraw) {
    startWheel(paidOnly());
    turn("OnClickPaidSpin");
    const int first = wheel->drawnSlice();
    // A draw made with the stream as it stands: the second spin's own.
    Random expect = engine().random();
    // The plan is drawn from a copy of the generator, which leaves the engine's own stream where
    // it was. The forecast holds only while nothing else draws between the copy and the spin.
    const SpinPlan plan = planSpin(expect, 2, 22.5f, 16);
    turn("OnClickPaidSpin");
    EXPECT_EQ(wheel->drawnSlice(), plan.slice);
    EXPECT_EQ(wheel->angle(), normalizedAngle(plan.slice * 22.5f)) << "not an offset of slice " << first;
    EXPECT_EQ(wheel->SelectedReward(), plan.slice);
    // In the default set-up slice n pays 100 * (n + 1), and 200 * (first + 1) / 2 is the same
    // amount for the first spin. Slices 2 and 4 would give 3000 - 600 + 300 + 500 = 3200.
    EXPECT_EQ(ui->Coins(), 3000 - 600 + 200 * (first + 1) / 2 + 100 * (plan.slice + 1))
        << "both rewards and both costs on the counter";
}

TEST_F(Wheel, TheWonSliceIsLitUnderThePointerAndBlinks) {
    startWheel();
    turn("OnClickFreeSpin");
    const int k = wheel->drawnSlice();
    EXPECT_FALSE(wheel->spinend);
    // Lit and normal by turns, twice a second; no other slice lit.
    int litFrames = 0, changes = 0;
    bool was = lit(k);
    for (int f = 0; f < 30; ++f) {
        frames(1);
        // The other slices are checked on every frame, since a wrong one lit for a moment would
        // not show in the totals.
        for (int i = 0; i < 16; ++i)
            if (i != k) {
                ASSERT_FALSE(lit(i)) << i;
            }
        litFrames += lit(k);
        changes += lit(k) != was;
        was = lit(k);
    }
    // Six changes in thirty frames is one about every five frames; one more or less is allowed
    // because counting may begin anywhere within a blink.
    EXPECT_GE(changes, 5);
    EXPECT_LE(changes, 7);
    EXPECT_NEAR(litFrames, 15, 3);
    // A look of neither kind is left alone, and the timer waits.
    slice(k).spRend->sprite = ui->chunkLitSp[3];
    // Eight frames outlast the five or so between changes, so at least one blink falls due while
    // the foreign look is on the slice.
    frames(8);
    EXPECT_EQ(slice(k).spRend->sprite, ui->chunkLitSp[3]);
}

TEST_F(Wheel, ASpinAskedForWhileTurningIsIgnored) {
    startWheel(paidOnly());
    ASSERT_TRUE(press("OnClickPaidSpin"));
    const int k = wheel->drawnSlice();
    // Comparing the generator's whole state catches a draw even when it would have picked the same
    // slice again.
    const Random before = engine().random();
    // Both ways into a spin are called directly, past the button, so the refusal has to come from
    // the methods themselves and not from a disarmed control.
    wheel->StartSpin();
    ui->OnClickPaidSpin();
    EXPECT_EQ(engine().random(), before) << "no second draw";
    EXPECT_EQ(ui->Coins(), 2700) << "no second charge";
    EXPECT_EQ(wheel->drawnSlice(), k);
    EXPECT_FALSE(pressable(wheel->buttoncollect));
    ASSERT_TRUE(untilLanded());
    EXPECT_EQ(wheel->drawnSlice(), k);
}

// ---- rewards, texts and the carrier -----------------------------------------------------

TEST_F(Wheel, ACoinRewardOfFiveHundredAsTheScreenSaysIt) {
    WheelSetupText s;
    // A single reward fills all the slices, so the texts and sums below hold whichever slice is
    // drawn.
    s.rewards = {coinItem(500)};
    startWheel(s);
    LogCapture log;
    turn("OnClickFreeSpin");
    EXPECT_EQ(label(ui->animTextCost), "+ 500");
    EXPECT_EQ(label(ui->collectText), " 500 COINS");
    EXPECT_EQ(ui->Coins(), 3500);
    EXPECT_EQ(label(ui->coinsText), "3500");
    EXPECT_FLOAT_EQ(WheelScore::coins, 500);
    EXPECT_TRUE(shown(ui->_animCost));
    EXPECT_TRUE(shown(wheel->scoreimage) && shown(wheel->scoretext) && shown(wheel->buttoncollect));
    EXPECT_FALSE(shown(wheel->starttext));
    EXPECT_TRUE(log.contains("You have won " + std::to_string(wheel->drawnSlice())));
}

TEST_F(Wheel, APaidTurnShowsItsCostOnTheCounter) {
    WheelSetupText s = paidOnly();
    // A wheel of diamonds adds no coins, which leaves the cost as the only thing that can move the
    // counter or its texts.
    s.rewards = {"{\"rewardQuantity\": 5, \"rewardType\": \"Diamond\"}"};
    startWheel(s);
    ASSERT_TRUE(press("OnClickPaidSpin"));
    EXPECT_EQ(label(ui->animTextCost), " -300");
    EXPECT_EQ(label(ui->collectText), " -300 COINS");
    EXPECT_EQ(ui->Coins(), 2700);
    // The paid button is disarmed from the press until the landing, and is armed again below
    // because 2700 still covers the cost.
    EXPECT_FALSE(pressable(ui->spinBtnPaid));
    ASSERT_TRUE(untilLanded());
    EXPECT_EQ(label(ui->animTextCost), " -300") << "a diamond pays no coins";
    EXPECT_EQ(ui->Coins(), 2700);
    EXPECT_TRUE(pressable(ui->spinBtnPaid));
}

// A paid turn costs the wheel's counter only: the visit's carrier keeps
// what it won, and a miss never hands the slot a negative amount.
TEST_F(Wheel, TheCarrierHoldsTheVisitsRewardsAndNeverTheCost) {
    WheelSetupText s = paidOnly();
    // Even slices win 500 coins and odd ones win time, so the parity of the drawn slice tells a
    // win from a miss.
    s.rewards = {coinItem(500), "{\"rewardQuantity\": 1, \"rewardType\": \"Time\"}"};
    startWheel(s);
    // The carrier is static and outlives the scene, so an amount left by an earlier test would be
    // counted as won here.
    WheelScore::coins = 0;  // as the slot hands over
    float won = 0;
    int spins = 0;
    std::set<bool> kinds;
    // The step runs after each turn, the last included, so spins ends as the number of turns paid
    // for. A win and then a miss leave 2, and the counter at 3000 - 600 + 500 = 2900.
    for (; spins < 12 && kinds.size() < 2; ++spins) {
        turn("OnClickPaidSpin");
        const bool coin = wheel->drawnSlice() % 2 == 0;
        kinds.insert(coin);
        won += coin ? 500 : 0;
        EXPECT_FLOAT_EQ(WheelScore::coins, won) << "spin " << spins;
        EXPECT_GE(WheelScore::coins, 0);
    }
    EXPECT_EQ(kinds.size(), 2u) << "a win and a miss were both played";
    EXPECT_EQ(ui->Coins(), 3000 - 300 * spins + static_cast<int32_t>(won)) << "the costs stay on the counter";
}

TEST_F(Wheel, APaidTurnNeedsTheCostOnTheCounter) {
    // The cost is one coin more than the counter holds, the smallest shortfall there is.
    startWheel(paidOnly(3001));
    EXPECT_FALSE(press("OnClickPaidSpin") && wheel->spinning);
    // The handler is called again without the button, so its own check of the counter has to stop
    // the turn.
    ui->OnClickPaidSpin();
    EXPECT_FALSE(wheel->spinning);
    EXPECT_EQ(ui->Coins(), 3000);
    // A slice of -1 means nothing has been drawn since the scene was loaded.
    EXPECT_EQ(wheel->drawnSlice(), -1);
}

TEST_F(Wheel, TheLastTurnsRewardArmsThePaidButtonAgain) {
    WheelSetupText s = paidOnly(300);
    s.rewards = {coinItem(500)};
    startWheel(s);
    // The counter holds exactly the cost, which must still be enough. The turn takes it to 0 and
    // the reward to 500.
    ui->Coins(300);
    turn("OnClickPaidSpin");
    EXPECT_EQ(ui->Coins(), 500);
    // The button has to be judged after the reward is added; judged on the 0 left by the cost, it
    // would stay off.
    EXPECT_TRUE(pressable(ui->spinBtnPaid)) << "500 pays for another turn";
    ui->Coins(100);
    // Completion is called by hand with 100 on the counter, to see the same decision go the other
    // way without another spin.
    ui->SpinCompleted();
    EXPECT_FALSE(pressable(ui->spinBtnPaid));
}

TEST_F(Wheel, OneFreeTurnAVisit) {
    startWheel();
    ASSERT_TRUE(shown(ui->spinBtnFree));
    turn("OnClickFreeSpin");
    EXPECT_FALSE(shown(ui->spinBtnFree)) << "hidden after its turn";
    EXPECT_TRUE(pressable(ui->spinBtnFree)) << "armed again, but hidden";
    EXPECT_FALSE(press("OnClickFreeSpin"));
    // Half a minute on the virtual clock shows that no delayed step brings the button back within
    // the visit.
    runner().seconds(30);
    EXPECT_FALSE(shown(ui->spinBtnFree));
    loadWheel();
    EXPECT_TRUE(shown(ui->spinBtnFree)) << "the next visit has its own";
    EXPECT_TRUE(pressable(ui->spinBtnFree));
}

// ---- the free-turn timer ----------------------------------------------------------------

TEST_F(Wheel, BothKindsCountDownThirtyMinutesToTheFreeTurn) {
    startWheel(both());
    SpinTurnTimer& timer = *ui->spinTimer;
    frames(1);
    EXPECT_EQ(label(timer.timerText), "Next Free Spin: 0:30:00") << "no stored stamp: from now";
    // The countdown reads this clock, which the test moves by hand; the label follows on the next
    // frame, hence the frame after each advance.
    clock.advance(1);
    frames(1);
    EXPECT_EQ(label(timer.timerText), "Next Free Spin: 0:29:59");
    // With the second already gone this makes 1799 of the 1800 seconds, the last moment at which
    // the free turn must still be withheld.
    clock.advance(29 * 60 + 58);
    frames(1);
    EXPECT_EQ(label(timer.timerText), "Next Free Spin: 0:00:01");
    EXPECT_FALSE(shown(ui->spinBtnFree));
    clock.advance(1);
    frames(1);
    EXPECT_TRUE(shown(ui->spinBtnFree) && pressable(ui->spinBtnFree));
    // When the countdown ends the free button takes the place of both the paid button and the
    // timer.
    EXPECT_FALSE(shown(ui->spinBtnPaid));
    EXPECT_FALSE(shown(timer.object()));
}

TEST_F(Wheel, AnUnreadableStampGivesTheFreeTurnOnTheFirstFrame) {
    engine().prefs().setString("TIMER_KEY", "not a time");
    startWheel(both());
    EXPECT_TRUE(shown(ui->spinBtnFree));
    EXPECT_FALSE(shown(ui->spinBtnPaid));
    EXPECT_FALSE(shown(ui->spinTimer->object()));
}

TEST_F(Wheel, AStoredStampIsReadBackAndAPauseKeepsIt) {
    const Moment tenAgo = clock.now().plusSeconds(-600);
    engine().prefs().setString("TIMER_KEY", localDateTimeText(tenAgo));
    startWheel(both());
    frames(1);
    // Ten of the thirty minutes had gone before the scene was loaded, so twenty are left.
    EXPECT_EQ(label(ui->spinTimer->timerText), "Next Free Spin: 0:20:00");
    engine().pause(true);
    // The pause must write back the stamp it read. Writing the current time instead would start
    // the thirty minutes afresh at each pause.
    EXPECT_EQ(engine().prefs().getString("TIMER_KEY"), localDateTimeText(tenAgo));
}

// After the free turn the 30 minutes start again, on this visit and the next.
TEST_F(Wheel, TheFreeTurnOfBothKindsComesBackAfterThirtyMinutesNotAtOnce) {
    // A stamp an hour old is well past the thirty minutes, so the free turn is ready at once.
    engine().prefs().setString("TIMER_KEY", localDateTimeText(clock.now().plusSeconds(-3600)));
    startWheel(both());
    ASSERT_TRUE(shown(ui->spinBtnFree));
    turn("OnClickFreeSpin");
    frames(2);
    EXPECT_FALSE(shown(ui->spinBtnFree)) << "no second free turn";
    EXPECT_TRUE(shown(ui->spinBtnPaid));
    EXPECT_TRUE(shown(ui->spinTimer->object()));
    EXPECT_EQ(label(ui->spinTimer->timerText), "Next Free Spin: 0:30:00") << "from the turn just taken";
    // The minute passes before the reload, so 0:29:00 afterwards shows that the new scene took up
    // the stamp of the turn and did not start from now.
    clock.advance(60);
    loadWheel();
    frames(1);
    EXPECT_FALSE(shown(ui->spinBtnFree)) << "nor on the next visit";
    EXPECT_EQ(label(ui->spinTimer->timerText), "Next Free Spin: 0:29:00");
}

// ---- pegs and ticks ---------------------------------------------------------------------

TEST_F(Wheel, PegsKnockThePointerAsTheyPassAndTick) {
    startWheel();
    // The list of plays also holds sounds from before the spin, so only entries from this index on
    // are counted.
    const size_t before = engine().audio().plays().size();
    ASSERT_TRUE(press("OnClickFreeSpin"));
    int litPegFrames = 0;
    while (wheel->spinning) {
        frames(1);
        // This adds one for each lit peg on each frame, so it shows that pegs light at all, not
        // how many were struck.
        for (ChunkSlice* s : wheel->chunkSlices)
            for (PointCollider* p : s->pointCollider) litPegFrames += p->pointSprite->sprite == wheel->pointSp[1];
    }
    size_t ticks = 0;
    for (size_t i = before; i < engine().audio().plays().size(); ++i)
        ticks += engine().audio().plays()[i].clip == "wheel peg tick";
    // Sixteen slices of three pegs make 48 a turn, over 2 * randomTime turns, plus three for each
    // slice up to the drawn one: 96 + 12 = 108 for randomTime 1 and slice 4. It is an upper bound,
    // since a knock that finds all the sources busy makes no sound.
    const int turnsOfPegs = 48 * (2 * wheel->randomTime) + 3 * wheel->drawnSlice();
    EXPECT_GT(ticks, 20u);
    EXPECT_LE(ticks, static_cast<size_t>(turnsOfPegs + 3));
    EXPECT_GT(litPegFrames, 0);
}

TEST_F(Wheel, AKnockWithAllFiveSourcesBusyIsNotHeard) {
    startWheel();
    wheel->WheelAnimation(false);
    // Each of the five sources is started by hand, so the next knock finds none free.
    for (AudioSource* a : wheel->audSource) {
        a->clip = wheel->pointHitSound;
        a->play();
    }
    const size_t before = engine().audio().plays().size();
    SpriteRenderer* peg = slice(0).pointCollider[1]->pointSprite;
    wheel->HitStart(peg);
    EXPECT_EQ(engine().audio().plays().size(), before) << "no sixth tick";
    EXPECT_EQ(peg->sprite, wheel->pointSp[1]) << "the peg still lights";
    wheel->HitEnd(peg);
    EXPECT_EQ(peg->sprite, wheel->pointSp[0]);
    // Only one source is freed, and not the first, so the tick is heard only if the wheel looks
    // through them for an idle one.
    wheel->audSource[2]->stop();
    wheel->HitStart(peg);
    ASSERT_EQ(engine().audio().plays().size(), before + 1);
    EXPECT_TRUE(wheel->audSource[2]->isPlaying());
}

// ---- skins ------------------------------------------------------------------------------

TEST_F(Wheel, TheSetupsSkinIsWornFromTheStartAndTheChooserSwitchesIt) {
    WheelSetupText s;
    s.theme = "Theme3";
    startWheel(s);
    // Skins are numbered from 1 in the set-up's text and from 0 in the code, so Theme3 is index 2.
    EXPECT_EQ(wheel->theme(), 2);
    EXPECT_EQ(wheel->chunkSp[0], ui->chunkSp[2]);
    EXPECT_EQ(wheel->chunkSp[1], ui->chunkLitSp[2]) << "the lit looks are the starting skin's";
    EXPECT_EQ(wheel->pointSp[0], ui->dotSp[2]);
    EXPECT_EQ(wheel->circleBorderSpRend->sprite, ui->circleBorderSp[2]);
    EXPECT_EQ(wheel->arrowBgSpRend->sprite, ui->arrowSp[2]);
    EXPECT_EQ(wheel->dropDown->value(), 2);
    // Five distinct skins.
    std::set<uint32_t> rims, slices, pegs, arrows;
    for (int t = 0; t < 5; ++t) {
        rims.insert(ui->circleBorderSp[static_cast<size_t>(t)].value);
        slices.insert(ui->chunkSp[static_cast<size_t>(t)].value);
        pegs.insert(ui->dotSp[static_cast<size_t>(t)].value);
        arrows.insert(ui->arrowSp[static_cast<size_t>(t)].value);
    }
    // Each set drops duplicates, so four kinds of five sprites reach 20 only if no two skins share
    // a sprite of the same kind.
    EXPECT_EQ(rims.size() + slices.size() + pegs.size() + arrows.size(), 20u);

    turn("OnClickFreeSpin");  // at rest, the won slice blinking
    ASSERT_TRUE(press("ThemeDropDown"));
    EXPECT_TRUE(wheel->dropDown->open());
    ASSERT_TRUE(press("Theme5"));
    EXPECT_FALSE(wheel->dropDown->open());
    EXPECT_EQ(wheel->theme(), 4);
    EXPECT_EQ(wheel->chunkSp[0], ui->chunkSp[4]);
    // The chooser replaces the normal look but leaves the lit one at index 2, so the two entries
    // now come from different skins.
    EXPECT_EQ(wheel->chunkSp[1], ui->chunkLitSp[2]);
    EXPECT_EQ(wheel->circleBorderSpRend->sprite, ui->circleBorderSp[4]) << "rim and pointer at once";
    EXPECT_EQ(wheel->arrowBgSpRend->sprite, ui->arrowSp[4]);
    const int k = wheel->drawnSlice();
    for (int i = 0; i < 16; ++i) {
        // The won slice is blinking and may show either look on this frame, so it is checked on
        // its own below.
        if (i == k) continue;
        EXPECT_EQ(slice(i).spRend->sprite, ui->chunkSp[4]) << i;
        // Each skin has four slice colours used in rotation, so slice 5 takes colour 1.
        EXPECT_EQ(slice(i).spRend->color, ui->sliceColors[4][static_cast<size_t>(i) % 4]) << i;
        for (PointCollider* p : slice(i).pointCollider) EXPECT_EQ(p->pointSprite->sprite, ui->dotSp[4]);
    }
    // The won slice goes on blinking in the new skin.
    std::set<uint32_t> looks;
    for (int f = 0; f < 12; ++f) {
        frames(1);
        looks.insert(slice(k).spRend->sprite.value);
    }
    // Twelve frames are long enough to see both looks, and the exact set also rules out a third,
    // such as the old skin's normal slice.
    EXPECT_EQ(looks, (std::set<uint32_t>{ui->chunkSp[4].value, ui->chunkLitSp[2].value}));
}

// ---- leaving, and what scripts see -------------------------------------------------------

TEST_F(Wheel, EscapeLeavesWithNothingBeforeATurnAndCollectsAfterOne) {
    // An almost empty scene under the slot's name is enough to see where the wheel leads, without
    // building the slot.
    engine().registerScene(kSlotScene, [](Engine& e) { e.create("Slot"); });
    WheelSetupText s;
    s.rewards = {coinItem(800)};
    startWheel(s);
    WheelScore::coins = 0;
    runner().key(Key::Escape);
    frames(2);
    EXPECT_EQ(engine().activeScene(), kSlotScene);
    EXPECT_FLOAT_EQ(WheelScore::coins, 0);

    loadWheel();
    ASSERT_TRUE(press("OnClickFreeSpin"));
    // The press during the turn must be dropped, or the visit would end before its reward had been
    // added to the carrier.
    runner().key(Key::Escape);
    frames(2);
    EXPECT_EQ(engine().activeScene(), kWheelSceneName) << "not while the wheel turns";
    ASSERT_TRUE(untilLanded());
    runner().key(Key::Escape);
    frames(2);
    EXPECT_EQ(engine().activeScene(), kSlotScene);
    EXPECT_FLOAT_EQ(WheelScore::coins, 800);
}

TEST_F(Wheel, TheCollectButtonLoadsTheSlot) {
    engine().registerScene(kSlotScene, [](Engine& e) { e.create("Slot"); });
    startWheel();
    EXPECT_FALSE(press("Collectbutton")) << "not before a turn";
    turn("OnClickFreeSpin");
    ASSERT_TRUE(press("Collectbutton"));
    EXPECT_EQ(engine().activeScene(), kSlotScene);
}

TEST_F(Wheel, ScriptsSeeTheStateAndPressTheControls) {
    startWheel(both());
    nlohmann::json before;
    wheel->inspect(before);
    // Both components write into the same document under the key wheel, so the second call must
    // add to what the first put there and not replace it.
    ui->inspect(before);
    const nlohmann::json& w = before["wheel"];
    EXPECT_EQ(w["spinning"], false);
    EXPECT_EQ(w["k"], -1);
    EXPECT_EQ(w["Coins"], 3000);
    EXPECT_EQ(w["spinTurnType"], "Both");
    EXPECT_EQ(w["buttons"]["spinBtnPaid"]["shown"], true);
    EXPECT_EQ(w["buttons"]["spinBtnFree"]["shown"], false);
    EXPECT_EQ(w["buttons"]["buttoncollect"]["shown"], false);
    // The controls are divided between the wheel and its ui, so either of them may answer for a
    // name.
    for (const char* control : {"OnClickPaidSpin", "ThemeDropDown", "Mute"})
        EXPECT_TRUE(wheel->controlScreenPoint(control) || ui->controlScreenPoint(control)) << control;
    EXPECT_FALSE(ui->controlScreenPoint("OnClickFreeSpin")) << "hidden";
    // The argument is the index from 0, so 1 chooses the second skin without opening the list.
    EXPECT_TRUE(wheel->invoke("OnThemeChanged", 1));
    EXPECT_EQ(wheel->theme(), 1);
    EXPECT_TRUE(ui->invoke("OnClickPaidSpin"));
    ASSERT_TRUE(untilLanded());
    nlohmann::json after;
    wheel->inspect(after);
    ui->inspect(after);
    const nlohmann::json& a = after["wheel"];
    const int k = wheel->drawnSlice();
    EXPECT_EQ(a["k"], k);
    EXPECT_EQ(a["SelectedReward"], k);
    EXPECT_FLOAT_EQ(a["angle"].get<float>(), normalizedAngle(k * 22.5f));
    // One paid turn at 300 leaves 2700, and the default slice k adds 100 * (k + 1), so slice 4
    // gives 3200.
    EXPECT_EQ(a["Coins"], 2700 + 100 * (k + 1));
    EXPECT_FLOAT_EQ(a["WheelScore.coins"].get<float>(), WheelScore::coins);
    EXPECT_EQ(a["buttons"]["buttoncollect"]["pressable"], true);
}

TEST_F(Wheel, TheSoundMutesByItsButtonAndByM) {
    startWheel();
    ASSERT_FALSE(engine().audio().paused());
    ASSERT_TRUE(press("Mute"));
    EXPECT_TRUE(engine().audio().paused());
    // The key toggles the same pause that the button set, so it turns the sound back on here.
    runner().key(Key::M);
    frames(2);
    EXPECT_FALSE(engine().audio().paused());
}

}  // namespace
}  // namespace velmor::testing
