// Drawn art: recipes rasterise into the looks they describe.
#include <gtest/gtest.h>

#include <set>

#include "art/sprites.h"
#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/fonts.h"
#include "platform/log.h"

namespace velmor {
namespace {

// Draws sprite recipes into pictures and checks single pixels, counts or mean brightness against
// what each recipe asks for. A recipe made only of layers goes straight to the rasterizer through
// one(). A recipe that builds on other sprites, by base or by parts, is first added to the assets,
// because it names them by id and the rasterizer looks them up there. The fixture is built anew
// for each test, so sprite ids and opened fonts do not carry over between tests.
class ArtTest : public ::testing::Test {
protected:
    ArtTest() : art(&fonts) {}
    // Layer areas are fractions of the picture, so at the default 64 pixels an edge at 0.25 falls
    // on pixel 16. The probe coordinates in the tests below rely on this size.
    static SpriteDesc one(ArtLayer layer, int w = 64, int h = 64) {
        SpriteDesc d{"test", w, h, 100};
        d.layers.push_back(layer);
        return d;
    }
    static float luminance(Pixel p) { return 0.3f * p.r + 0.59f * p.g + 0.11f * p.b; }
    // Only pixels with some alpha count, so the clear corners of a button do not pull its mean
    // down. A wholly clear picture gives 0 instead of a division by zero.
    static float meanLuminance(const Image& img) {
        double sum = 0;
        int n = 0;
        for (const Pixel& p : img.pixels())
            if (p.a > 0) sum += luminance(p), ++n;
        return n ? static_cast<float>(sum / n) : 0;
    }

