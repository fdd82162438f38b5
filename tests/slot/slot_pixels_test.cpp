// Real pixels of the slot screen from the software renderer: a winning
// line between its framed cells, and the paytable over the machine.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "platform/camera.h"
#include "slot/controller/paytable.h"
#include "slot_fixture.h"

namespace velmor::testing {
namespace {

constexpr int kW = 450, kH = 768;

bool near(Pixel p, Color c, int tolerance = 14) {
    auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    return std::abs(p.r - ch(c.r)) <= tolerance && std::abs(p.g - ch(c.g)) <= tolerance &&
           std::abs(p.b - ch(c.b)) <= tolerance;
}

class SlotPixels : public SlotTest {
protected:
    void SetUp() override {
        SlotTest::SetUp();
        engine().setScreenSize(kW, kH);  // the GUI pass lays its boxes out for this screen
        screen_.painter().prepare(engine().assets());
    }
    Image render() {
        frames(1);
        runner().frame();  // the GUI pass of this size
        return screen_.render(engine(), runner().gui());
    }
    // Top-left pixel of a world point seen through the slot camera.
    Vec2 pixel(Vec3 world) {
        Vec3 s = slots->slotCamera.get<Camera>()->worldToScreenPoint(world);
        return {s.x, static_cast<float>(kH) - s.y};
    }
    int count(const Image& img, Vec2 centre, int half, Color c) {
        int n = 0;
        for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y)
            for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x)
                n += near(img.at(x, y), c);
        return n;
    }
    void save(const Image& img, const char* name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }
    OffscreenRenderer screen_{kW, kH};
};

TEST_F(SlotPixels, AWinningLineRunsBetweenItsFramesAndNotThroughThem) {
    const size_t line = 1;  // row 2 on every reel
    user->coins = user->fluxCoins = 5000;
    press(ButtonFunction::Spin);
    forceWin(line, 12);
    LineInfo& l = slots->linesInfo.lineInfo[line];
    l.winningIconIDs = {2, 2, 2};
    ASSERT_TRUE(untilReelsStop());
    ASSERT_TRUE(untilSettled());
    runner().until([&] { return slots->effectsTimer > 0.3f; }, 1);  // the line is shown, not in its quarter second off
    ASSERT_TRUE(l.lineParent.activeSelf());
    const Color colour = l.thisColor;
    const Vec3 a = slots->linePositions[l.lineNumbers[0]], b = slots->linePositions[l.lineNumbers[1]];
    Image img = render();
    save(img, "winning-line.png");
    EXPECT_GT(count(img, pixel((a + b) * 0.5f), 2, colour), 5) << "the line between the first two cells";
    EXPECT_EQ(count(img, pixel(b), 12, colour), 0) << "nothing of it inside the framed cell";
    // The same line drawn whole again crosses the cell: the cut is what kept it out.
    slots->LineVisuals(static_cast<int>(line));
    l.lineParent.setActive(true);
    Image whole = screen_.render(engine(), runner().gui());
    EXPECT_GT(count(whole, pixel(b), 12, colour), 5);
}

TEST_F(SlotPixels, ThePaytableCoversTheMachine) {
    Image slot = render();
    press(ButtonFunction::PayTable);
    Image table = render();
    save(table, "paytable.png");
    int differ = 0, total = 0;
    for (int y = kH / 8; y < kH * 7 / 8; y += 3)
        for (int x = kW / 10; x < kW * 9 / 10; x += 3) {
            Pixel p = slot.at(x, y), q = table.at(x, y);
            differ += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 30;
            ++total;
        }
    EXPECT_GT(differ, total / 2);
    // Closed, the reels are seen as they were.
    press(ButtonFunction::HidePayTable);
    Image again = render();
    int changed = 0, window = 0;
    for (int y = 140; y < 360; y += 2)
        for (int x = 60; x < 390; x += 2, ++window) changed += !(again.at(x, y) == slot.at(x, y));
    EXPECT_LT(changed, window / 100);
}

// At the window's smallest size the pays are still drawn as text: each
// value label leaves light pixels on the dark panel.
TEST_F(SlotPixels, ThePaytableAtTheSmallestWindow) {
    OffscreenRenderer small(150, 256);
    press(ButtonFunction::PayTable);
    engine().setScreenSize(150, 256);
    frames(1);
    Image img = small.render(engine());
    save(img, "paytable-150x256.png");
    const Camera* cam = slots->slotCamera.get<Camera>();
    auto* table = engine().find("SlotCamera").get<Paytable>();
    for (GameObject label : {table->wildScore, table->qScore, table->aScore, table->ic4Score, table->ic1Score}) {
        Vec3 s = cam->worldToScreenPoint(label.position());
        int light = 0;
        for (int y = static_cast<int>(256 - s.y) - 12; y < static_cast<int>(256 - s.y) + 12; ++y)
            for (int x = static_cast<int>(s.x); x < static_cast<int>(s.x) + 40; ++x) {
                Pixel p = img.at(x, y);
                light += p.r > 180 && p.g > 180;
            }
        EXPECT_GT(light, 15) << label.name();
    }
}

// The boost panel holds the machine: the screen behind it is dimmed, and
// the payline number boxes, drawn by the GUI over everything, go with it.
TEST_F(SlotPixels, TheBoostPanelDimsTheMachineAndTheLineBoxes) {
    auto brightness = [](const Image& img, Vec2 centre, int half) {
        long sum = 0;
        for (int y = -half; y <= half; ++y)
            for (int x = -half; x <= half; ++x) {
                Pixel px = img.at(static_cast<int>(centre.x) + x, static_cast<int>(centre.y) + y);
                sum += px.r + px.g + px.b;
            }
        return sum;
    };
    const Vec2 box = pixel(slots->linesInfo.lineInfo[0].lineBoxPosition);
    Vec2 spin = *slots->controlScreenPoint("Spin");
    spin.y = static_cast<float>(kH) - spin.y;
    Image open = render();
    press(ButtonFunction::Boost);
    ASSERT_TRUE(slots->boostPanel.activeSelf());
    Image boost = render();
    save(boost, "boost-panel.png");
    EXPECT_LT(brightness(boost, box, 4) * 3, brightness(open, box, 4)) << "the number box is gone";
    // The Spin button lies outside the panel's card, seen through the dimmed screen.
    EXPECT_LT(brightness(boost, spin, 10) * 2, brightness(open, spin, 10));
    slots->quitboostpanel();
    slots->Settings();
    save(render(), "settings-panel.png");
}

}  // namespace
}  // namespace velmor::testing
