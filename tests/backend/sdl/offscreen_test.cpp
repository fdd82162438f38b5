// Real pixels from the software renderer: what a player would see.
#include "backend/sdl/offscreen.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/fonts.h"
#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/gui.h"
#include "platform/line_renderer.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

// 300 x 512 screen, camera 5 units up and down: 51.2 pixels per unit, origin at (150, 256).
constexpr int kW = 300, kH = 512;
constexpr float kPpu = kH / 10.0f;

// World y points up and image y points down, so y is subtracted: (1, 1) lands at about (201.2,
// 204.8).
Vec2 toScreen(float x, float y) {
    return {kW / 2.0f + x * kPpu, kH / 2.0f - y * kPpu};
}

// Each colour channel may differ by the tolerance, and alpha is not compared. The default of 12
// still tells the fixture's background from black, as its green is 20 and its blue 40.
bool near(Pixel p, Pixel q, int tolerance = 12) {
    return std::abs(p.r - q.r) <= tolerance && std::abs(p.g - q.g) <= tolerance && std::abs(p.b - q.b) <= tolerance;
}

// Gives every test a scene with one orthographic camera and a renderer of fixed size, so that
// world points map to known pixels through toScreen. Tests add objects, render once or more, and
// probe single pixels or count them in a box.
class OffscreenTest : public testing::EngineTest {
protected:
    // The camera sits at z -10 and looks towards larger z, so an object with a smaller z is
    // nearer. The base fixture is constructed first, which is why engine() can be used here.
    OffscreenTest() : screen(kW, kH) {
        GameObject cam = engine().create("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        auto& camera = cam.add<Camera>();
        camera.orthographicSize = 5;
        camera.background = Color::rgb8(10, 20, 40);
    }

    // The picture has 100 pixels to a unit, so the default size is one world unit, or 51.2 pixels
    // on the screen.
    SpriteId square(const char* name, Color c, int px = 100) {
        SpriteDesc d{name, px, px, 100};
        d.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, c});
        return engine().assets().addSprite(d);
    }

    GameObject sprite(const char* name, SpriteId id, Vec3 at, int order = 0) {
        GameObject o = engine().create(name);
        o.setPosition(at);
        auto& r = o.add<SpriteRenderer>();
        r.sprite = id;
        r.sortingOrder = order;
        return o;
    }

    // The casts drop the fraction, so this reads the pixel that holds the point, without blending
    // its neighbours.
    Pixel at(const Image& img, Vec2 p) { return img.at(static_cast<int>(p.x), static_cast<int>(p.y)); }

    // Must equal the camera's background set in the constructor, or every check for an uncovered
    // pixel fails.
    const Pixel background{10, 20, 40, 255};
    OffscreenRenderer screen;
};

TEST_F(OffscreenTest, SpriteShowsItsColourAtItsCentreAndNothingBeyondItsEdge) {
    sprite("red", square("red", Color::rgb8(230, 30, 30)), {1, 1, 0});
    Image img = screen.render(engine());
    EXPECT_TRUE(near(at(img, toScreen(1, 1)), {230, 30, 30, 255}));
    // The square spans 0.5 to 1.5 on both axes, so this point is 0.05 units, about 2.5 pixels,
    // inside its lower right corner.
    EXPECT_TRUE(near(at(img, toScreen(1.45f, 0.55f)), {230, 30, 30, 255})) << "inside the corner";
    EXPECT_TRUE(near(at(img, toScreen(1.6f, 1)), background)) << "a 1-unit sprite ends half a unit out";
    EXPECT_TRUE(near(at(img, toScreen(-1, -1)), background));
}

