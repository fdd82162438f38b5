// Real pixels of the memory table from the software renderer: the board
// face down, and after a triple the three lit winners among the dimmed rest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "bonus/memory/card_mesh.h"
#include "memory_fixture.h"

namespace velmor::testing {
namespace {

// The engine's screen and the offscreen image share this size, so a projected screen point maps
// straight to a pixel once y is flipped.
constexpr int kW = 450, kH = 768;

struct Patch {
    float luminance = 0;  // mean, 0..255
    float backShare = 0;  // of pixels in the card back's red
};

// The floor on red drops dark pixels and the ratios drop pale ones: (200, 32, 60) passes, while
// white fails because 255 isn't above 1.8 times 255.
bool backRed(const Pixel& p) {
    return p.r > 80 && p.r > 1.8f * p.g && p.r > 1.3f * p.b;
}
// Gold needs strong red and green with little blue, so a white card face next to the strip isn't
// counted as glow.
bool glowGold(const Pixel& p) {
    return p.r > 170 && p.g > 130 && p.b < 110 && p.r > p.b + 90;
}
bool felt(const Pixel& p) {
    return p.g > p.r + 25 && p.g > p.b + 10;
}

class MemoryPixels : public EngineTest {
protected:
    MemoryPixels() : EngineTest(0.05f, 3) {}

    // Coins are reset because they belong to the class and not to the scene, so they would carry
    // over between tests. The screen size is set before loading, and the painter is prepared from
    // the engine's assets before the first render.
    void SetUp() override {
        MemoryScore::coins = 0;
        ASSERT_TRUE(Memory::registerMemoryScene(engine()));
        engine().setScreenSize(kW, kH);
        ASSERT_TRUE(engine().loadSceneNow(Memory::kMemorySceneName));
        frames(2);
        screen_.painter().prepare(engine().assets());
    }
    // Advances the game by one frame before drawing, so each picture also moves the scene's clock.
    Image render() {
        frames(1);
        return screen_.render(engine());
    }
    // The card's face on screen (top-left pixels), shrunk to its middle part.
    Rect cardRect(size_t p, float keep = 0.7f) {
        // Projects the four corners of the card's top face and takes the box around them, since
        // perspective doesn't leave the card an exact rectangle.
        const Camera* cam = engine().mainCamera();
        const Vec3 c = table.card(p).object().position() + Vec3{0, Memory::kCardThickness, 0};
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (float sx : {-0.5f, 0.5f})
            for (float sz : {-0.5f, 0.5f}) {
                const Vec3 s = cam->worldToScreenPoint(c + Vec3{sx * Memory::kCardWidth, 0, sz * Memory::kCardDepth});
                x0 = std::min(x0, s.x), x1 = std::max(x1, s.x);
                // Screen y grows upwards and image rows grow downwards, hence the subtraction from
                // the height.
                y0 = std::min(y0, kH - s.y), y1 = std::max(y1, kH - s.y);
            }
        // The margin is cut from both sides: a card 100 pixels wide with keep at 0.7 loses 15 on
        // each side and leaves 70.
        const float mx = (x1 - x0) * (1 - keep) / 2, my = (y1 - y0) * (1 - keep) / 2;
        return {x0 + mx, y0 + my, x1 - x0 - 2 * mx, y1 - y0 - 2 * my};
    }
    // Averages over the rectangle, which has to lie inside the image because nothing here clips
    // it. An empty rectangle gives zeros, as the divisor is at least 1.
    Patch patch(const Image& img, Rect r) {
        Patch out;
        int n = 0, back = 0;
        for (int y = static_cast<int>(r.y); y < r.y + r.height; ++y)
            for (int x = static_cast<int>(r.x); x < r.x + r.width; ++x) {
                const Pixel& px = img.at(x, y);
                out.luminance += 0.299f * px.r + 0.587f * px.g + 0.114f * px.b;
                back += backRed(px);
                ++n;
            }
        out.luminance /= std::max(1, n);
        out.backShare = static_cast<float>(back) / std::max(1, n);
        return out;
    }
    // Gold glow pixels in thin strips just outside the card's left and right edges.
    int glowAround(const Image& img, size_t p) {
        // Uses the full card box, then only the middle 60 percent of its height to stay away from
        // the corners. Each row tests ten pixels, five on either side, starting two pixels out to
        // leave the card's own edge alone.
        const Rect r = cardRect(p, 1.0f);
        int n = 0;
        for (int y = static_cast<int>(r.y + r.height * 0.2f); y < r.y + r.height * 0.8f; ++y)
            for (int dx = 2; dx <= 6; ++dx) {
                n += glowGold(img.at(static_cast<int>(r.x) - dx, y));
                n += glowGold(img.at(static_cast<int>(r.x + r.width) + dx, y));
            }
        return n;
    }
    // Writes pictures only when the environment variable names a directory, so an ordinary run
    // leaves no files.
    void save(const Image& img, const char* name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }

