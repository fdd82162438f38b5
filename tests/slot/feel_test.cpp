// How the slot shows a spin, none of which may change what it pays: the
// slam-stop, anticipation, the big-win tiers, the reels at speed, the stop
// knock's pitch, the music under banners and the idle attract.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "game_run.h"
#include "platform/audio_source.h"
#include "platform/particles.h"
#include "slot/machine/anticipation.h"
#include "slot/machine/machine.h"
#include "slot/machine/win_tier.h"

namespace velmor::testing {
namespace {

// ---- anticipation's rule ----------------------------------------------------------------

class AnticipationRule : public ::testing::Test {
protected:
    // Loads the machine the game ships as its default and derives the payout rules from it, so the
    // cases below run against real symbols and paylines. An ASSERT that fails here keeps the test
    // body from running, so a test can count on all three symbol indices being set.
    void SetUp() override {
        MachineLoad load = loadMachine(defaultMachinePath());
        ASSERT_TRUE(load.ok());
        machine = *load.machine;
        rules = PayoutRules::from(machine.iconInfo);
        // Keeps the first symbol of each kind: the `< 0` guards stop a later one from replacing
        // it. A kind the machine lacks stays at -1, which the ASSERTs after the loop catch before
        // face() could write -1 into a cell.
        for (size_t i = 0; i < machine.iconInfo.size(); ++i) {
            const IconType t = machine.iconInfo[i].iconType;
            if (t == IconType::Scatter && scatter < 0) scatter = static_cast<int>(i);
            if (t == IconType::Bonus && bonus < 0) bonus = static_cast<int>(i);
            if (t == IconType::Normal && plain < 0) plain = static_cast<int>(i);
        }
        ASSERT_GE(scatter, 0);
        ASSERT_GE(bonus, 0);
        ASSERT_GE(plain, 0);
    }
    // A face of the plain symbol with `symbol` at each (reel, row).
    std::vector<int32_t> face(int symbol, std::initializer_list<std::pair<int, int>> cells) const {
        // The face is one flat array, reel after reel: cell (1, 3) sits at 1 * kRowCount + 3.
        // Cells not listed hold the plain symbol, so only the symbols under test can make a
        // feature.
        std::vector<int32_t> f(kFaceSize, plain);
        for (auto [reel, row] : cells) f[static_cast<size_t>(reel * kRowCount + row)] = symbol;
        return f;
    }
    // The rows line `i` passes on each reel.
    std::pair<int, int> onLine(size_t i, int reel) const {
        // Returned as a (reel, row) pair so that it can go straight into face()'s cell list.
        return {reel, machine.linesInfo.lineInfo[i].LineNumbers.row(reel)};
    }

