// What the render list says a frame shows, before any pixel is drawn.
#include "platform/render_list.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/gui.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

// A length mismatch ends only this helper, because ASSERT returns from the function it stands in;
// that keeps the loop from indexing past the shorter vector, while the calling test goes on. The
// tolerance absorbs float rounding in the projection to pixels.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 0.01) << "item " << i;
}

void expectNear(const Rect& a, const Rect& b) {
    EXPECT_NEAR(a.x, b.x, 0.01);
    EXPECT_NEAR(a.y, b.y, 0.01);
    EXPECT_NEAR(a.width, b.width, 0.01);
    EXPECT_NEAR(a.height, b.height, 0.01);
}

class RenderListTest : public testing::EngineTest {
protected:
    RenderListTest() {
        engine().setScreenSize(600, 1024);
        GameObject cam = engine().create("Main Camera");
        cam.setPosition({0, 0, -10});
        // Tests go on using this pointer after adding further cameras, so they rely on a component
        // keeping its address.
        camera = &cam.add<Camera>();
        camera->orthographicSize = 5.12f;
        sprite = engine().assets().addSprite({"cell", 100, 100, 100});
    }

    // Returns the renderer so that a test can change one property of an otherwise visible sprite.
    // An omitted parent leaves the object at the root.
    SpriteRenderer& addSprite(const char* name, Vec3 at, int order = 0, GameObject parent = {}) {
        GameObject o = engine().create(name, parent);
        o.setPosition(at);
        auto& r = o.add<SpriteRenderer>();
        r.sprite = sprite;
        r.sortingOrder = order;
        return r;
    }

    // Screen x of each sprite command's first vertex, in draw order.
    std::vector<float> spriteXs(const RenderList& list) {
        std::vector<float> xs;
        // Clears and texts share the command list, so the source is checked before a vertex is
        // read.
        for (const DrawCommand& c : list.commands)
            if (c.source == DrawSource::Sprite) xs.push_back(c.vertices[0].position.x);
        return xs;
    }

    Camera* camera;
    SpriteId sprite;
};

// Creation order differs from the expected drawing order on purpose: the sprite made first must
// come out last. Each stands at its own x, so a left edge is enough to tell which sprite a command
// belongs to.
TEST_F(RenderListTest, SpritesSortByOrderThenFarToNearThenCreation) {
    addSprite("order 1", {-2, 0, 0}, 1);
    addSprite("near", {-1, 0, -3});
    addSprite("far", {0, 0, 3});
    addSprite("first of a tie", {1, 0, 0});
    addSprite("second of a tie", {2, 0, 0});
    RenderList list = buildRenderList(engine());
    // Left edges at 300 + (x - 0.5) * 100 pixels: far (depth 13), the ties (depth 10) in creation
    // order, near (depth 7), and the higher sorting order last.
    expectNear(spriteXs(list), {250, 350, 450, 150, 50});
    ASSERT_FALSE(list.commands.empty());
    EXPECT_EQ(list.commands.front().kind, DrawKind::Clear);
}

// Each sprite after the first has a single reason to be missing, so a count above one means that
// one of the reasons was ignored.
TEST_F(RenderListTest, HiddenThingsAreLeftOut) {
    addSprite("shown", {0, 0, 0});
    addSprite("disabled", {0, 0, 0}).setEnabled(false);
    addSprite("inactive", {0, 0, 0}).object().setActive(false);
    addSprite("transparent", {0, 0, 0}).color = Color::clear();
    addSprite("no sprite", {0, 0, 0}).sprite = {};
    // The camera stands at z -10, so this is ten units behind it.
    addSprite("behind the camera", {0, 0, -20});
    GameObject parent = engine().create("hidden parent");
    parent.setActive(false);
    // The child itself stays active; it is hidden only through its parent's state.
    addSprite("child of hidden", {0, 0, 0}, 0, parent);
    EXPECT_EQ(buildRenderList(engine()).count(DrawSource::Sprite), 1u);
}

TEST_F(RenderListTest, CamerasDrawByDepthAndOnlyClearingOnesClear) {
    GameObject second = engine().create("Overlay Camera");
    second.setPosition({0, 0, -10});
    auto& overlay = second.add<Camera>();
    overlay.depth = -1;  // drawn first despite being made second
    overlay.background = Color::red();
    // With the main camera not clearing, the single clear has to come from the overlay camera, and
    // its red at index 0 also shows that the lower depth went first.
    camera->clearBackground = false;
    addSprite("cell", {0, 0, 0});
    RenderList list = buildRenderList(engine());
    ASSERT_EQ(list.count(DrawSource::Camera), 1u);
    EXPECT_EQ(list.commands[0].color, Color::red());
    EXPECT_EQ(list.count(DrawSource::Sprite), 2u) << "each camera sees the sprite";
    camera->setEnabled(false);
    EXPECT_EQ(buildRenderList(engine()).count(DrawSource::Sprite), 1u);
}

