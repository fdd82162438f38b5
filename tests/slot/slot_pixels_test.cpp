// Real pixels of the slot screen from the software renderer: a winning
// line between its framed cells, and the paytable over the machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "platform/camera.h"
#include "platform/particles.h"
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

// ---- how a spin is shown ---------------------------------------------------------------------

// The median colour, channel by channel, of a box of pixels: what most of
// it shows, whatever flies across a few of them.
Color medianColour(const Image& img, Vec2 centre, int halfWidth, int halfHeight) {
    std::vector<int> r, g, b;
    for (int y = static_cast<int>(centre.y) - halfHeight; y <= static_cast<int>(centre.y) + halfHeight; ++y)
        for (int x = static_cast<int>(centre.x) - halfWidth; x <= static_cast<int>(centre.x) + halfWidth; ++x) {
            const Pixel p = img.at(x, y);
            r.push_back(p.r), g.push_back(p.g), b.push_back(p.b);
        }
    auto median = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
        return static_cast<float>(v[v.size() / 2]) / 255;
    };
    return {median(r), median(g), median(b), 1};
}

// How much the picture changes from one row to the next inside a rectangle:
// sharp symbols have hard edges, smeared ones hardly any.
double verticalEdges(const Image& img, int x0, int y0, int x1, int y1) {
    double sum = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel a = img.at(x, y), b = img.at(x, y + 1);
            sum += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
        }
    return sum;
}

TEST_F(SlotPixels, ReelsAtSpeedAreSmearedAndSharpOnceTheyLand) {
    runner().setStep(1.0f / 60);
    user->coins = user->fluxCoins = 5000;
    // The middle reel's window, inside its cells' borders.
    const SlotInfo& cell = slots->reelInfo[2].slotOrder.back();
    const Vec2 top = pixel({cell.sprite.position().x, slots->reelOffsetY + 1.2f * 0.85f, 0});
    const Vec2 bottom = pixel({cell.sprite.position().x, slots->reelOffsetY - 2.2f * 0.85f, 0});
    const int x0 = static_cast<int>(top.x) - 18, x1 = static_cast<int>(top.x) + 18;
    const double still = verticalEdges(render(), x0, static_cast<int>(top.y), x1, static_cast<int>(bottom.y));
    slots->Spin(slots->GetTotalBet());
    ASSERT_TRUE(runner().until([&] { return slots->curSpinSpeed > 12; }, 3));
    ASSERT_TRUE(slots->reelBlurred(2));
    Image moving = render();
    save(moving, "reels-at-speed.png");
    const double smeared = verticalEdges(moving, x0, static_cast<int>(top.y), x1, static_cast<int>(bottom.y));
    EXPECT_LT(smeared * 2, still) << "at speed the symbols' edges are smeared out";
    ASSERT_TRUE(untilStopped(10));
    ASSERT_TRUE(untilSettled());
    const double landed = verticalEdges(render(), x0, static_cast<int>(top.y), x1, static_cast<int>(bottom.y));
    EXPECT_GT(landed, smeared * 2) << "landed, they are sharp again";
}

TEST_F(SlotPixels, AnticipationFramesTheNextReelInItsGlow) {
    runner().setStep(1.0f / 60);
    user->coins = user->fluxCoins = 100000;
    bool found = false;
    for (int i = 0; i < 80 && !found; ++i) {
        slots->Spin(slots->GetTotalBet());
        found = runner().until([&] { return slots->anticipating() || !slots->spinning; }, 20) && slots->anticipating();
        if (!found) runner().seconds(0.2);
    }
    ASSERT_TRUE(found) << "no anticipating spin in sight";
    frames(6);
    const int reel = slots->anticipatedReel();
    ASSERT_GT(reel, 0);
    Image img = render();
    save(img, "anticipation.png");
    // Its frame glows hot along the column's sides; a landed reel's shows none.
    auto hot = [](Pixel p) { return p.r > 200 && p.g > 110 && p.b < 150 && p.r > p.b + 90; };
    auto sideGlow = [&](int r) {
        const SlotInfo& c = slots->reelInfo[r].slotOrder.back();
        int n = 0;
        for (float dy = -1.5f; dy <= 0.5f; dy += 0.25f) {
            const Vec2 left = pixel({c.sprite.position().x - 0.5f, slots->reelOffsetY + dy, 0});
            for (int dx = -3; dx <= 3; ++dx) n += hot(img.at(static_cast<int>(left.x) + dx, static_cast<int>(left.y)));
        }
        return n;
    };
    EXPECT_GE(sideGlow(reel), 12);
    // A reel without a frame, away from the window's own border and from the framed reel's other side.
    int plain = 1;
    while (plain == reel || plain == reel + 1) ++plain;
    ASSERT_LT(plain, kReelCount);
    EXPECT_EQ(sideGlow(plain), 0) << "reel " << plain;
}