    MachineInfo machine;
    PayoutRules rules;
    int scatter = -1, bonus = -1, plain = -1;
};

TEST_F(AnticipationRule, StartsOnlyWhenTheLandedReelsAreAFeatureOneSymbolShort) {
    const auto& lines = machine.linesInfo.lineInfo;
    // Two lines that share no cell on reels 0 and 1.
    size_t other = 1;
    while (other < lines.size() && (lines[other].LineNumbers.row(0) == lines[0].LineNumbers.row(0) ||
                                    lines[other].LineNumbers.row(1) == lines[0].LineNumbers.row(1)))
        ++other;
    ASSERT_LT(other, lines.size());
    // No line up to `other` passes both line 0's first cell and line `other`'s second.
    for (size_t i = 0; i <= other; ++i)
        ASSERT_FALSE(lines[i].LineNumbers.row(0) == lines[0].LineNumbers.row(0) &&
                     lines[i].LineNumbers.row(1) == lines[other].LineNumbers.row(1))
            << i;
    // `landed` counts reels from the left: 2 means reels 0 and 1 have stopped and only their
    // symbols may count. `lineCount` is how many lines play, taken from the front of the list.
    struct Case {
        const char* what;
        std::vector<int32_t> face;
        int lineCount;
        int landed;
        bool anticipates;
    };
    // Several cases differ in one input alone. The scatters at {0, 2} and {3, 1} give false with 2
    // reels landed and true with 4. The split bonus pair plays other + 1 lines, so both lines are
    // active and the answer is false only because neither holds both symbols. With all five reels
    // landed there is nothing left to wait for.
    const Case cases[] = {
        {"two scatters on the first two reels", face(scatter, {{0, 1}, {1, 3}}), 40, 2, true},
        {"two scatters on the first reel alone", face(scatter, {{0, 0}, {0, 3}}), 40, 1, true},
        {"one scatter landed", face(scatter, {{0, 2}}), 40, 2, false},
        {"the second scatter not landed yet", face(scatter, {{0, 2}, {3, 1}}), 40, 2, false},
        {"the same face once it has landed", face(scatter, {{0, 2}, {3, 1}}), 40, 4, true},
        {"a third scatter already landed", face(scatter, {{0, 0}, {1, 0}, {2, 0}}), 40, 3, true},
        {"two bonus symbols on an active line", face(bonus, {onLine(0, 0), onLine(0, 1)}), 40, 2, true},
        {"two bonus symbols on a line that does not play", face(bonus, {onLine(other, 0), onLine(other, 1)}), 1, 2,
         false},
        {"two bonus symbols on two lines, one each", face(bonus, {onLine(0, 0), onLine(other, 1)}),
         static_cast<int>(other) + 1, 2, false},
        {"every reel landed", face(scatter, {{0, 1}, {1, 1}}), 40, 5, false},
        {"no reel landed", face(scatter, {{0, 1}, {0, 2}}), 40, 0, false},
        {"a plain face", face(plain, {}), 40, 4, false},
    };
    // `what` goes into the failure message, since the cases share one line of code.
    for (const Case& c : cases)
        EXPECT_EQ(anticipates(rules, c.face, lines, c.lineCount, c.landed), c.anticipates) << c.what;
}

// ---- the tiers ---------------------------------------------------------------------------------

TEST(WinTiers, AboveTheBigWinComeTheMegaAndTheEpicWin) {
    // The tier follows from the win in line bets, so a case needs only the two amounts and the
    // tier expected.
    struct Case {
        float win, lineBet;
        WinTier tier;
    };
    // Each bound is exclusive, and the cases sit on it and just past it. At a line bet of 40, 8000
    // is 200 line bets and no tier, while 8020 is 200.5 and Big; 20000 is 500 and still Big, 20020
    // is Mega; 40000 is 1000 and still Mega, 40020 is Epic. A line bet of 0 must give no tier,
    // though a win over zero has no finite ratio.
    const Case cases[] = {
        {8000, 40, WinTier::None},  {8020, 40, WinTier::Big},   {20000, 40, WinTier::Big},
        {20020, 40, WinTier::Mega}, {40000, 40, WinTier::Mega}, {40020, 40, WinTier::Epic},
        {1e6f, 40, WinTier::Epic},  {10, 0, WinTier::None},     {0, 1, WinTier::None},
    };
    for (const Case& c : cases) EXPECT_EQ(winTier(c.win, c.lineBet), c.tier) << c.win << " at " << c.lineBet;
    // The big win's own threshold is the settlement's: a big win there is a big win here.
    RoundState round;
    // One summary serves all the cases and only its total changes, so the settlement's answer can
    // depend on nothing else set here.
    PayoutSummary p;
    for (const Case& c : cases) {
        p.total = c.win;
        EXPECT_EQ(settleSpin(p, c.lineBet, round).bigWin, c.tier != WinTier::None) << c.win;
    }
}

// ---- in the scene ------------------------------------------------------------------------------------

class Feel : public SlotTest {
protected:
    // The step of 1/60 s lets the tests below time reel stops and count frames. The balance and
    // its counting display start equal, so no count-up is under way before the first spin, and the
    // amount covers the many spins some tests need.
    void SetUp() override {
        SlotTest::SetUp();
        runner().setStep(1.0f / 60);
        user->coins = user->fluxCoins = 100000;
    }
    // Counts reels that are not spinning, so a machine at rest also reads as kReelCount landed.
    int landed() const {
        int n = 0;
        for (const ReelInfo& r : slots->reelInfo) n += !r.spinning;
        return n;
    }
    // The first number of landed reels at which this spin's face anticipates; 0 for none.
    int anticipationPoint() const {
        // Puts the game's own rule to the current face for 1, 2, ... landed reels and returns the
        // first that fits. It can be asked as soon as Spin returns, because the whole face is
        // already decided then. The last count tried is kReelCount - 1, as the rule is false once
        // all have landed.
        const PayoutRules rules = PayoutRules::from(slots->iconInfo);
        for (int k = 1; k < kReelCount; ++k)
            if (anticipates(rules, slots->faceIcons, slots->linesInfo.lineInfo, slots->lineCount, k)) return k;
        return 0;
    }
    // Spins until one whose face anticipates; its anticipation point.
    int spinUntilAnticipating(int maxSpins = 80) {
        // The spin that is found is still running on return, so the caller can watch its
        // anticipation begin. A result of 0 means either that no spin qualified or that one failed
        // to stop in time.
        for (int i = 0; i < maxSpins; ++i) {
            slots->Spin(slots->GetTotalBet());
            if (int k = anticipationPoint()) return k;
            if (!untilStopped(20)) return 0;
            runner().seconds(0.2);
        }
        return 0;
    }
    // One-off coin bursts alive now.
    int bursts() {
        // Bursts are told from other particle emitters by their object's name, so renaming that
        // object would make this count 0.
        int n = 0;
        for (ParticleEmitter* p : engine().world().findComponents<ParticleEmitter>(true))
            n += p->object().name() == "Spark Burst";
        return n;
    }
    int shownFrames() const {
        // The `f &&` skips empty handles, which must not be asked whether they are active.
        int n = 0;
        for (GameObject f : slots->anticipationFrames) n += f && f.activeSelf();
        return n;
    }
};

// Spins until three plain and two anticipating faces have been seen, at most 60 spins, and
// compares what the reels do with what the rule says of the face.
TEST_F(Feel, AnticipationLengthensTheReelsAfterAFeatureOneShortAndNoOthers) {
    // Spins whose face does not anticipate stop one reel after another without it.
    int plainSpins = 0, anticipated = 0;
    for (int spin = 0; spin < 60 && (plainSpins < 3 || anticipated < 2); ++spin) {
        slots->Spin(slots->GetTotalBet());
        // The prediction is made before a reel lands; the start seen in play is compared with it
        // below.
        const int point = anticipationPoint();
        int startedAt = -1;
        std::vector<double> stops(kReelCount, -1);
        // The condition runs as the game advances and doubles as a recorder: it notes the time at
        // which each reel is first seen stopped, with -1 for not yet. The times are therefore
        // exact to about one frame.
        ASSERT_TRUE(runner().until(
            [&] {
                for (int r = 0; r < kReelCount; ++r)
                    if (stops[r] < 0 && !slots->reelInfo[r].spinning) stops[r] = engine().time();
                // Checked once, when anticipation is first seen. Reels land from the left, so with
                // two landed the next to land has index 2, the same number as the count.
                if (startedAt < 0 && slots->anticipating()) {
                    startedAt = landed();
                    EXPECT_EQ(slots->anticipatedReel(), startedAt) << "the frame is on the next reel to land";
                    EXPECT_EQ(shownFrames(), 1);
                    auto* tone = slots->anticipationAudio.get<AudioSource>();
                    EXPECT_TRUE(tone->isPlaying()) << "the rising tone sounds";
                }
                return !slots->spinning;
            },
            30));
        if (point == 0) {
            ++plainSpins;
            EXPECT_EQ(startedAt, -1) << "spin " << spin << " has no feature one symbol short";
            // The limits leave a clear gap between the two kinds of spin: under 0.5 s between
            // plain stops, over 0.75 s between lengthened ones.
            for (int r = 1; r < kReelCount; ++r) EXPECT_LT(stops[r] - stops[r - 1], 0.5) << "reel " << r;
        } else {
            ++anticipated;
            EXPECT_EQ(startedAt, point) << "spin " << spin << ": it starts as the reel that makes it lands";
            // Each later reel lands about 0.8 s later than it would have.
            for (int r = point; r < kReelCount; ++r)
                EXPECT_GT(stops[r] - stops[r - 1], 0.75) << "spin " << spin << ", reel " << r;
        }
        EXPECT_FALSE(slots->anticipating());
        EXPECT_EQ(shownFrames(), 0) << "the frames go with the spin's end";
        ASSERT_TRUE(untilSettled());
        EXPECT_EQ(visibleFace(), slots->faceIcons) << "it lands on the face evaluated at the start";
        runner().seconds(0.3);
    }
    // Without these two checks the test could pass on 60 spins of one kind and show nothing about
    // the other.
    EXPECT_GE(plainSpins, 3);
    EXPECT_GE(anticipated, 2);
}

TEST_F(Feel, ASlamEndsAnticipationAtOnce) {
    const int point = spinUntilAnticipating();
    ASSERT_GT(point, 0) << "no anticipating spin in sight";
    ASSERT_TRUE(runner().until([&] { return slots->anticipating(); }, 20));
    // At least one reel must still be moving, or the slam would have nothing to end.
    ASSERT_LT(landed(), kReelCount);
    // A copy, taken before the slam, so that a slam that changed faceIcons itself would show up in
    // the last comparison.
    const std::vector<int32_t> face = slots->faceIcons;
    runner().key(Key::Space);
    // One frame is all the slam gets: the reels, the frame and the tone must all have ended within
    // it.
    frames(1);
    EXPECT_FALSE(slots->spinning);
    EXPECT_EQ(landed(), kReelCount);
    EXPECT_FALSE(slots->anticipating());
    EXPECT_EQ(slots->anticipatedReel(), -1);
    EXPECT_EQ(shownFrames(), 0);
    EXPECT_FALSE(slots->anticipationAudio.get<AudioSource>()->isPlaying());
    ASSERT_TRUE(untilSettled());
    EXPECT_EQ(visibleFace(), face);
}

TEST_F(Feel, ReelsAtSpeedShowTheirSymbolsSmearedAndLandSharp) {
    slots->Spin(slots->GetTotalBet());
    // The reels need time to speed up, so the test waits for the speed at which blur begins, then
    // runs one more frame before it looks at the sprites.
    ASSERT_TRUE(runner().until([&] { return slots->curSpinSpeed >= VelmorSlots::kBlurSpeed; }, 3));
    frames(1);
    for (int r = 0; r < kReelCount; ++r) {
        ASSERT_TRUE(slots->reelBlurred(r)) << r;
        // One cell stands for the whole reel here; after the stop, all cells are checked, those
        // outside the window too.
        const SlotInfo& cell = slots->reelInfo[r].slotOrder[5];
        // A cell's ID indexes the blurred sprites, so the smear must be that of the cell's own
        // symbol.
        EXPECT_EQ(cell.sprite.get<SpriteRenderer>()->sprite, slots->motionBlurSprites[static_cast<size_t>(cell.ID)]);
        EXPECT_FLOAT_EQ(cell.sprite.localScale().y, slots->iconSize * VelmorSlots::kStretchAtSpeed);
    }
    ASSERT_TRUE(untilStopped(20));
    for (int r = 0; r < kReelCount; ++r) {
        EXPECT_FALSE(slots->reelBlurred(r)) << r;
        for (const SlotInfo& cell : slots->reelInfo[r].slotOrder)
            EXPECT_FLOAT_EQ(cell.sprite.localScale().y, slots->iconSize);
    }
    ASSERT_TRUE(untilSettled());
    EXPECT_EQ(visibleFace(), slots->faceIcons);
}

TEST_F(Feel, TheStopKnockClimbsFromTheFirstReelToTheFifth) {
    // Empties the log of plays so that it holds only this spin's sounds.
    engine().audio().clearPlays();
    slots->Spin(slots->GetTotalBet());
    ASSERT_TRUE(untilStopped(20));
    std::vector<std::string> knocks;
    // `rfind` with position 0 is a prefix test. It keeps the sounds played by the reels' own
    // objects, in the order they were played.
    for (const AudioPlay& p : engine().audio().plays())
        if (p.object.rfind("Reel ", 0) == 0) knocks.push_back(p.object + ": " + p.clip);
    // Comparing the whole list also fixes the order and the count: one knock per reel, left to
    // right, the first at the plain pitch.
    EXPECT_EQ(knocks, (std::vector<std::string>{"Reel 0: reel-stop", "Reel 1: reel-stop +2", "Reel 2: reel-stop +4",
                                                "Reel 3: reel-stop +5", "Reel 4: reel-stop +7"}));
}

// Line bet 20 (bet index 4): each tier's look, title and fanfare; the
// banner's time is the big win's whatever the tier.
TEST_F(Feel, EachWinTierHasItsOwnLookAndTheBigWinsTime) {
    // `look` is the index in winTierLooks that must be on; `bursts` is the number of coin bursts
    // expected as the reels stop.
    struct Case {
        float lineBets;
        const char* title;
        size_t look;
        const char* fanfare;
        int bursts;
    };
    // In line bets, 250, 600 and 1200 fall between the tier bounds of 200, 500 and 1000. At a line
    // bet of 20 the wins are 5000, 12000 and 24000.
    const Case cases[] = {{250, "BIG WIN", 0, "big-win-fanfare", 0},
                          {600, "MEGA WIN", 1, "mega-win-fanfare", 2},
                          {1200, "EPIC WIN", 2, "epic-win-fanfare", 4}};
    user->currentBet = 4;
    for (const Case& c : cases) {
        const float win = c.lineBets * 20;
        slots->Spin(slots->GetTotalBet());
        // The win is forced after Spin, while the reels move, because Spin decides a result of its
        // own at the start.
        forceWin(0, win);
        slots->linesInfo.lineInfo[0].winningIconIDs = {1, 1, 1};
        ASSERT_TRUE(untilReelsStop(20));
        // The banner's time is measured from the moment the reels stop.
        const double t0 = engine().time();
        ASSERT_TRUE(slots->bigWin.activeSelf()) << c.title;
        EXPECT_EQ(slots->bigWinTitle.get<TextMesh>()->text, c.title);
        // Exactly one look may be on, so a look left over from the tier before would fail here.
        for (size_t i = 0; i < 3; ++i) EXPECT_EQ(slots->winTierLooks[i].activeSelf(), i == c.look) << c.title;
        const ClipId fanfare = slots->bigWin.get<AudioSource>()->clip;
        EXPECT_EQ(engine().assets().clip(fanfare).name, c.fanfare);
        EXPECT_EQ(bursts(), c.bursts) << "the grander tiers throw more coins";
        // The count-up ticks while the balance counts.
        frames(2);
        // The ticking comes from the profile's audio source and not from the banner's, which holds
        // the fanfare.
        const auto* ticks = engine().find("ProfileAudio").get<AudioSource>();
        EXPECT_TRUE(ticks->isPlaying()) << c.title;
        EXPECT_EQ(engine().assets().clip(ticks->clip).name, "coin-count-up");
        ASSERT_TRUE(runner().until([&] { return !slots->bigWin.activeSelf(); }, 60));
        // The time grows with the win: 5000 / 500 + 1.9 is 11.9 s, 12000 gives 25.9 s and 24000
        // gives 49.9 s, which is why the wait above allows 60. The tolerance of 0.05 s is three
        // frames.
        EXPECT_NEAR(engine().time() - t0, win / 500 + 1.9, 0.05) << c.title;
        EXPECT_EQ(slots->shownWinTier(), WinTier::None);
        runner().seconds(2);
        EXPECT_EQ(bursts(), 0) << "the bursts cleared themselves away";
        // The total stays up, large, until the next spin.
        EXPECT_TRUE(slots->winAmountText.activeSelf());
        // The displayed balance must catch up before the next case spins, or one count-up would
        // run into the next.
        ASSERT_TRUE(runner().until([&] { return user->fluxCoins == user->coins; }, 60));
    }
}

TEST_F(Feel, TheMusicDucksUnderABannerAndComesBack) {
    AudioSystem& audio = engine().audio();
    auto* music = slots->slotMusic.get<AudioSource>();
    // Two seconds give the loop time to fade in before its volume is read.
    runner().seconds(2);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_GT(music->volume, 0.3f) << "the base game's loop is in";
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Music), 1);
    user->currentBet = 4;
    slots->Spin(slots->GetTotalBet());
    // 300 line bets of 20 make 6000, above the bound of 200, so a banner is sure to come up.
    forceWin(0, 300 * 20);
    ASSERT_TRUE(untilReelsStop(20));
    ASSERT_TRUE(slots->bigWin.activeSelf());
    // The duck is a ramp, not a jump, so the level is read after half a second, and a full second
    // is allowed for the way back.
    runner().seconds(0.5);
    EXPECT_NEAR(audio.duckLevel(AudioGroup::Music), 0.35f, 1e-3f);
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Effects), 1) << "effects are not ducked";
    // Closes the banner by hand, which would otherwise stay up for 6000 / 500 + 1.9 = 13.9 s.
    slots->SkipPresentation();
    frames(1);
    EXPECT_FALSE(slots->bigWin.activeSelf());
    runner().seconds(1);
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Music), 1);
}

