// The painter's layer of what stays the same changes no pixel: every frame of
// a spin and its big-win presentation with all forty lines, drawn with the
// layer, is the very picture drawn command by command.
#include <gtest/gtest.h>

#include "backend/sdl/offscreen.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

constexpr int kW = 450, kH = 768;

int differingPixels(const Image& a, const Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return a.width() * a.height();
    int n = 0;
    for (size_t i = 0; i < a.pixels().size(); ++i) n += !(a.pixels()[i] == b.pixels()[i]);
    return n;
}

class SlotLayer : public SlotTest {};

TEST_F(SlotLayer, FramesDrawnOverTheLayerAreTheFramesDrawnWhole) {
    engine().setScreenSize(kW, kH);
    runner().setStep(1.0f / 60);
    OffscreenRenderer layered(kW, kH), whole(kW, kH);
    whole.painter().setLayerCaching(false);
    // As the game draws: pictures made by the worker at the size they are first drawn at (both
    // screens draw every frame, so both make the same), every one of them there when drawn.
    auto draw = [&](OffscreenRenderer& screen) {
        screen.draw(engine(), &runner().gui());
        if (!screen.painter().lastFrameComplete()) {
            screen.painter().finishArt();
            screen.redraw();
        }
    };
    layered.painter().useArtWorker();
    whole.painter().useArtWorker();
    user->coins = user->fluxCoins = 1e6f;
    slots->ToggleQuickSpin();
    press(ButtonFunction::Spin);
    // A big win on two lines, every line shown over it, as the frame benchmark draws it.
    for (LineInfo& l : slots->linesInfo.lineInfo) l.winningValue = 0, l.winner = false;
    for (size_t line : {0u, 4u}) {
        LineInfo& l = slots->linesInfo.lineInfo[line];
        l.winningValue = 50000;
        l.winner = true;
        l.winningIconIDs.clear();
        for (int r = 0; r < 5; ++r) l.winningIconIDs.push_back(l.LineNumbers.row(r));
    }
    slots->tempScatter = slots->tempBonusState = 0;
    slots->ifFiveOfKind = false;

    int frames = 0, compared = 0, differing = 0, worst = 0;
    auto compare = [&] {
        runner().frame();
        if (!slots->spinning)
            for (LineInfo& l : slots->linesInfo.lineInfo) l.lineParent.setActive(true);
        draw(layered);
        draw(whole);
        if (frames++ % 3 == 0) {
            const int d = differingPixels(layered.read(), whole.read());
            differing += d > 0;
            worst = std::max(worst, d);
            ++compared;
        }
    };
    // The reels spin (nothing holds still), stop, and the presentation plays for a while.
    while (frames < 600 && (slots->spinning || frames < 30)) compare();
    ASSERT_FALSE(slots->spinning);
    for (int i = 0; i < 90; ++i) compare();
    // A button that goes and comes back leaves the layer and joins it again.
    GameObject button = slots->buttonInfo.front().sprite;
    ASSERT_TRUE(button);
    button.setActive(false);
    for (int i = 0; i < 10; ++i) compare();
    button.setActive(true);
    for (int i = 0; i < 70; ++i) compare();
    EXPECT_TRUE(slots->bigWin.activeSelf()) << "still the big win";
    EXPECT_EQ(differing, 0) << "of " << compared << " frames; the worst differed in " << worst << " pixels";

    // The layer was there, and was kept up as parts of it changed, not only made anew.
    const LayerStats& layers = layered.painter().layerStats();
    EXPECT_GT(layers.layerFrames, 200u);
    EXPECT_GT(layers.repairs, 0u);
    EXPECT_GT(layers.runBuilds, 0u) << "the lines over the animated cells came from a run";
    EXPECT_GT(layered.painter().shapePictures().made(), 0u) << "the glows over the lamps came from pictures";
    EXPECT_EQ(whole.painter().layerStats().layerFrames, 0u);
}

}  // namespace
}  // namespace velmor::testing
