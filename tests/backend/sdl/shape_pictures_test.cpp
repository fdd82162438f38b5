// Shapes that keep still are copied from pictures of their own: the
// frame is the very frame their triangles give, over what moves beneath them,
// wherever they stand (cut by the screen's edge or their clip, they are drawn
// as triangles).
#include "backend/sdl/shape_pictures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "backend/sdl/painter.h"
#include "backend/sdl/software_screen.h"
#include "platform/assets.h"

namespace velmor {
namespace {

constexpr int kW = 320, kH = 240;

// A glow: a fan of triangles from a centre colour out to a rim colour.
DrawCommand disc(Vec2 centre, float radius, Color inner, Color rim, BlendMode blend, int sides) {
    // Vertex 0 is the centre and the rim follows from 1.
    DrawCommand c;
    c.source = DrawSource::Light;
    c.blend = blend;
    c.vertices.push_back({centre, inner, {}});
    for (int k = 0; k < sides; ++k) {
        const float a = 6.2831853f * static_cast<float>(k) / static_cast<float>(sides);
        c.vertices.push_back({{centre.x + radius * std::cos(a), centre.y + radius * std::sin(a)}, rim, {}});
    }
    // The modulo closes the fan: with 24 sides the last triangle is 0, 24, 1.
    for (int k = 0; k < sides; ++k) c.indices.insert(c.indices.end(), {0, 1 + k, 1 + (k + 1) % sides});
    return c;
}

// Two triangles sharing the diagonal from the top left to the bottom right corner.
DrawCommand box(Rect r, Color color) {
    DrawCommand c;
    c.source = DrawSource::Sprite;
    c.vertices = {{{r.x, r.y}, color, {}},
                  {{r.x + r.width, r.y}, color, {}},
                  {{r.x + r.width, r.y + r.height}, color, {}},
                  {{r.x, r.y + r.height}, color, {}}};
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

// The parameter is the viewport's offset within the surface, so copied pictures are also checked
// where screen and surface coordinates differ.
class ShapePicturesIn : public ::testing::TestWithParam<SDL_Point> {};

// Draws the same list on two screens, one using pictures and one drawing triangles only, and
// compares the whole surfaces after each frame without tolerance.
TEST_P(ShapePicturesIn, ShapesThatKeepStillLookAsTheirTrianglesDoOverWhatMoves) {
    // A fixed seed gives the same shapes for both viewports and on each run of one build.
    std::mt19937 random(7);
    auto in = [&](float a, float b) { return std::uniform_real_distribution<float>(a, b)(random); };
    auto colour = [&](float alpha) { return Color{in(0, 1), in(0, 1), in(0, 1), alpha}; };
    // Glows, translucent panels and opaque shapes, over the whole screen and past its edges, some clipped.
    std::vector<DrawCommand> shapes;
    // The remainders mix the cases: every seventh shape is opaque and alpha-blended, every fifth
    // is a hexagon, every fourth has a clip, and two in three of the translucent ones fade to
    // nothing at the rim.
    for (int i = 0; i < 60; ++i) {
        const BlendMode blend = i % 2 ? BlendMode::Add : BlendMode::Alpha;
        const bool opaque = i % 7 == 0;
        DrawCommand d = disc({in(-20, kW + 20), in(-20, kH + 20)}, in(3, 50), colour(opaque ? 1 : in(0.1f, 1)),
                             colour(opaque  ? 1
                                    : i % 3 ? 0.0f
                                            : in(0, 1)),
                             opaque ? BlendMode::Alpha : blend, i % 5 ? 24 : 6);
        if (i % 4 == 0) d.clip = Rect{in(0, kW / 2), in(0, kH / 2), in(20, kW), in(20, kH)};
        shapes.push_back(std::move(d));
    }
    Assets assets;
    SoftwareScreen pictured(kW, kH, GetParam(), 20), whole(kW, kH, GetParam(), 20);
    // Turning layer caching off also turns pictures off, as the last check of this test confirms,
    // so this screen serves as the reference.
    whole.painter.setLayerCaching(false);
    SoftwareScreen::Differences differences;
    // Several frames are needed because a shape must be seen to keep still before its picture
    // pays; both the frames that make pictures and those that reuse them are compared.
    for (int frame = 0; frame < 25; ++frame) {
        RenderList list;
        list.screenWidth = kW;
        list.screenHeight = kH;
        DrawCommand clear;
        clear.kind = DrawKind::Clear;
        clear.color = {0.1f, 0.1f, 0.2f, 1};
        list.commands.push_back(clear);
        // Stripes that change every frame under everything, so nothing goes into the layer.
        for (int s = 0; s < 8; ++s)
            list.commands.push_back(box({0, s * kH / 8.0f, static_cast<float>(kW), kH / 8.0f},
                                        {static_cast<float>((frame * 37 + s * 50) % 255) / 255, 0.5f, 0.3f, 1}));
        // The shapes are identical in each frame and lie over the stripes, so a picture must blend
        // with a background that was different when it was made.
        list.commands.insert(list.commands.end(), shapes.begin(), shapes.end());
        differences.add(pictured.draw(list, assets), whole.draw(list, assets));
    }
    EXPECT_EQ(differences.frames, 0) << "frames; the worst differed in " << differences.worst << " pixels";
    const ShapePictures& pictures = pictured.painter.shapePictures();
    EXPECT_GT(pictures.held(), 15u) << "the shapes whole inside the screen and their clip came from pictures";
    EXPECT_LT(pictures.held(), shapes.size()) << "those cut by an edge did not";
    // Equality means that no picture was dropped and made again over the 25 frames.
    EXPECT_EQ(pictures.made(), pictures.held()) << "each picture was made once";
    EXPECT_EQ(whole.painter.shapePictures().held(), 0u);
}

// The offset (7, 13) fits within the margin of 20, so the viewport stays wholly on the surface.
INSTANTIATE_TEST_SUITE_P(Viewports, ShapePicturesIn, ::testing::Values(SDL_Point{0, 0}, SDL_Point{7, 13}),
                         [](const auto& info) { return info.param.x ? "Offset" : "AtTheCorner"; });

TEST(ShapePictures, OnlyShapesWholeInsideTheScreenAndTheirClipAreTaken) {
    // With 24 sides the rim has vertices at the four extremes, so the fan spans 80 to 120 each
    // way. A pixel more on each side gives a start of 79 and a size of 42.
    const DrawCommand glow = disc({100, 100}, 20, {1, 1, 1, 0.7f}, {1, 1, 1, 0}, BlendMode::Add, 24);
    const std::optional<SDL_Rect> at = ShapePictures::place(glow, kW, kH);
    ASSERT_TRUE(at);
    // Every pixel the triangles may touch, a pixel more each way.
    EXPECT_EQ(at->x, 79);
    EXPECT_EQ(at->y, 79);
    EXPECT_EQ(at->w, 42);
    EXPECT_EQ(at->h, 42);

    const DrawCommand opaque = disc({100, 100}, 20, {1, 1, 1, 1}, {1, 1, 1, 1}, BlendMode::Alpha, 24);
    EXPECT_TRUE(ShapePictures::place(opaque, kW, kH)) << "an outline's picture is clear around it";
    EXPECT_FALSE(ShapePictures::place(box({10, 10, 50, 50}, {1, 1, 1, 0.5f}), kW, kH)) << "a rectangle is filled";
    // The centre at x 5 with radius 20 reaches to -15, past the left edge of the screen.
    EXPECT_FALSE(ShapePictures::place(disc({5, 100}, 20, {1, 1, 1, 0.5f}, {1, 1, 1, 0}, BlendMode::Add, 24), kW, kH));
    DrawCommand clipped = glow;
    clipped.clip = Rect{90, 0, 200, 200};
    // The clip starts at x 90 while the shape's area starts at 79.
    EXPECT_FALSE(ShapePictures::place(clipped, kW, kH)) << "cut by its clip";
    // Exactly the area found above, which shows that touching the clip's edges does not count as
    // being cut.
    clipped.clip = Rect{79, 79, 42, 42};
    EXPECT_TRUE(ShapePictures::place(clipped, kW, kH)) << "a clip around it all cuts nothing";
    DrawCommand textured = glow;
    textured.texture = SpriteId{1};
    EXPECT_FALSE(ShapePictures::place(textured, kW, kH));
}

TEST(ShapePictures, PicturesHeldStayWithinTheirBudgetAndTheRestAreDrawnAsTheyAre) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner scope destroys the pictures before the renderer they were made with.
        ShapePictures pictures(renderer, SDL_PIXELFORMAT_ABGR8888);
        ASSERT_TRUE(pictures.usable());
        // A panel that fades a step every other frame: each step a picture of a megabyte.
        const SDL_Rect where{0, 0, 512, 512};
        // At four bytes a pixel, one picture takes 1,048,576 bytes, so this is the number of whole
        // pictures the budget holds.
        const size_t fit = ShapePictures::kMostBytes / (512 * 512 * 4);
        size_t made = 0;
        // Asks for five more than fit, each under its own key; those five must come back null.
        for (uint64_t step = 0; step < fit + 5; ++step) {
            const DrawCommand panel = disc({256, 256}, 200, {1, 1, 1, 0.5f + 0.001f * static_cast<float>(step)},
                                           {1, 1, 1, 0}, BlendMode::Alpha, 24);
            bool madeNow = false;
            made += pictures.find(panel, 1000 + step, where, true, madeNow) != nullptr;
        }
        EXPECT_EQ(made, fit);
        // As many held as were made: the requests beyond the budget did not push out earlier
        // pictures.
        EXPECT_EQ(pictures.held(), fit);
        bool madeNow = true;
        // An empty command is enough here because a held picture is found by its key, not by the
        // shape. The flag starts as true so that the next check proves it was reset.
        EXPECT_TRUE(pictures.find(DrawCommand{}, 1000, where, true, madeNow)) << "those held are found";
        EXPECT_FALSE(madeNow);
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
}

}  // namespace
}  // namespace velmor