TEST_F(Feel, TheMachineButtonsClickOnlyWhenAPressReachesThem) {
    // Counts plays by the object that made them, so other sounds a press sets off do not add to
    // it.
    auto clicks = [&] {
        int n = 0;
        for (const AudioPlay& p : engine().audio().plays()) n += p.object == "Click Sound";
        return n;
    };
    engine().audio().clearPlays();
    press(ButtonFunction::IncreaseBet);
    EXPECT_EQ(clicks(), 1);
    press(ButtonFunction::Boost);
    ASSERT_TRUE(slots->boostPanel.activeSelf());
    EXPECT_EQ(clicks(), 2);
    press(ButtonFunction::IncreaseBet);  // under the panel, which holds the machine
    EXPECT_EQ(clicks(), 2);
    // Still the value the first press left: the covered press neither clicked nor raised the bet.
    EXPECT_FLOAT_EQ(user->currentBet, 1);
}

// ---- the idle attract ---------------------------------------------------------------------------------

TEST_F(Feel, TheIdleAttractStartsAtThirtySecondsAndStopsOnAnyInput) {
    // Records which payline objects are on before the attract, which switches them, so that the
    // end of the test can check each one is put back.
    std::vector<bool> linesBefore;
    for (const LineInfo& l : slots->linesInfo.lineInfo) linesBefore.push_back(l.lineParent.activeSelf());
    const std::vector<int32_t> face = visibleFace();
    // The player's last input: the wait starts here.
    runner().pointerMove({5, 5});
    frames(1);
    EXPECT_FLOAT_EQ(slots->idleSeconds(), 0);
    // The two waits bracket the threshold: 0.1 s before it nothing may run, and 0.1 s after it the
    // attract must.
    runner().seconds(VelmorSlots::kIdleAttractAfter - 0.1);
    EXPECT_FALSE(slots->attracting());
    runner().seconds(0.2);
    ASSERT_TRUE(slots->attracting());
    // The paylines show one at a time, in turn; a shimmer runs over the symbols.
    std::set<int> linesSeen;
    bool shimmered = false;
    // Six seconds of play at 60 frames a second, looked at frame by frame.
    for (int i = 0; i < 6 * 60; ++i) {
        frames(1);
        int shownLines = 0;
        for (size_t l = 0; l < slots->linesInfo.lineInfo.size(); ++l)
            if (slots->linesInfo.lineInfo[l].lineParent.activeSelf())
                ++shownLines, linesSeen.insert(static_cast<int>(l));
        // Holds in each frame, so a change of line may leave neither a gap nor an overlap.
        ASSERT_EQ(shownLines, 1);
        for (int r = 0; r < kReelCount && !shimmered; ++r)
            for (const SlotInfo& cell : slots->reelInfo[r].slotOrder)
                shimmered = shimmered || cell.sprite.get<SpriteRenderer>()->sprite ==
                                             slots->shimmerSprites[static_cast<size_t>(cell.ID)];
    }
    // Nine different lines in six seconds means the turn passes on about every two thirds of a
    // second or faster.
    EXPECT_GE(linesSeen.size(), 9u);
    EXPECT_TRUE(shimmered);
    // A pointer that only moves stops it, in that frame, and leaves the screen as it was.
    runner().pointerMove({100, 100});
    frames(1);
    EXPECT_FALSE(slots->attracting());
    for (size_t l = 0; l < linesBefore.size(); ++l)
        EXPECT_EQ(slots->linesInfo.lineInfo[l].lineParent.activeSelf(), linesBefore[l]) << l;
    EXPECT_EQ(visibleFace(), face);
    for (int r = 0; r < kReelCount; ++r)
        for (int row = 0; row < kRowCount; ++row) {
            // The window is the end of slotOrder, read backwards: row 0 is the last entry and row
            // 2 the third from last. Each must have its ordinary sprite back, not the shimmer one.
            const SlotInfo& cell = slots->reelInfo[r].slotOrder[slots->reelInfo[r].slotOrder.size() - 1 - row];
            EXPECT_EQ(cell.sprite.get<SpriteRenderer>()->sprite, slots->iconInfo[cell.ID].sprite);
        }
    // The wait starts again; a key then stops it and still does its work.
    EXPECT_LT(slots->idleSeconds(), 0.1f);
    runner().seconds(VelmorSlots::kIdleAttractAfter + 0.5);
    ASSERT_TRUE(slots->attracting());
    // Taken before the key, so the fall of exactly one total bet shows that the spin was paid for
    // once, in the frame that ended the attract.
    const float coins = user->coins;
    runner().key(Key::Space);
    frames(1);
    EXPECT_FALSE(slots->attracting());
    EXPECT_TRUE(slots->spinning) << "the Space that ends it spins too";
    EXPECT_FLOAT_EQ(user->coins, coins - slots->GetTotalBet());
}