TEST_F(OffscreenTest, SpriteTintAndRotationApply) {
    GameObject o = sprite("white", square("white", Color::white()), {0, 0, 0});
    // The tint multiplies the picture's colour, so a white picture shows the tint itself.
    o.get<SpriteRenderer>()->color = Color(0, 0, 1, 1);
    o.setLocalEulerAngles({0, 0, 45});
    Image img = screen.render(engine());
    EXPECT_TRUE(near(at(img, toScreen(0, 0)), {0, 0, 255, 255}));
    // A diamond now: its tips reach sqrt(0.5) units along the axes, its old corners are gone.
    EXPECT_TRUE(near(at(img, toScreen(0.65f, 0)), {0, 0, 255, 255}));
    // The diamond holds points whose |x| + |y| is at most about 0.707. Here the sum is 0.9, yet
    // the point would be inside the square before its turn, which ends at 0.5.
    EXPECT_TRUE(near(at(img, toScreen(0.45f, 0.45f)), background));
}

TEST_F(OffscreenTest, HigherSortingOrderDrawsOnTopThenNearerDepth) {
    SpriteId red = square("red", Color::red()), green = square("green", Color::green()),
             blue = square("blue", {0, 0, 1, 1});
    // The camera is 15 units from this sprite and 5 from the next, so depth alone would hide it.
    // It is also created first, so drawing in order of creation would hide it too.
    sprite("top", red, {0, 0, 5}, 2);  // far away, but a higher order
    sprite("below", green, {0, 0, -5}, 1);
    // Again the sprite expected on top is created first. With equal orders the distances decide, 9
    // units against 13.
    sprite("near", blue, {2, 0, -1}, 0);
    sprite("far", red, {2, 0, 3}, 0);
    Image img = screen.render(engine());
    EXPECT_TRUE(near(at(img, toScreen(0, 0)), {255, 0, 0, 255}));
    EXPECT_TRUE(near(at(img, toScreen(2, 0)), {0, 0, 255, 255})) << "same order: the nearer one covers";
}

TEST_F(OffscreenTest, ClipAreaCutsDescendantsOnly) {
    GameObject window = engine().create("Window");
    // The window reaches one unit each way from its centre, while the sprite below is 4 units wide
    // and reaches two. The probe at 0.9 is therefore kept and the one at 1.5 is cut.
    window.add<ClipArea>().size = {2, 2};
    SpriteDesc wide{"wide", 400, 100, 100};
    wide.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::green()});
    SpriteId id = engine().assets().addSprite(wide);
    GameObject inside = sprite("reel cell", id, {0, 0, 0});
    inside.setParent(window);
    // Has no parent, so the same picture shows its full width at the same x of 1.5.
    sprite("free", id, {0, 3, 0});
    Image img = screen.render(engine());
    EXPECT_TRUE(near(at(img, toScreen(0.9f, 0)), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, toScreen(1.5f, 0)), background)) << "outside the 2x2 window";
    EXPECT_TRUE(near(at(img, toScreen(1.5f, 3)), {0, 255, 0, 255})) << "not below the clip area";
}

TEST_F(OffscreenTest, TextIsDrawnWhereItIsPlaced) {
    GameObject label = engine().create("Label");
    label.setPosition({0, -2, 0});
    auto& t = label.add<TextMesh>();
    t.text = "VELMOR";
    t.characterSize = 0.8f;
    t.color = Color::white();
    Image img = screen.render(engine());
    Vec2 c = toScreen(0, -2);
    // Counts bright pixels in a box of about 200 by 50 around the anchor. The dark background
    // cannot pass, as its red is 10 and its green 20.
    int lit = 0;
    for (int y = static_cast<int>(c.y) - 25; y < c.y + 25; ++y)
        for (int x = static_cast<int>(c.x) - 100; x < c.x + 100; ++x)
            if (img.at(x, y).r > 200 && img.at(x, y).g > 200) ++lit;
    EXPECT_GT(lit, 150) << "letters around the anchor";
    // The label is centred near row 358, so the top 150 rows must hold no bright pixel.
    int stray = 0;
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < kW; ++x)
            if (img.at(x, y).r > 200) ++stray;
    EXPECT_EQ(stray, 0) << "nothing far above it";
}