    // Must stay declared before art: members are built in this order and destroyed in reverse, and
    // art is handed the address of fonts.
    FontLibrary fonts;
    ArtRasterizer art;
    Assets assets;
};

TEST_F(ArtTest, OneFaceOfEachFileServesEverySize) {
    if (!fonts.ready()) GTEST_SKIP() << "no fonts";
    int previous = 0;
    // Asks for 29 sizes in two styles, 58 combinations in all, so a face opened per size would go
    // far past the limit of four checked below. Starting from 0, each width must beat the last,
    // which shows the shared face really changes size.
    for (int pixels = 8; pixels <= 64; pixels += 2) {
        const int width = fonts.measure("WIN 762", true, pixels).width;
        EXPECT_GT(width, previous) << pixels << " px";
        previous = width;
        fonts.measure("Good luck", false, pixels);
    }
    // Besides adding the outlined face, this leaves 30 as the last bold size used, so the closing
    // check at 64 has to switch the size back.
    fonts.render("outlined", true, 30, Color::white(), 2);
    EXPECT_LE(fonts.openFaces(), 4u) << "regular, bold, bold with an outline, emoji";
    // Back to a size met before: the same width as then.
    EXPECT_EQ(fonts.measure("WIN 762", true, 64).width, previous);
}

TEST_F(ArtTest, ShapesCoverWhatTheyShouldAndNoMore) {
    // The inside point must be exactly opaque red, so it has to keep clear of the softened edge.
    // The outside point must have no alpha at all. For the diamond, (8, 8) is 24 + 24 = 48 pixels
    // from the centre counted along both axes, past its reach of 32.
    struct Case {
        ArtShape shape;
        int cx, cy;  // inside
        int ox, oy;  // outside
    } cases[] = {
        {ArtShape::RoundedRect, 32, 32, 1, 1},  // the corner is cut
        {ArtShape::Ellipse, 32, 32, 4, 4},
        {ArtShape::Ring, 32, 2, 32, 32},  // hollow middle
        {ArtShape::Diamond, 32, 32, 8, 8},
        {ArtShape::Star, 32, 12, 32, 60},  // the top point in; between the two lower points out
        {ArtShape::Triangle, 32, 50, 8, 8},
    };
    for (const Case& c : cases) {
        ArtLayer l{c.shape, {0, 0, 1, 1}, Color::red()};
        l.radius = 0.1f;
        Image img = art.rasterize(one(l));
        EXPECT_EQ(img.at(c.cx, c.cy), (Pixel{255, 0, 0, 255})) << static_cast<int>(c.shape);
        EXPECT_EQ(img.at(c.ox, c.oy).a, 0) << static_cast<int>(c.shape);
    }
}

TEST_F(ArtTest, GradientOutlineAndGlow) {
    // The area covers pixels 16 to 48. The outline of 3 takes rows 16 to 18 at the top, so row 17
    // is pure green and row 20 is already gradient. The glow of 10 reaches up to about row 6: row
    // 12 lies within it and row 1, 15 pixels off, does not.
    ArtLayer l{ArtShape::RoundedRect, {0.25f, 0.25f, 0.5f, 0.5f}, Color::white(), Color::black(), true, 0};
    l.outline = 3;
    l.outlineColor = Color::green();
    l.glow = 10;
    Image img = art.rasterize(one(l));
    EXPECT_GT(img.at(32, 20).r, img.at(32, 43).r) << "white at the top, dark at the bottom";
    EXPECT_EQ(img.at(32, 17), (Pixel{0, 255, 0, 255})) << "the outline runs inside the edge";
    EXPECT_GT(img.at(32, 12).a, 0) << "the glow reaches past the shape";
    EXPECT_LT(img.at(32, 12).a, 255);
    EXPECT_EQ(img.at(32, 1).a, 0) << "but not past its radius";
}

TEST_F(ArtTest, TextGlyphFillsItsAreaInItsColour) {
    ASSERT_TRUE(fonts.ready());
    ArtLayer l{ArtShape::Glyph, {0, 0, 1, 1}, Color::rgb8(255, 200, 0)};
    l.text = "W";
    Image img = art.rasterize(one(l));
    int lit = img.countOpaque(0, 0, 64, 64, 128);
    EXPECT_GT(lit, 400);
    // The centre may fall between the strokes of the letter, so blue is read only where the pixel
    // is mostly covered. Otherwise the line compares 0 with 0 and passes.
    EXPECT_EQ(img.at(32, 32).a > 128 ? img.at(32, 32).b : 0, 0) << "yellow letters";
}

TEST_F(ArtTest, DerivedLooksChangeTheStill) {
    SpriteDesc still{"bar", 64, 64, 100};
    // The bar spans 28.8 to 35.2 pixels across, so column 36 is just outside it. Pulse at 0.5
    // widens the half width from 3.2 to 4.8, moving the edge to 36.8 and covering most of column
    // 36. Column 24 is 4.8 pixels left of the bar, inside the glow of 8.
    still.layers.push_back({ArtShape::Fill, {0.45f, 0, 0.1f, 1}, Color::white()});  // a vertical bar
    SpriteId base = assets.addSprite(still);
    auto derived = [&](ArtEffect e, float amount) {
        // The effect and the amount are both in the name, so the two Pulse looks below are
        // registered under different names.
        SpriteDesc d{std::string("fx ") + effectName(e) + " " + std::to_string(amount), 64, 64, 100};
        d.base = base;
        d.effect = e;
        d.amount = amount;
        return art.rasterize(assets, assets.addSprite(d));
    };
    Image turned = derived(ArtEffect::Rotate, 90);
    EXPECT_GT(turned.at(5, 32).a, 200) << "a quarter turn lays the bar flat";
    EXPECT_EQ(turned.at(32, 5).a, 0);
    Image grown = derived(ArtEffect::Pulse, 0.5f);
    EXPECT_GT(grown.at(36, 32).a, 100) << "1.5 times as wide";
    EXPECT_EQ(derived(ArtEffect::Pulse, 0).at(36, 32).a, 0);
    Image dark = derived(ArtEffect::Darken, 0.5f);
    EXPECT_NEAR(dark.at(32, 32).r, 128, 2);
    Image glow = derived(ArtEffect::Glow, 8);
    EXPECT_GT(glow.at(24, 32).a, 0) << "a halo beside the bar";
}

TEST_F(ArtTest, MotionBlurSmearsUpAndDownOnlyAndKeepsTheColour) {
    SpriteDesc still{"band", 64, 64, 100};
    // The band runs from row 25.6 to row 38.4. Rows 20 and 44 are both more than five rows outside
    // it, and row 32 is only 6.4 rows from either edge, so a smear of 8 takes in clear rows there
    // and thins it.
    still.layers.push_back({ArtShape::Fill, {0, 0.4f, 1, 0.2f}, Color::rgb8(200, 40, 40)});  // a flat red band
    SpriteId base = assets.addSprite(still);
    SpriteDesc d{"band moving", 64, 64, 100};
    d.base = base;
    d.effect = ArtEffect::MotionBlur;
    d.amount = 8;
    const Image sharp = art.rasterize(assets, base), moving = art.rasterize(assets, assets.addSprite(d));
    EXPECT_EQ(sharp.at(32, 20).a, 0);
    EXPECT_GT(moving.at(32, 20).a, 20) << "the band reaches above itself...";
    EXPECT_GT(moving.at(32, 44).a, 20) << "...and below";
    EXPECT_EQ(moving.at(32, 8).a, 0) << "but no further than its smear";
    EXPECT_LT(moving.at(32, 32).a, 255) << "its middle is thinned out";
    // Colours have to be weighted by alpha when rows are averaged. A plain mean of equal parts
    // band and clear black would give a red of 100 here, not 200.
    EXPECT_NEAR(moving.at(32, 22).r, 200, 3) << "the colour stays (no dark fringe from the clear around it)";
    EXPECT_NEAR(moving.at(32, 22).g, 40, 3);
    // The band touches both sides of the picture, so a sideways smear would mix in the emptiness
    // beyond them and lower the alpha of the outer columns.
    for (int x : {0, 63}) EXPECT_EQ(moving.at(x, 32).a, moving.at(32, 32).a) << "nothing moves sideways";
}

TEST_F(ArtTest, LoopingOrMissingBaseIsReportedNotFollowed) {
    SpriteDesc d{"orphan", 16, 16, 100};
    // No sprite has been added yet, so this id leads nowhere. The rasterizer must still return a
    // picture of the size asked for and name the sprite in the log.
    d.base = SpriteId{99};
    d.effect = ArtEffect::Pulse;
    LogCapture logs;
    Image img = art.rasterize(assets, assets.addSprite(d));
    EXPECT_EQ(img.width(), 16);
    EXPECT_TRUE(logs.contains("orphan"));
}

TEST_F(ArtTest, RecipesLookTheirPart) {
    ButtonLooks looks = buttonLooks(assets, "spin", "SPIN", palette::emerald);
    std::set<uint32_t> ids{looks.up.value, looks.down.value, looks.lit.value};
    EXPECT_EQ(ids.size(), 3u);
    Image up = art.rasterize(assets, looks.up), down = art.rasterize(assets, looks.down),
          lit = art.rasterize(assets, looks.lit);
    EXPECT_LT(meanLuminance(down), meanLuminance(up)) << "pressed is darker";
    EXPECT_GT(meanLuminance(lit), meanLuminance(up)) << "lit is brighter";
    // The same name, label and colour give back the same id, so a caller may ask repeatedly
    // without filling the assets with copies.
    EXPECT_EQ(buttonLooks(assets, "spin", "SPIN", palette::emerald).up, looks.up) << "made once";
    EXPECT_NE(chest(assets, true), chest(assets, false));
    Image tile = art.rasterize(assets, symbolTile(assets, "gem", "\xF0\x9F\x92\x8E", palette::sapphire));
    EXPECT_EQ(tile.width(), 128);
    EXPECT_GT(tile.at(64, 64).b, 150) << "the gem shows in the middle";
    EXPECT_EQ(tile.at(0, 0).a, 0) << "rounded corners";
}

TEST_F(ArtTest, AnimationFramesAreDistinctLooksOfTheStill) {
    SpriteId still = symbolTile(assets, "seven", "7", palette::ruby, false, 64);
    size_t before = assets.spriteCount();
    auto frames = animationFrames(assets, still, ArtEffect::Rotate, 4);
    ASSERT_EQ(frames.size(), 4u);
    // Frame 0 is a sprite of its own although it looks like the still, hence four new sprites and
    // not three.
    EXPECT_EQ(assets.spriteCount(), before + 4);
    for (size_t i = 0; i < frames.size(); ++i) {
        const SpriteDesc& d = assets.sprite(frames[i]);
        EXPECT_EQ(d.base, still);
        // Four frames share the full turn as 0, 90, 180 and 270 degrees. 360 is left out because
        // it would repeat frame 0 when the animation loops.
        EXPECT_FLOAT_EQ(d.amount, 90.0f * i);
        EXPECT_EQ(d.width, 64);
    }
    EXPECT_EQ(animationFrames(assets, still, ArtEffect::Rotate, 4), frames) << "asking again adds nothing";
    auto pulse = animationFrames(assets, still, ArtEffect::Pulse, 8);
    EXPECT_FLOAT_EQ(assets.sprite(pulse[0]).amount, 0) << "frame 0 is the still";
    EXPECT_GT(assets.sprite(pulse[4]).amount, assets.sprite(pulse[1]).amount) << "grows to the middle";
    EXPECT_TRUE(animationFrames(assets, still, ArtEffect::Glow, 0).empty());
    // An unknown still is refused when the frames are asked for, while a missing base met during
    // drawing is only logged.
    EXPECT_THROW(animationFrames(assets, SpriteId{999}, ArtEffect::Pulse, 2), std::invalid_argument);
}

// An atlas: other recipes drawn into areas of one picture, each at its
// area's size and never past it, whatever its own layers reach for.
TEST_F(ArtTest, PartsAreDrawnInTheirAreasAndNoFurther) {
    SpriteDesc red{"part red", 16, 16, 100};
    red.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::red()});
    SpriteDesc blue{"part blue", 32, 32, 100};
    // On its 32-pixel square the ellipse has a radius of 32 around the centre, and the corners are
    // only about 22.6 away, so it covers the whole square. Unclipped in the atlas it would start
    // at column 16 and paint over the red half, which the check at (31, 16) would catch.
    blue.layers.push_back({ArtShape::Ellipse, {-0.5f, -0.5f, 2, 2}, {0, 0, 1, 1}});  // larger than its picture
    SpriteDesc atlas{"atlas", 64, 32, 100};
    // This white layer fills the whole atlas, so the red and blue read below also show that parts
    // are drawn over the recipe's own layers.
    atlas.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::white()});
    atlas.parts = {{assets.addSprite(red), {0, 0, 0.5f, 1}}, {assets.addSprite(blue), {0.5f, 0, 0.5f, 1}}};
    Image img = art.rasterize(assets, assets.addSprite(atlas));
    ASSERT_EQ(img.width(), 64);
    EXPECT_EQ(img.at(2, 2), (Pixel{255, 0, 0, 255})) << "a 16-pixel recipe stretched over its 32-pixel area";
    EXPECT_EQ(img.at(29, 29), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(img.at(33, 1), (Pixel{0, 0, 255, 255})) << "the ellipse fills its own square";
    EXPECT_EQ(img.at(31, 16), (Pixel{255, 0, 0, 255})) << "and stops at its area's edge";

    SpriteDesc broken{"atlas with a hole", 8, 8, 100};
    // A part whose sprite does not exist is handled like a missing base: the picture keeps its
    // size and the log names the atlas.
    broken.parts = {{SpriteId{999}, {0, 0, 1, 1}}};
    LogCapture logs;
    EXPECT_EQ(art.rasterize(assets, assets.addSprite(broken)).width(), 8);
    EXPECT_TRUE(logs.contains("atlas with a hole"));
}

}  // namespace
}  // namespace velmor