TEST_F(Feel, TheIdleAttractWaitsWhileTheMachineShowsAWin) {
    slots->Spin(slots->GetTotalBet());
    forceWin(0, 12);
    slots->linesInfo.lineInfo[0].winningIconIDs = {1, 1, 1};
    ASSERT_TRUE(untilStopped(20));
    // Five seconds past the threshold with no input, so only the win on show can be holding the
    // attract back.
    runner().seconds(VelmorSlots::kIdleAttractAfter + 5);
    EXPECT_FALSE(slots->attracting()) << "the winning lines cycle until the next spin";
    EXPECT_TRUE(slots->displayWinningLine);
}

// ---- the slam-stop --------------------------------------------------------------------------------------

// What a spin leaves behind: the face, the lines, the balance and the round's counters.
struct SpinEnd {
    std::vector<int32_t> face;
    // One pair per payline, in the machine's order: its winning value and whether it won.
    std::vector<std::pair<float, bool>> lines;
    float coins = 0, experience = 0, totalPayout = 0, totalFreeCoins = 0;
    int counterBonus = 0, scattersLeft = 0, bonusGame = 0, level = 0;
    bool winDoubleBet = false, scatterSpinning = false;
    // The defaulted comparison takes in each member and compares floats exactly. A field added
    // here is compared at once, but spinEnd() must fill it too, or both sides hold the default and
    // always match.
    bool operator==(const SpinEnd&) const = default;
};