// A label on a turned object reads along it: a word turned a quarter
// counter-clockwise stands up in a column where it lay in a row.
TEST_F(OffscreenTest, TextTurnsWithItsObject) {
    GameObject label = engine().create("Label");
    auto& t = label.add<TextMesh>();
    t.text = "VELMOR";
    t.characterSize = 0.8f;
    t.color = Color::white();
    // Counts bright pixels in a box that reaches halfW and halfH each way from c. Red alone is
    // enough to tell white letters from the background.
    auto litIn = [](const Image& img, Vec2 c, int halfW, int halfH) {
        int n = 0;
        for (int y = static_cast<int>(c.y) - halfH; y < c.y + halfH; ++y)
            for (int x = static_cast<int>(c.x) - halfW; x < c.x + halfW; ++x) n += img.at(x, y).r > 200;
        return n;
    };
    // The turn is about the anchor, which stays at the middle of the screen, so the same boxes
    // serve both pictures.
    const Vec2 c = toScreen(0, 0);
    const Image flat = screen.render(engine());
    label.setLocalEulerAngles({0, 0, 90});
    const Image turned = screen.render(engine());
    // Rows beside the anchor (left and right of it) and columns above and below it.
    const int flatRow = litIn(flat, {c.x - 60, c.y}, 30, 20) + litIn(flat, {c.x + 60, c.y}, 30, 20);
    // The boxes cover 30 to 90 pixels from the anchor and leave out the middle, where letters may
    // show in either pose. Only the direction of the word decides which pair is lit.
    const int flatColumn = litIn(flat, {c.x, c.y - 60}, 20, 30) + litIn(flat, {c.x, c.y + 60}, 20, 30);
    const int turnedRow = litIn(turned, {c.x - 60, c.y}, 30, 20) + litIn(turned, {c.x + 60, c.y}, 30, 20);
    const int turnedColumn = litIn(turned, {c.x, c.y - 60}, 20, 30) + litIn(turned, {c.x, c.y + 60}, 20, 30);
    EXPECT_GT(flatRow, 150);
    EXPECT_EQ(flatColumn, 0);
    EXPECT_GT(turnedColumn, 150);
    EXPECT_EQ(turnedRow, 0);
}

TEST_F(OffscreenTest, ColourMarkupColoursItsRun) {
    GameObject label = engine().create("Label");
    auto& t = label.add<TextMesh>();
    t.text = "<color=red>WWWW</color>";
    t.characterSize = 1;
    Image img = screen.render(engine());
    int red = 0, white = 0;
    for (const Pixel& p : img.pixels()) {
        // White fails this test because its green is high, so a pixel is never counted as both red
        // and white.
        if (p.r > 200 && p.g < 60) ++red;
        if (p.r > 200 && p.g > 200 && p.b > 200) ++white;
    }
    EXPECT_GT(red, 200);
    EXPECT_EQ(white, 0);
}

TEST_F(OffscreenTest, LineCoversItsPathBetweenItsEnds) {
    auto& line = engine().create("Line").add<LineRenderer>();
    line.points = {{-2, -3, 0}, {2, -3, 0}};
    line.setWidth(0.2f, 0.2f);
    line.startColor = line.endColor = Color::green();
    Image img = screen.render(engine());
    for (float x : {-1.9f, -1.0f, 0.0f, 1.0f, 1.9f})
        EXPECT_TRUE(near(at(img, toScreen(x, -3)), {0, 255, 0, 255})) << "x = " << x;
    // Half the width is 0.1 units, about 5 pixels. This point is 3 pixels from the middle of the
    // line, and the next one is 8 pixels away, clear of any softened edge.
    EXPECT_TRUE(near(at(img, toScreen(0, -3.06f)), {0, 255, 0, 255}));
    EXPECT_TRUE(near(at(img, toScreen(0, -3.16f)), background)) << "0.2 wide: 0.1 each side";
    EXPECT_TRUE(near(at(img, toScreen(2.2f, -3)), background)) << "past the end";
}