// Two cameras over one world: each draws only the layers of its mask.
TEST_F(RenderListTest, ACameraDrawsOnlyTheLayersOfItsMask) {
    GameObject second = engine().create("Second Camera");
    second.setPosition({0, 0, -10});
    auto& other = second.add<Camera>();
    // Equal sizes give both cameras the same 100 pixels a unit, so one formula serves for both: x
    // 2 gives a left edge of 450, and x -2 gives 50.
    other.orthographicSize = camera->orthographicSize;
    other.depth = -1;
    other.cullingMask = 1u << 5;
    // The two masks are complements, so an object is seen by exactly one of the cameras.
    camera->cullingMask = ~(1u << 5);
    addSprite("everyday", {-2, 0, 0});
    SpriteRenderer& special = addSprite("special", {2, 0, 0});
    GameObject child = engine().create("child of special", special.object());
    child.add<TextMesh>().text = "5";
    // Must follow the creation of the child, which gets the layer through its parent here. The
    // text is then counted once, from the second camera alone.
    special.object().setLayerRecursively(5);
    EXPECT_EQ(child.layer(), 5);
    RenderList list = buildRenderList(engine());
    // The second camera draws first (depth -1): the special sprite, then the main camera the other.
    expectNear(spriteXs(list), {450, 50});
    EXPECT_EQ(list.count(DrawSource::TextMesh), 1u);
    // The mask has 32 bits, so layers run from 0 to 31 and 32 is the first one refused.
    EXPECT_THROW(child.setLayer(32), std::out_of_range);
}

TEST_F(RenderListTest, NearestClipAreaClipsDescendants) {
    GameObject outer = engine().create("outer");
    outer.add<ClipArea>().size = {4, 4};
    GameObject inner = engine().create("inner", outer);
    inner.add<ClipArea>().size = {2, 1};
    // The sorting orders 0, 1 and 2 fix which entry of the clips belongs to which sprite.
    addSprite("in inner", {0, 0, 0}, 0, inner);
    addSprite("in outer", {0, 0, 0}, 1, outer);
    addSprite("free", {0, 0, 0}, 2);
    RenderList list = buildRenderList(engine());
    std::vector<std::optional<Rect>> clips;
    for (const DrawCommand& c : list.commands)
        if (c.source == DrawSource::Sprite) clips.push_back(c.clip);
    ASSERT_EQ(clips.size(), 3u);
    ASSERT_TRUE(clips[0] && clips[1]);
    // Two by one units become 200 by 100 pixels centred on (300, 512), hence the corner (200,
    // 462). The outer area gives 400 by 400 from (100, 312) in the same way.
    expectNear(*clips[0], {200, 462, 200, 100});
    expectNear(*clips[1], {100, 312, 400, 400});
    EXPECT_FALSE(clips[2]);
}

TEST_F(RenderListTest, UiImageFillsFromTheLeftAndPressedButtonsDarken) {
    GameObject canvas = engine().create("Canvas");
    canvas.add<UiCanvas>();
    GameObject bar = engine().create("Bar", canvas);
    bar.add<UiRect>(Rect{100, 100, 200, 20});
    auto& image = bar.add<UiImage>();
    image.sprite = sprite;
    image.fillAmount = 0.25f;
    GameObject button = engine().create("Button", canvas);
    button.add<UiRect>(Rect{0, 0, 50, 50});
    // Starting from white, a red channel below 0.9 can only come from the pressed state.
    button.add<UiImage>().color = Color::white();
    auto& b = button.add<UiButton>();
    b.pressed = true;
    RenderList list = buildRenderList(engine());
    ASSERT_EQ(list.count(DrawSource::UiImage), 2u);
    // The bar was created before the button, so its image is the last command but one.
    const DrawCommand& fill = list.commands[list.commands.size() - 2];
    float right = 0;
    for (const RenderVertex& v : fill.vertices) right = std::max(right, v.position.x);
    // A quarter of the 200-pixel width is 50, added to the left edge at 100.
    EXPECT_FLOAT_EQ(right, 150);
    EXPECT_FLOAT_EQ(fill.vertices[1].uv.x, 0.25f) << "the picture is cut, not squeezed";
    EXPECT_LT(list.commands.back().vertices[0].color.r, 0.9f);
}

TEST_F(RenderListTest, UiTextScalesWithTheScreen) {
    // Half the fixture's screen each way, so the canvas scale becomes 0.5.
    engine().setScreenSize(300, 512);
    GameObject canvas = engine().create("Canvas");
    canvas.add<UiCanvas>();
    GameObject t = engine().create("Text", canvas);
    t.add<UiRect>(Rect{0, 0, 600, 100});
    t.add<UiText>().text = "<size=40>hi</size>";
    RenderList list = buildRenderList(engine());
    ASSERT_EQ(list.count(DrawSource::UiText), 1u);
    const DrawCommand& c = list.commands.back();
    // The tag's 40 would give 20 at this scale; 14 shows that the command's size is the base size,
    // not the tag's.
    EXPECT_FLOAT_EQ(c.size, 14);
    EXPECT_FLOAT_EQ(c.sizeUnit, 0.5f);
    EXPECT_EQ(c.box, (Rect{0, 0, 300, 50}));
}