// Copies values out of the run, because play() destroys its game before the results are compared.
SpinEnd spinEnd(const GameRun& run) {
    SpinEnd e;
    e.face = run.slots->faceIcons;
    for (const LineInfo& l : run.slots->linesInfo.lineInfo) e.lines.push_back({l.winningValue, l.winner});
    const UserData& u = *run.user;
    e.coins = u.coins;
    e.experience = u.experience;
    e.totalPayout = run.slots->totalPayout;
    e.totalFreeCoins = u.totalFreeCoins;
    e.counterBonus = u.counterBonus;
    e.scattersLeft = u.scattersLeft;
    e.bonusGame = u.bonusGame;
    e.level = u.level;
    e.winDoubleBet = u.winDoubleBet;
    e.scatterSpinning = u.scatterSpinning;
    return e;
}

// The defaults describe four spins started with Space and left alone, so `{}` is the reference
// run. `after` and `click` count only when `slam` is set. Callers use designated initializers,
// which must follow the order of the fields.
struct Play {
    int spins = 4;
    bool slam = false;
    double after = 0;    // seconds into each spin
    bool click = false;  // on the reels, else Space
    int freeSpins = 0;   // the game starts in free spins, which play by themselves
};

// Plays spins on a fresh game of `seed`; a slam lands each one some time into it.
std::vector<SpinEnd> play(uint64_t seed, const Play& how) {
    // The store and the system must be declared before the run: its destructor quits the engine,
    // which saves the profile, and locals are destroyed in reverse order. A new store for each
    // call keeps one run's profile out of the next.
    MemoryPreferences store;
    FixedSystem system;
    GameRun run(store, system, seed);
    run.runner->setStep(1.0f / 60);
    run.user->coins = run.user->fluxCoins = 20000;
    // Both fields are needed to start inside a free-spin round: the spins left and the flag that
    // the round is on.
    if (how.freeSpins > 0) {
        run.user->scattersLeft = how.freeSpins;
        run.user->scatterSpinning = true;
    }
    std::vector<SpinEnd> ends;
    for (int i = 0; i < how.spins; ++i) {
        // Free spins start themselves, so the loop waits for one; otherwise Space starts the spin
        // and takes effect in the next frame.
        if (how.freeSpins > 0) {
            EXPECT_TRUE(run.runner->until([&] { return run.slots->spinning; }, 30)) << "free spin " << i;
        } else {
            run.runner->key(Key::Space);
            run.runner->frames(1);
        }
        EXPECT_TRUE(run.slots->spinning) << "spin " << i;
        if (how.slam) {
            run.runner->seconds(how.after);
            if (how.click) {
                // The click goes through the camera from a point on the reels to the screen, so it
                // takes the same path as a player's pointer.
                const Vec3 c = run.slots->slotCamera.get<Camera>()->worldToScreenPoint({0.18f, 0.4f, 0});
                run.runner->click({c.x, c.y});
            } else {
                run.runner->key(Key::Space);
                run.runner->frames(1);
            }
            EXPECT_FALSE(run.slots->spinning) << "spin " << i << " lands at once";
        }
        // True at once after a slam; a spin left alone runs to its natural stop here.
        EXPECT_TRUE(run.runner->until([&] { return !run.slots->spinning; }, 30));
        // Taken as the reels stop, before the pause, so that slammed and unslammed spins are
        // compared at the same point of play.
        ends.push_back(spinEnd(run));
        // The count-up and any banner end before the next spin, as a patient player lets them.
        if (how.freeSpins == 0) run.slots->SkipPresentation();
        run.runner->seconds(0.5);
    }
    return ends;
}