TEST_F(OffscreenTest, BentLineKeepsItsCornerCovered) {
    auto& line = engine().create("Line").add<LineRenderer>();
    line.points = {{-2, 0, 0}, {0, 2, 0}, {2, 0, 0}};
    line.setWidth(0.3f, 0.3f);
    line.startColor = line.endColor = Color::yellow();
    Image img = screen.render(engine());
    // The two segments meet here at a right angle, where separate strips could leave a notch. The
    // next probe is halfway along the first segment.
    EXPECT_GT(at(img, toScreen(0, 2)).r, 200);
    EXPECT_GT(at(img, toScreen(-1, 1)).r, 200);
    // Below the corner, about 0.7 units from either segment and far beyond the half width of 0.15,
    // so the bend must not be filled in.
    EXPECT_TRUE(near(at(img, toScreen(0, 1)), background));
}

TEST_F(OffscreenTest, EmojiGlyphIsDrawnInColour) {
    // Declared before the rasterizer, which is given its address, so that it is destroyed after
    // it.
    FontLibrary fonts;
    ASSERT_TRUE(fonts.hasEmoji()) << "the colour emoji font is a dependency";
    ArtRasterizer art(&fonts);
    SpriteDesc cherry{"cherry", 96, 96, 100};
    ArtLayer glyph;
    glyph.shape = ArtShape::Glyph;
    glyph.font = ArtFont::Emoji;
    glyph.text = "\xF0\x9F\x8D\x92";  // cherries
    cherry.layers.push_back(glyph);
    Image img = art.rasterize(cherry);
    // Counts mostly opaque pixels whose strongest and weakest channels differ by more than 80. A
    // grey has equal channels and never counts, and the count must pass 1152, an eighth of the
    // picture.
    int coloured = 0;
    for (const Pixel& p : img.pixels())
        if (p.a > 128 && std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b}) > 80) ++coloured;
    EXPECT_GT(coloured, 96 * 96 / 8) << "red and green, not a blank or a grey box";
}

TEST_F(OffscreenTest, EmojiInTextKeepsItsColoursNextToTintedLetters) {
    auto& t = engine().create("Label").add<TextMesh>();
    t.text = "\xF0\x9F\x92\x8E";  // gem
    t.characterSize = 1.5f;
    t.color = Color::red();
    Image img = screen.render(engine());
    // Multiplying by the red text colour would take blue down to 0, so a tinted gem could not
    // reach 180. The background's blue of 40 does not count either.
    int blueish = 0;
    for (const Pixel& p : img.pixels())
        if (p.b > 180 && p.r < 160) ++blueish;
    EXPECT_GT(blueish, 300) << "the gem stays blue under a red text colour";
}

TEST_F(OffscreenTest, UiPanelAndGuiButtonAreDrawnScaledToTheScreen) {
    GameObject canvas = engine().create("Canvas");
    canvas.add<UiCanvas>();
    GameObject panel = engine().create("Panel", canvas);
    panel.add<UiRect>(Rect{100, 100, 200, 100});  // reference pixels; half size on a 300-wide screen
    panel.add<UiImage>().color = {0, 0, 1, 1};
    Gui gui;
    // GUI rectangles are in screen pixels from the top left, so this square stays at 200 to 240
    // across and 400 to 440 down. The panel's numbers are halved instead, to 50 to 150 across and
    // 50 to 100 down.
    gui.begin(kW, kH, {});
    gui.drawTexture({200, 400, 40, 40}, square("tex", Color::rgb8(250, 200, 0)));
    gui.end();
    Image img = screen.render(engine(), gui);
    EXPECT_TRUE(near(img.at(100, 75), {0, 0, 255, 255}));
    EXPECT_TRUE(near(img.at(160, 75), background)) << "the panel ends at x 150";
    EXPECT_TRUE(near(img.at(220, 420), {250, 200, 0, 255}));
}

