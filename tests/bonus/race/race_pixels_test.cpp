// Real pixels of the race from the software renderer: mid-way through a
// race, every horse's silks in its own colour on the track and the six
// markers on the minimap band.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "bonus/race/camera_follow_horse.h"
#include "race_fixture.h"

namespace velmor::race::testing {
namespace {

constexpr int kW = 450, kH = 768;

int channel(float v) {
    return static_cast<int>(v * 255 + 0.5f);
}

bool near(Pixel p, Color c, int tolerance) {
    return std::abs(p.r - channel(c.r)) <= tolerance && std::abs(p.g - channel(c.g)) <= tolerance &&
           std::abs(p.b - channel(c.b)) <= tolerance;
}

int count(const Image& img, Rect box, Color c, int tolerance) {
    int n = 0;
    for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
        for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x)
            n += near(img.at(x, y), c, tolerance);
    return n;
}

// Seed 5: a race whose field still runs together when the backed horse passes half-way.
class RacePixels : public RaceTest {
protected:
    RacePixels() : RaceTest(1.0f / 60, 5) {}
    void SetUp() override {
        RaceTest::SetUp();
        engine().setScreenSize(kW, kH);
        screen_.painter().prepare(engine().assets());
    }
    Image render() {
        runner().frame();  // the GUI pass at this size
        return screen_.render(engine(), runner().gui());
    }
    Camera& camera() { return *game->CameraFollowerScript->object().get<Camera>(); }
    // Top-left pixel of a world point.
    Vec2 pixel(Vec3 world) {
        const Vec3 s = camera().worldToScreenPoint(world);
        return {s.x, static_cast<float>(kH) - s.y};
    }
    bool inView(const race::Horse& h) {
        const Vec2 p = pixel(h.object().position());
        return p.x > 40 && p.x < kW - 40;
    }
    void save(const Image& img, const char* name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }
    OffscreenRenderer screen_{kW, kH};
};

TEST_F(RacePixels, MidRaceSixHorsesInTheirColoursAndTheMinimapBand) {
    const Image before = render();
    ASSERT_TRUE(press("ButtonHorseGreen"));
    // Mid-way, at a moment when the whole field is in the picture.
    ASSERT_TRUE(runner().until(
        [&] {
            if (game->playerHorse->TrackCompletionPercentage() < 0.45f) return false;
            for (int c = 0; c < kHorseCount; ++c)
                if (!inView(horse(c))) return false;
            return true;
        },
        30))
        << "the field is together somewhere mid-way";
    ASSERT_LT(game->playerHorse->TrackCompletionPercentage(), 0.7f);
    const Image img = render();
    save(img, "race-mid.png");
    const float ppu = kW / 6.0f;  // pixels a world unit
    for (int c = 0; c < kHorseCount; ++c) {
        const race::Horse& h = horse(c);
        // The jockey rides above and ahead of the horse's centre.
        const Vec2 centre = pixel(h.object().position() + Vec3{0.28f, 0.42f, 0});
        const Rect jockey{centre.x - 0.22f * ppu, centre.y - 0.22f * ppu, 0.44f * ppu, 0.44f * ppu};
        EXPECT_GT(count(img, jockey, h.MinimapColor, 40), 30) << h.Name << " rides in " << kColours[c];
        for (int other = 0; other < kHorseCount; ++other) {
            if (std::abs(other - c) <= 1) continue;  // neighbouring lanes may overlap a little
            EXPECT_LT(count(img, jockey, horse(other).MinimapColor, 24), 10) << h.Name << " vs " << other;
        }
    }
    // The band across the top, and in it one marker of each colour (the GUI colour tints them by itself).
    const Rect band{2 * kW / 480.0f, 2 * kH / 800.0f, 476 * kW / 480.0f, 60 * kH / 800.0f};
    auto deepGreen = [&](const Image& img, float y) {
        int n = 0;
        for (int x = static_cast<int>(band.x) + 20; x < static_cast<int>(band.x + band.width) - 20; ++x) {
            const Pixel p = img.at(x, static_cast<int>(y));
            n += p.g > p.r + 8 && p.g > p.b && p.g < 110;
        }
        return n;
    };
    EXPECT_GT(deepGreen(img, band.y + 5), 300) << "the band's deep green across the top of the screen";
    EXPECT_EQ(deepGreen(before, band.y + 5), 0) << "where the sky was before the start";
    for (int c = 0; c < kHorseCount; ++c) {
        const Color marker = horse(c).MinimapColor * horse(c).MinimapColor;
        EXPECT_GE(count(img, band, marker, 20), 8) << kColours[c] << " on the minimap";
    }
}

}  // namespace
}  // namespace velmor::race::testing