TEST(SlamStop, GivesTheFaceLinesBalanceAndCountersOfTheSameSpinLeftAlone) {
    int wins = 0;
    // Five seeds of four spins give 20 spins, each played three ways. The same seed must yield the
    // same results, so a slam that drew one random number more or less could upset the spins after
    // it.
    for (uint64_t seed : {1u, 2u, 3u, 7u, 11u}) {
        const std::vector<SpinEnd> alone = play(seed, {});
        const std::vector<SpinEnd> slammed = play(seed, {.slam = true, .after = 0.3});
        const std::vector<SpinEnd> clicked = play(seed, {.slam = true, .after = 1.0, .click = true});
        ASSERT_EQ(alone.size(), slammed.size());
        for (size_t i = 0; i < alone.size(); ++i) {
            EXPECT_TRUE(alone[i] == slammed[i]) << "seed " << seed << ", spin " << i << " slammed with Space";
            EXPECT_TRUE(alone[i] == clicked[i]) << "seed " << seed << ", spin " << i << " slammed with a click";
            wins += alone[i].totalPayout > 0;
        }
    }
    // Losing spins alone would say little about the credit, so at least three of the 20 must pay.
    EXPECT_GT(wins, 2) << "winning spins among them, credited once either way";
}

TEST(SlamStop, FreeSpinsSlammedEndAsFreeSpinsLeftAlone) {
    for (uint64_t seed : {5u, 9u}) {
        // Exactly as many spins are played as the round holds, so the last snapshot covers its
        // end. The seeds must win no further free spins on the way, or scattersLeft would not come
        // down to 0.
        const std::vector<SpinEnd> alone = play(seed, {.spins = 5, .freeSpins = 5});
        const std::vector<SpinEnd> slammed = play(seed, {.spins = 5, .slam = true, .after = 0.2, .freeSpins = 5});
        ASSERT_EQ(alone.size(), slammed.size());
        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_TRUE(alone[i] == slammed[i]) << "seed " << seed << ", free spin " << i;
        EXPECT_EQ(alone.back().scattersLeft, 0);
        EXPECT_FALSE(alone.back().scatterSpinning) << "the pot is paid with the last";
    }
}