TEST_F(OffscreenTest, GuiGroupClipsItsContent) {
    Gui gui;
    gui.begin(kW, kH, {});
    // Drawing inside a group is measured from its corner, so the texture at (0, 0) starts at (50,
    // 50). Uncut it would reach 150, but the group ends at 80, so 60 is white and 90 is
    // background.
    gui.beginGroup({50, 50, 30, 30});
    gui.drawTexture({0, 0, 100, 100}, square("tex", Color::white()));
    gui.endGroup();
    gui.end();
    Image img = screen.render(engine(), gui);
    EXPECT_TRUE(near(img.at(60, 60), {255, 255, 255, 255}));
    EXPECT_TRUE(near(img.at(90, 60), background));
}

TEST_F(OffscreenTest, MeshShowsFrontFacesWithVertexColoursAndCullsBackFaces) {
    auto addQuad = [&](const char* name, float x, bool clockwise) {
        GameObject o = engine().create(name);
        o.setPosition({x, 0, 0});
        auto& f = o.add<MeshFilter>();
        // Corners run top left, top right, bottom right, bottom left, and the colours follow them,
        // red above and green below.
        f.mesh.vertices = {{-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, -0.5f, 0}};
        f.mesh.colors = {Color::red(), Color::red(), Color::green(), Color::green()};
        f.mesh.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        // The same two triangles either way: 0, 1, 2 runs clockwise as the camera sees it and is
        // the front, while 0, 2, 1 runs the other way and is culled.
        if (clockwise)
            f.mesh.submeshes = {{0, 1, 2, 0, 2, 3}};
        else
            f.mesh.submeshes = {{0, 2, 1, 0, 3, 2}};
        o.add<MeshRenderer>();
    };
    addQuad("front", -1, true);
    addQuad("back", 1, false);
    Image img = screen.render(engine());
    // At 0.4 up, a tenth of the height below the top edge, the blend is about nine tenths red,
    // near 230. The limit of 180 leaves room for rounding.
    Pixel top = at(img, toScreen(-1, 0.4f)), bottom = at(img, toScreen(-1, -0.4f));
    EXPECT_GT(top.r, 180);
    EXPECT_GT(bottom.g, 180);
    EXPECT_TRUE(near(at(img, toScreen(1, 0)), background)) << "seen from behind";
}

TEST_F(OffscreenTest, PerspectiveCameraShrinksFartherSprites) {
    Camera* cam = engine().mainCamera();
    cam->orthographic = false;
    cam->fieldOfView = 60;
    SpriteId id = square("white", Color::white());
    sprite("near", id, {-1, 0, 0});
    // With the camera at z -10 the sprites are 10 and 20 units away.
    sprite("far", id, {1, 0, 10});
    Image img = screen.render(engine());
    auto widthAt = [&](int y, int x0, int x1) {
        int n = 0;
        for (int x = x0; x < x1; ++x)
            if (img.at(x, y).r > 200) ++n;
        return n;
    };
    // Both sprites are centred on the middle row, one on each side of the screen, so each half of
    // that row measures one of them.
    int nearWidth = widthAt(kH / 2, 0, kW / 2), farWidth = widthAt(kH / 2, kW / 2, kW);
    EXPECT_GT(farWidth, 5);
    EXPECT_NEAR(static_cast<float>(farWidth) / nearWidth, 0.5f, 0.08f) << "twice as far, half as wide";
}