TEST_F(RenderListTest, TextMeshSizeFollowsTheCamera) {
    auto& t = engine().create("Label").add<TextMesh>();
    t.text = "7";
    t.characterSize = 0.5f;
    t.fontSize = 32;
    RenderList list = buildRenderList(engine());
    ASSERT_EQ(list.count(DrawSource::TextMesh), 1u);
    const DrawCommand& c = list.commands.back();
    EXPECT_NEAR(c.size, 50, 0.01) << "half a unit at 100 pixels a unit";
    // Pixels for one step of font size: 50 pixels shared over a font size of 32, about 1.56.
    EXPECT_NEAR(c.sizeUnit, 50.0f / 32, 1e-4);
    EXPECT_NEAR(c.box.x, 300, 0.01);
    EXPECT_NEAR(c.box.y, 512, 0.01);
}

TEST_F(RenderListTest, TextMeshTurnsWithItsObjectsChain) {
    GameObject wheel = engine().create("Wheel");
    GameObject label = engine().create("Label", wheel);
    label.setLocalPosition({0, 2, 0});
    label.add<TextMesh>().text = "500";
    // Rebuilds the list on each call, so it sees the angles just set. The label is the only thing
    // drawn after the clear, which makes it the last command.
    auto turn = [&] { return buildRenderList(engine()).commands.back().rotation; };
    EXPECT_FLOAT_EQ(turn(), 0) << "upright";
    wheel.setLocalEulerAngles({0, 0, 30});
    label.setLocalEulerAngles({0, 0, 15});
    EXPECT_NEAR(turn(), -45, 1e-3) << "counter-clockwise in the world is anticlockwise on screen";
    wheel.setLocalEulerAngles({0, 0, -200});
    label.setLocalEulerAngles({});
    // A turn of -200 degrees flips to 200 on screen and is brought back into the half-turn range
    // as -160.
    EXPECT_NEAR(turn(), -160, 1e-3);
    wheel.setLocalEulerAngles({0, 0, 180});
    // Half a turn may come out as 180 or -180, so only the size is compared.
    EXPECT_NEAR(std::fabs(turn()), 180, 1e-3) << "upside down";
}

TEST_F(RenderListTest, GuiCommandsBecomeShapesAndTexts) {
    Gui gui;
    InputState held;
    held.pointerHeld = true;
    // The pointer is measured from the bottom of the screen and the controls from the top: 1024 -
    // 30 falls at y 30, inside the first button. Press and current position agree, so the button
    // counts as held.
    held.pointerPosition = held.pressPosition = {60, 1024 - 30};
    gui.begin(600, 1024, held);
    gui.button({10, 10, 100, 40}, "Hot");
    gui.button({10, 100, 100, 40}, "Cold");
    gui.horizontalSlider({0, 200, 200, 20}, 0.75f, 0, 1);
    gui.label({0, 300, 100, 20}, "");
    gui.end();
    RenderList list;
    list.screenWidth = 600;
    list.screenHeight = 1024;
    appendGui(list, gui);
    std::vector<const DrawCommand*> shapes, texts;
    // These pointers stay valid only while the command list is left unchanged.
    for (const DrawCommand& c : list.commands) (c.kind == DrawKind::Text ? texts : shapes).push_back(&c);
    ASSERT_EQ(shapes.size(), 3u) << "two buttons and a slider; an empty label draws nothing";
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, "Hot");
    EXPECT_EQ(texts[0]->anchor, TextAnchor::MiddleCenter);
    EXPECT_LT(shapes[0]->vertices[0].color.r, shapes[1]->vertices[0].color.r) << "a held button is darker";
    // Only the thumb (12 wide) rises above the track: its top points centre on the thumb.
    float sum = 0;
    int n = 0;
    for (const RenderVertex& v : shapes[2]->vertices)
        if (v.position.y < 205) sum += v.position.x, ++n;
    // Guards the division below when no vertex lies above the track.
    ASSERT_GT(n, 0);
    // The thumb's centre travels over 200 - 12 pixels, starting half a thumb in: 141 + 6 = 147.
    EXPECT_NEAR(sum / n, 0.75f * (200 - 12) + 6, 1.5f) << "the thumb sits at three quarters";
}

TEST_F(RenderListTest, OneCommandPerEmitterAndNoDrawFromTheGameRandom) {
    for (int i = 0; i < 2; ++i) {
        auto& e = engine().create("Sparks").add<ParticleEmitter>();
        e.burst = 10;
        // With no steady rate the burst is the sole source, so each emitter has exactly ten
        // particles.
        e.rate = 0;
        e.play();
    }
    frames(1);
    // A copy taken after the frame has run, so numbers drawn by the emitters do not count;
    // building the list must leave the generator's state as it was.
    Random before = engine().random();
    RenderList list = buildRenderList(engine());
    EXPECT_EQ(list.count(DrawSource::Particles), 2u);
    EXPECT_EQ(list.triangleCount(), 2u * 10 * 8) << "untextured particles are eight-sided discs";
    EXPECT_TRUE(engine().random() == before);
}

}  // namespace
}  // namespace velmor