TEST_F(Feel, FreeSpinsAndAutoplayCanBeSlammedToo) {
    // Free spins play by themselves; each lands at once on Space.
    user->scattersLeft = 3;
    user->scatterSpinning = true;
    int slammed = 0;
    ASSERT_TRUE(runner().until(
        [&] {
            // Slams only a spin with no reel landed yet, which gives one slam per spin. The
            // condition itself runs the frame that takes the key, so the result can be checked on
            // the spot.
            if (slots->spinning && landed() == 0) {
                runner().key(Key::Space);
                runner().frame();
                EXPECT_FALSE(slots->spinning);
                ++slammed;
            }
            return user->scattersLeft == 0 && !slots->spinning;
        },
        60));
    // One slam for each free spin: none was skipped and none was played twice.
    EXPECT_EQ(slammed, 3);
    // Autoplay goes on after a slam; SPIN stops it (and lands the reels).
    ASSERT_TRUE(runner().until([&] { return !user->scatterSpinning && !slots->presentationSkippable(); }, 30));
    slots->StartAutoplay();
    ASSERT_TRUE(runner().until([&] { return slots->spinning; }, 5));
    runner().key(Key::Space);
    frames(1);
    EXPECT_FALSE(slots->spinning);
    // Space lands the reels but leaves autoplay on, unlike the SPIN button below.
    EXPECT_TRUE(slots->autoplayRunning());
    // Autoplay may also end by itself before another spin begins, so the wait accepts either and
    // the SPIN check runs only if reels are moving.
    ASSERT_TRUE(runner().until([&] { return slots->spinning || !slots->autoplayRunning(); }, 10));
    if (slots->spinning) {
        press(ButtonFunction::Spin);
        EXPECT_FALSE(slots->spinning);
        EXPECT_FALSE(slots->autoplayRunning());
    }
}

}  // namespace
}  // namespace velmor::testing
