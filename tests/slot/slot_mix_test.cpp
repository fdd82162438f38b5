// What the slot sounds like, mixed as the player's mixer would mix it, on
// the game clock: never past full scale, even at full levels with
// everything at once.
#include <gtest/gtest.h>

#include <cmath>

#include "backend/sdl/audio_mirror.h"
#include "backend/sdl/mixdown.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

class SlotMix : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        runner().setStep(kStep);
        user->coins = user->fluxCoins = 100000;
    }
    // Frames of the game, each followed by its sound.
    void play(double seconds) {
        for (long n = std::lround(seconds / kStep); n > 0; --n) {
            frames(1);
            mirror.update(engine().audio(), kStep);
            mix.render(kStep);
            lowestHeadroom = std::min(lowestHeadroom, mirror.headroom());
        }
    }
    template <class F>
    void playUntil(F done, double maxSeconds) {
        for (double t = 0; t < maxSeconds && !done(); t += kStep) play(kStep);
    }

    static constexpr float kStep = 1.0f / 60;
    Mixdown mix{engine().assets()};
    AudioMirror mirror{mix};
    float lowestHeadroom = 1;
};

// Everything loud at once at full levels: the spin music, the base game's
// loop, five stop knocks landing together, an epic win's fanfare over the
// count-up's ticks and a level-up's, then free spins' music and award.
TEST_F(SlotMix, EverythingAtOnceAtFullLevelsStaysBelowFullScale) {
    slots->MusicLouder();
    slots->MusicLouder();
    slots->MusicLouder();
    ASSERT_EQ(slots->settings().musicVolume, 100);
    ASSERT_EQ(slots->settings().effectsVolume, 100);
    play(2);
    user->currentBet = 4;
    slots->Spin(slots->GetTotalBet());
    forceWin(0, 1500 * 20);
    slots->linesInfo.lineInfo[0].winningIconIDs = {1, 1, 1};
    user->isNextLevel = true;
    slots->tempScatter = 3;
    play(0.4);
    ASSERT_TRUE(slots->SlamStop());
    ASSERT_EQ(slots->shownWinTier(), WinTier::Epic);
    play(3);
    // The rest of the epic count-up, then the free spins, each landed at once too.
    slots->SkipPresentation();
    playUntil(
        [&] {
            slots->SlamStop();
            return !slots->spinning && user->scattersLeft == 0 && !user->scatterSpinning;
        },
        30);
    play(1);

    const double dbfs = decibelsFullScale(mix.recordedPeak());
    std::printf("the slot's mix over %.1f s: peak %.4f of full scale (%.2f dBFS), headroom down to %.3f\n",
                mix.seconds(), mix.recordedPeak(), dbfs, lowestHeadroom);
    RecordProperty("peakDbfs", std::to_string(dbfs));
    EXPECT_GT(mix.recordedPeak(), 0.2f) << "it is heard";
    EXPECT_LE(mix.recordedPeak(), kMixCeiling + 1e-3f);
    EXPECT_EQ(mix.clippedSamples(), 0u);
}

}  // namespace
}  // namespace velmor::testing