    OffscreenRenderer screen_{kW, kH};
    // Holds references and looks up the scene's components on each call, so it can be built before
    // SetUp loads the scene.
    MemoryTable table{engine(), runner()};
};

TEST_F(MemoryPixels, TheBoardShowsEighteenCardBacksOnTheFelt) {
    Image img = render();
    save(img, "memory-face-down.png");
    ASSERT_EQ(table.cards(), 18u);
    for (size_t p = 0; p < 18; ++p) {
        const Patch card = patch(img, cardRect(p));
        EXPECT_GT(card.backShare, 0.55f) << "card " << p << " shows its red back";
        EXPECT_EQ(glowAround(img, p), 0) << "no card is lit yet";
    }
    // Between the columns and between the cards and the rail: the felt.
    const Rect left = cardRect(0, 1.0f), middle = cardRect(1, 1.0f);
    // Halfway between the right edge of card 0 and the left edge of card 1, which lie in the same
    // row.
    const int gapX = static_cast<int>((left.x + left.width + middle.x) / 2);
    EXPECT_TRUE(felt(img.at(gapX, static_cast<int>(left.y + left.height / 2))));
    EXPECT_TRUE(felt(img.at(static_cast<int>(left.x) - 25, static_cast<int>(left.y + left.height / 2))));
    // Rows on the far side of the table look smaller: the camera's perspective.
    EXPECT_LT(cardRect(15).width, cardRect(0).width * 0.97f);
}

// Only the three copies of one picture are pressed, yet every card must show its face at the end,
// so the finish has to turn the others over as well.
TEST_F(MemoryPixels, AfterATripleThreeLitWinnersStandAmongDimmedCards) {
    const std::vector<size_t> winners = table.copiesOf(3);
    for (size_t p : winners) table.press(p);
    ASSERT_TRUE(table.logic().ended());
    ASSERT_TRUE(table.untilFinished());
    runner().seconds(0.6);  // the last card's turn has ended
    Image img = render();
    save(img, "memory-winners.png");
    // Both start at the opposite extreme so that the first card of each kind replaces them.
    float dimmest = 255, brightestDimmed = 0;
    int lit = 0;
    for (size_t p = 0; p < table.cards(); ++p) {
        const Patch card = patch(img, cardRect(p));
        const bool won = std::find(winners.begin(), winners.end(), p) != winners.end();
        EXPECT_LT(card.backShare, 0.05f) << "card " << p << " shows its face";
        const int glow = glowAround(img, p);
        if (won) {
            dimmest = std::min(dimmest, card.luminance);
            EXPECT_GT(glow, 20) << "winner " << p << " is lit";
        } else {
            brightestDimmed = std::max(brightestDimmed, card.luminance);
            EXPECT_LT(glow, 5) << "card " << p << " is not lit";
        }
        // Counts with the winners' threshold over the whole board.
        lit += glow > 20;
    }
    EXPECT_EQ(lit, 3);
    EXPECT_GT(dimmest, 180) << "the winners keep their full colour";
    // The limit is relative: if the darkest winner measures 200, every other card must stay below
    // 140.
    EXPECT_LT(brightestDimmed, dimmest * 0.7f) << "every other card is dimmed";
}

}  // namespace
}  // namespace velmor::testing