TEST_F(SlotPixels, EachWinTierShowsItsOwnBanner) {
    runner().setStep(1.0f / 60);
    user->coins = user->fluxCoins = 100000;
    user->currentBet = 4;  // line bet 20
    user->doubleWinEnabled = false;
    struct Case {
        float lineBets;
        const char* shot;
    };
    std::vector<Color> plates;
    for (const Case& c : {Case{250, "big-win.png"}, Case{600, "mega-win.png"}, Case{1200, "epic-win.png"}}) {
        user->experience = 0;  // no level-up to hold the machine between them
        slots->Spin(slots->GetTotalBet());
        forceWin(0, c.lineBets * 20);
        slots->linesInfo.lineInfo[0].winningIconIDs = {1, 1, 1};
        ASSERT_TRUE(slots->SlamStop());
        runner().seconds(0.9);  // the look has popped in; coins are flying
        ASSERT_TRUE(slots->bigWin.activeSelf());
        save(render(), c.shot);
        // The plate left of the title's letters, seen without the coins flying over it.
        for (ParticleEmitter* p : engine().world().findComponents<ParticleEmitter>()) p->stop(true);
        Image img = screen_.render(engine(), runner().gui());
        plates.push_back(medianColour(img, pixel(slots->bigWin.position() + Vec3{-2.3f, 0.2f, 0}), 6, 14));
        slots->SkipPresentation();
        runner().seconds(0.5);
    }
    EXPECT_GT(plates[0].r, plates[0].b * 1.5f) << "the big win's plate is crimson";
    EXPECT_GT(plates[1].b, plates[1].r * 2) << "the mega win's is deep blue";
    EXPECT_GT(plates[2].b, plates[2].g * 2) << "the epic win's is violet...";
    EXPECT_GT(plates[2].r, plates[1].r * 1.5f) << "...redder than the mega win's";
}

TEST_F(SlotPixels, TheIdleAttractDrawsOneLineAtATimeAndTheSymbolsShimmer) {
    Image before = render();
    runner().seconds(VelmorSlots::kIdleAttractAfter + 0.5);
    ASSERT_TRUE(slots->attracting());
    // The moment the shimmer lights the middle cell.
    SlotInfo& middle = slots->reelInfo[2].slotOrder[slots->reelInfo[2].slotOrder.size() - 2];
    auto* look = middle.sprite.get<SpriteRenderer>();
    ASSERT_TRUE(
        runner().until([&] { return look->sprite == slots->shimmerSprites[static_cast<size_t>(middle.ID)]; }, 3));
    const int line = slots->attractLine();
    ASSERT_GE(line, 0);
    const LineInfo& l = slots->linesInfo.lineInfo[static_cast<size_t>(line)];
    const Vec2 between =
        pixel((slots->linePositions[l.lineNumbers[1]] + slots->linePositions[l.lineNumbers[2]]) * 0.5f);
    Image img = screen_.render(engine(), runner().gui());
    save(img, "idle-attract.png");
    EXPECT_GT(count(img, between, 2, l.thisColor), 3) << "the previewed line is drawn";
    EXPECT_EQ(count(before, between, 2, l.thisColor), 0);
    auto brightness = [](const Image& im, Vec2 c) {
        const Color m = medianColour(im, c, 12, 12);
        return m.r + m.g + m.b;
    };
    const Vec2 cell = pixel(middle.sprite.position());
    EXPECT_GT(brightness(img, cell), brightness(before, cell) + 0.2f) << "the lit symbol shines";
    runner().pointerMove({10, 10});
    Image after = render();
    EXPECT_FALSE(slots->attracting());
    EXPECT_EQ(count(after, between, 2, l.thisColor), 0) << "any input takes it away";
}

}  // namespace
}  // namespace velmor::testing
