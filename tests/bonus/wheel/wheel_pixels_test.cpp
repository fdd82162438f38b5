// Real pixels of the wheel from the software renderer: sixteen slices in
// their skin's colours, each with its label, the pointer over the rim, and
// the won slice lit under it after landing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "bonus/wheel/wheel_layout.h"
#include "platform/camera.h"
#include "wheel_fixture.h"

namespace velmor::testing {
namespace {

using namespace velmor::Quillon;

constexpr int kW = 450, kH = 768;
constexpr float kDegToRad = 3.14159265358979323846f / 180;

struct Rgb {
    float r, g, b;
    float distance(const Rgb& o) const { return std::sqrt((r - o.r) * (r - o.r) + (g - o.g) * (g - o.g) + (b - o.b) * (b - o.b)); }
    // How alike two colours' hues are, whatever their brightness (1: the same).
    float likeness(const Rgb& o) const {
        return (r * o.r + g * o.g + b * o.b) /
               (std::sqrt(r * r + g * g + b * b) * std::sqrt(o.r * o.r + o.g * o.g + o.b * o.b) + 1e-6f);
    }
};

class WheelPixels : public WheelTest {
protected:
    void SetUp() override {
        engine().setScreenSize(kW, kH);
        startWheel();
    }
    Image render(const char* shot) {
        frames(1);
        Image img = screen_.render(engine());
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + shot);
        return img;
    }
    // Top-left pixel of a point `radius` units out along slice i's middle.
    Vec2 onSlice(int i, float radius) {
        const float a = (wheel->angle() - 22.5f * i) * kDegToRad;
        const Vec3 c = wheel->object().position();
        const Vec3 s = engine().mainCamera()->worldToScreenPoint({c.x - std::sin(a) * radius, c.y + std::cos(a) * radius, 0});
        return {s.x, static_cast<float>(kH) - s.y};
    }
    Vec2 pixelOf(GameObject o) {
        const Vec3 s = engine().mainCamera()->worldToScreenPoint(o.position());
        return {s.x, static_cast<float>(kH) - s.y};
    }
    static Rgb average(const Image& img, Vec2 at, int half = 2) {
        Rgb sum{0, 0, 0};
        int n = 0;
        for (int y = -half; y <= half; ++y)
            for (int x = -half; x <= half; ++x, ++n) {
                const Pixel p = img.at(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y);
                sum.r += p.r, sum.g += p.g, sum.b += p.b;
            }
        return {sum.r / n, sum.g / n, sum.b / n};
    }
    static int count(const Image& img, Vec2 at, int half, bool (*test)(Pixel)) {
        int n = 0;
        for (int y = -half; y <= half; ++y)
            for (int x = -half; x <= half; ++x) n += test(img.at(static_cast<int>(at.x) + x, static_cast<int>(at.y) + y));
        return n;
    }
    OffscreenRenderer screen_{kW, kH};
};

bool whiteish(Pixel p) {
    return p.r > 215 && p.g > 215 && p.b > 200;
}

TEST_F(WheelPixels, SixteenSlicesTheirLabelsThePointerAndTheLitSliceAfterLanding) {
    render("wheel-idle.png");
    wheel->WheelAnimation(false);  // every slice in its normal look
    const Image still = render("wheel-still.png");
    std::vector<Rgb> normal;
    for (int i = 0; i < 16; ++i) {
        const Rgb seen = average(still, onSlice(i, 0.95f));
        const Color tint = ui->sliceColors[0][static_cast<size_t>(i) % 4];
        EXPECT_GT(seen.likeness({tint.r, tint.g, tint.b}), 0.97f) << "slice " << i << " in its skin's colour";
        normal.push_back(seen);
    }
    for (int i = 0; i < 16; ++i)
        EXPECT_GT(normal[static_cast<size_t>(i)].distance(normal[static_cast<size_t>((i + 1) % 16)]), 60)
            << "slices " << i << " and " << (i + 1) % 16 << " stand apart";

    // Each label is drawn on its slice: light text that goes when the text does.
    std::vector<int> withLabels;
    for (int i = 0; i < 16; ++i) withLabels.push_back(count(still, pixelOf(slice(i).valueText->object()), 12, whiteish));
    for (ChunkSlice* s : wheel->chunkSlices) s->valueText->text.clear();
    const Image bare = render("wheel-no-labels.png");
    for (int i = 0; i < 16; ++i) {
        EXPECT_GT(withLabels[static_cast<size_t>(i)], 12) << "label of slice " << i;
        EXPECT_LT(count(bare, pixelOf(slice(i).valueText->object()), 12, whiteish), 4) << "slice " << i;
    }

    // The pointer over the rim at the top: the skin's red.
    const Vec2 pointer = pixelOf(wheel->arrowBgSpRend->object());
    EXPECT_GT(count(still, pointer, 14, [](Pixel p) { return p.r > 150 && p.g < 110 && p.b < 140; }), 100);

    // A turn: mid-way the wheel has moved, then it lands and the won slice lights.
    ChunkSlice& any = slice(3);
    any.valueText->text = "400";
    ASSERT_TRUE(press("OnClickFreeSpin"));
    runner().seconds(1.2);
    ASSERT_TRUE(wheel->spinning);
    render("wheel-mid-spin.png");
    ASSERT_TRUE(untilLanded());
    const int k = wheel->drawnSlice();
    ASSERT_TRUE(runner().until([&] { return lit(k); }, 1));
    const Image landed = render("wheel-landed.png");
    const Rgb won = average(landed, onSlice(k, 0.95f));
    EXPECT_GT(won.distance(normal[static_cast<size_t>(k)]), 60) << "the won slice is lit";
    EXPECT_TRUE(won.r > 200 && won.g > 110 && won.b < 120) << "in the skin's gold: " << won.r << " " << won.g << " "
                                                           << won.b;
    for (int i = 0; i < 16; ++i) {
        if (i == k) continue;
        EXPECT_LT(average(landed, onSlice(i, 0.95f)).distance(normal[static_cast<size_t>(i)]), 25) << "slice " << i;
    }
    // Under the pointer, where the wheel came to rest.
    EXPECT_EQ(sliceUnderPointer(wheel->angle(), 22.5f, 16), k);
    EXPECT_LT(std::fabs(onSlice(k, 1).x - kW / 2.0f), 1.5f);
    EXPECT_LT(onSlice(k, 1).y, pixelOf(wheel->object()).y);
}

}  // namespace
}  // namespace velmor::testing