TEST_F(OffscreenTest, ParticlesAreDrawnAroundTheirEmitter) {
    GameObject o = engine().create("Sparks");
    o.setPosition({0, 2, 0});
    auto& e = o.add<ParticleEmitter>();
    e.burst = 30;
    e.rate = 0;
    // Equal limits and no gravity leave only the direction of each particle to vary, and the low
    // speed keeps them near the emitter.
    e.speedMin = e.speedMax = 0.5f;
    e.gravity = {};
    e.startSize = e.endSize = 0.3f;
    e.startColor = e.endColor = Color::yellow();
    e.play();
    // One engine frame runs between starting the emitter and drawing, so the particles are still
    // inside the 60 by 60 box counted below.
    frames(1);
    Image img = screen.render(engine());
    Vec2 c = toScreen(0, 2);
    EXPECT_GT(img.countOpaque(0, 0, kW, kH), 0);
    int lit = 0;
    for (int y = static_cast<int>(c.y) - 30; y < c.y + 30; ++y)
        for (int x = static_cast<int>(c.x) - 30; x < c.x + 30; ++x)
            if (img.at(x, y).r > 200 && img.at(x, y).g > 200) ++lit;
    EXPECT_GT(lit, 100);
}

TEST_F(OffscreenTest, ScreenshotFileHoldsTheFrame) {
    sprite("red", square("red", Color::red()), {0, 0, 0});
    Image img = screen.render(engine());
    std::string path = ::testing::TempDir() + "velmor_offscreen_shot.png";
    ASSERT_TRUE(img.savePng(path));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char magic[8] = {};
    EXPECT_EQ(std::fread(magic, 1, 8, f), 8u);
    std::fclose(f);
    // A PNG file starts with a fixed eight-byte signature whose second to fourth bytes spell PNG.
    EXPECT_EQ(magic[1], 'P');
    EXPECT_EQ(magic[2], 'N');
    EXPECT_FALSE(Image{}.savePng(path)) << "an empty picture is refused";
    // Set VELMOR_SHOT_DIR to a directory to keep a copy of the frame for viewing. The test does
    // not depend on it.
    if (const char* dir = std::getenv("VELMOR_SHOT_DIR")) img.savePng(std::string(dir) + "/offscreen.png");
}

// A card's face: a middle quad and four strips around it, sharing edges
// whose corners lie off the pixel grid. SDL's software triangles would
// leave lines of background along those edges.
TEST_F(OffscreenTest, MeshTrianglesSharingAnEdgeLeaveNoCrack) {
    // The inverse of toScreen, from pixels to world units, so that the corners can be chosen by
    // where they fall on the pixel grid.
    auto wx = [](float px) { return (px - kW / 2.0f) / kPpu; };
    auto wy = [](float py) { return (kH / 2.0f - py) / kPpu; };
    int holes = 0;
    // Each pass moves the corners by up to 0.13 pixels, and some by less, so the shared edges
    // cross the grid at eight different offsets.
    for (int k = 0; k < 8; ++k) {
        // Clears the last pass's face and the fixture's camera, so each pass sets up a camera of
        // its own.
        engine().world().destroyScene();
        GameObject cam = engine().create("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        cam.add<Camera>().orthographicSize = 5;
        const float f = 0.13f * k;
        // Grid lines from left to right, and y from top to bottom: outer edge, inner edge, inner
        // edge, outer edge. The quads below name their sides by index into these.
        const float x[4] = {30.3f + f, 52.1f + 0.7f * f, 181.6f + f, 203.2f + 0.4f * f};
        const float y[4] = {40.6f + f, 61.2f + 0.5f * f, 250.4f + f, 271.9f + 0.3f * f};
        auto& m = engine().create("face").add<MeshFilter>().mesh;
        auto quad = [&](int x0, int x1, int y0, int y1) {
            // Each quad adds four vertices of its own, so its indices start at the count so far:
            // the second quad uses 4, 5, 6 and 4, 6, 7. Neighbours share an edge by equal
            // positions, not by shared vertices.
            const uint32_t base = static_cast<uint32_t>(m.vertices.size());
            m.vertices.insert(
                m.vertices.end(),
                {{wx(x[x0]), wy(y[y0])}, {wx(x[x1]), wy(y[y0])}, {wx(x[x1]), wy(y[y1])}, {wx(x[x0]), wy(y[y1])}});
            if (m.submeshes.empty()) m.submeshes.emplace_back();
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) m.submeshes[0].push_back(base + i);
        };
        // The middle, then the strips above, right, below and left. The four outer corners stay
        // empty, so the face is a cross.
        quad(1, 2, 1, 2);
        quad(1, 2, 0, 1);
        quad(2, 3, 1, 2);
        quad(1, 2, 2, 3);
        quad(0, 1, 1, 2);
        m.vertices.shrink_to_fit();
        // The scene was rebuilt in this pass, so the only mesh filter found is the face's.
        engine().world().findComponent<MeshFilter>()->object().add<MeshRenderer>();
        Image img = screen.render(engine());
        // Scans the cross's horizontal bar, left strip to right strip, a little inside its outline
        // so that partly covered rim pixels do not count. In the first pass that is columns 32 to
        // 201 and rows 63 to 248.
        for (int py = static_cast<int>(y[1]) + 2; py < static_cast<int>(y[2]) - 1; ++py)
            for (int px = static_cast<int>(x[0]) + 2; px < static_cast<int>(x[3]) - 1; ++px)
                holes += near(img.at(px, py), {0, 0, 0, 255});
        // Scans the vertical bar in the same way. The middle is looked at twice, which does no
        // harm as the count must be zero.
        for (int py = static_cast<int>(y[0]) + 2; py < static_cast<int>(y[3]) - 1; ++py)
            for (int px = static_cast<int>(x[1]) + 2; px < static_cast<int>(x[2]) - 1; ++px)
                holes += near(img.at(px, py), {0, 0, 0, 255});
    }
    EXPECT_EQ(holes, 0);
}

// Fine dots drawn at an eighth and a quarter of their size: each pixel
// stands for many texels, so it shows their average (a dark grey), not
// whichever texel it happens to hit (black, or a white dot).
TEST_F(OffscreenTest, AMeshDrawnSmallSamplesAShrunkCopyOfItsTexture) {
    SpriteDesc dots{"dots", 128, 128, 100};
    dots.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::black()});
    // A white dot of one texel every four texels each way, so one texel in sixteen is white and
    // the average is 255 / 16, about 15.
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            dots.layers.push_back({ArtShape::Fill, {i / 32.0f, j / 32.0f, 1 / 128.0f, 1 / 128.0f}, Color::white()});
    const SpriteId texture = engine().assets().addSprite(dots);
    // At 16 pixels across, a pixel covers 8 by 8 texels with four dots, and at 32 it covers 4 by 4
    // with one. Both give the same average.
    for (float pixels : {16.0f, 32.0f}) {
        engine().world().destroyScene();
        GameObject cam = engine().create("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        cam.add<Camera>().orthographicSize = 5;
        GameObject o = engine().create("small");
        auto& f = o.add<MeshFilter>();
        // Half the wanted size in world units: 16 pixels give 8 / 51.2, about 0.156.
        const float half = pixels / 2 / kPpu;
        f.mesh.vertices = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
        // v is 1 at the top corners and 0 at the bottom ones, so it runs upwards, against the
        // image's rows.
        f.mesh.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        f.mesh.submeshes = {{0, 1, 2, 0, 2, 3}};
        o.add<MeshRenderer>().materials = {Material{texture}};
        Image img = screen.render(engine());
        const Vec2 c = toScreen(0, 0);
        // Checks the 10 by 10 pixels in the middle, inside even the smaller quad, which reaches 8
        // pixels from its centre. The tolerance of 10 accepts about 5 to 25, so a plain black
        // texel fails as surely as a white one.
        for (int y = static_cast<int>(c.y) - 5; y < static_cast<int>(c.y) + 5; ++y)
            for (int x = static_cast<int>(c.x) - 5; x < static_cast<int>(c.x) + 5; ++x)
                EXPECT_NEAR(img.at(x, y).r, 255 / 16, 10) << pixels << " pixels across, at " << x << "," << y;
    }
}

}  // namespace
}  // namespace velmor
