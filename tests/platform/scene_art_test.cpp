// Learning a scene's art without building it, and the queue of sprites to
// have pictures of ahead.
#include "platform/scene_art.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

// SetUp sets this back to 0, since a global would otherwise carry counts from one test into the
// next.
int gAlive = 0;  // entry points of Lively that ran

// All three entry points add to the same counter, so a 0 proves that none of them ran.
class Lively : public Behavior {
public:
    void onCreate() override { ++gAlive; }
    void onStart() override { ++gAlive; }
    void onDestroy() override { ++gAlive; }
};

// The name identifies the sprite: adding a name that is already known gives the existing id, as
// the rebuilt scene below shows by leaving the sprite count unchanged.
SpriteId tile(Assets& assets, const std::string& name) {
    SpriteDesc d{name, 32, 32, 100};
    d.layers.push_back({});
    return assets.addSprite(d);
}

// A scene whose look depends on a stored choice, with a derived look and a behaviour.
void buildRoom(Engine& e) {
    const std::string colour = e.prefs().getString("Colour", "red");
    SpriteId still = tile(e.assets(), "room:" + colour);
    SpriteDesc glow{"room:" + colour + "@glow", 32, 32, 100};
    // The base is the id of a sprite added before, so the plain tile has to be made before the
    // glowing one.
    glow.base = still;
    glow.effect = ArtEffect::Glow;
    SpriteId lit = e.assets().addSprite(glow);
    GameObject o = e.create("Lamp");
    o.add<SpriteRenderer>().sprite = lit;
    o.add<Lively>();
}

class SceneArt : public EngineTest {
protected:
    void SetUp() override {
        gAlive = 0;
        // This sprite exists before any scene is looked at, so a result that listed everything in
        // the assets would be caught.
        tile(engine().assets(), "already here");
        engine().registerScene("Room", buildRoom);
    }
};

TEST_F(SceneArt, TheSpritesOfAScenesBuilderAreLearntAndNothingComesAlive) {
    engine().prefs().setString("Colour", "blue");
    const size_t objects = engine().world().objectCount();
    std::vector<SpriteId> art = sceneSprites(engine(), "Room");
    // Two sprites, in the order they were added: the tile and then its glow. Only the glow is put
    // on an object, so sprites are learnt from what the builder adds, not from what it draws.
    ASSERT_EQ(art.size(), 2u);
    const Assets& a = engine().assets();
    EXPECT_EQ(a.sprite(art[0]).name, "room:blue") << "the builder chose by the same store";
    EXPECT_EQ(a.sprite(art[1]).base, art[0]) << "a derived look keeps its base, here";
    EXPECT_EQ(gAlive, 0) << "no entry point ran";
    EXPECT_EQ(engine().world().objectCount(), objects) << "and no object of it is here";

    // The real build finds those very sprites.
    const size_t sprites = a.spriteCount();
    ASSERT_TRUE(engine().loadSceneNow("Room"));
    EXPECT_EQ(a.spriteCount(), sprites);
    EXPECT_EQ(engine().find("Lamp").get<SpriteRenderer>()->sprite, art[1]);
    // Only onCreate has run by now; onStart would have made it 2.
    EXPECT_EQ(gAlive, 1) << "the real one is created";
}

TEST_F(SceneArt, UnknownNamesGiveNothingAndAFailingBuilderWhatItMade) {
    EXPECT_TRUE(sceneSprites(engine(), "Nowhere").empty());
    EXPECT_TRUE(templateSprites(engine(), "Nothing").empty());
    engine().registerScene("Broken", [](Engine& e) {
        tile(e.assets(), "first");
        // The builder fails after adding one sprite. That sprite is still returned, and the
        // exception is logged instead of reaching the caller.
        throw std::runtime_error("out of paint");
    });
    LogCapture log;
    std::vector<SpriteId> art = sceneSprites(engine(), "Broken");
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(engine().assets().sprite(art[0]).name, "first");
    EXPECT_TRUE(log.contains("out of paint"));
}

TEST_F(SceneArt, ATemplatesArtIsLearntTheSameWay) {
    engine().registerTemplate("Hat", [](Engine& e, GameObject root) {
        root.add<SpriteRenderer>().sprite = tile(e.assets(), "hat");
        root.add<Lively>();
    });
    std::vector<SpriteId> art = templateSprites(engine(), "Hat");
    ASSERT_EQ(art.size(), 1u);
    EXPECT_EQ(engine().assets().sprite(art[0]).name, "hat");
    EXPECT_EQ(gAlive, 0);
    // This is the name an instance of the template would carry, so finding nothing shows that no
    // copy stayed in the world.
    EXPECT_FALSE(engine().find("Hat(Clone)"));
}

TEST_F(SceneArt, TheSizesTheSceneDrawsItsSpritesAtAreLearntHiddenOnesAndUndrawnLooksToo) {
    // The sizes below rest on this height: 400 pixels over a view of twice 2 units give 100 pixels
    // a unit. A 32 pixel tile at 100 a unit is 0.32 units wide and is drawn 32 pixels wide, or 64
    // at scale 2.
    engine().setScreenSize(200, 400);
    engine().registerScene("Hall", [](Engine& e) {
        GameObject cam = e.create("Main Camera");
        cam.setPosition({0, 0, -10});
        cam.add<Camera>().orthographicSize = 2;  // 100 pixels a unit on this screen
        GameObject shown = e.create("Shown");
        shown.add<SpriteRenderer>().sprite = tile(e.assets(), "hall:shown");  // 32 px at 100 a unit
        shown.setLocalScale({2, 2, 1});
        GameObject panel = e.create("Panel");  // hidden until later: drawn all the same
        panel.add<SpriteRenderer>().sprite = tile(e.assets(), "hall:panel");
        panel.setActive(false);
        // Held by the logic, never by an object: a pressed look of the first one's shape.
        tile(e.assets(), "hall:pressed");
    });
    std::vector<SpriteId> art = sceneSprites(engine(), "Hall");
    ASSERT_EQ(art.size(), 3u);
    const SpritePrefetch& p = engine().spritePrefetch();
    // A missing size becomes zero, so it fails the comparisons below instead of reading an empty
    // optional.
    auto size = [&](SpriteId id) { return p.expectedSize(id).value_or(Vec2{}); };
    EXPECT_NEAR(size(art[0]).x, 64, 0.5f) << "twice its size";
    EXPECT_NEAR(size(art[0]).y, 64, 0.5f);
    EXPECT_NEAR(size(art[1]).x, 32, 0.5f) << "drawn as it stands, hidden or not";
    // The pressed look shares its 32 x 32 shape with sprites drawn at 64 and 32, and takes the
    // larger.
    EXPECT_NEAR(size(art[2]).x, 64, 0.5f) << "never drawn: as large as the largest of its shape";
    EXPECT_FALSE(p.expectedSize(engine().assets().findSprite("already here")).has_value());
}

TEST(SpritePrefetch, ExpectedSizesKeepTheLargerOfEachSide) {
    SpritePrefetch q;
    const SpriteId a{2};
    q.expectSize(a, {40, 10});
    q.expectSize(a, {20, 30});
    // One side of zero discards the whole size; otherwise the height kept would be 90. From the
    // other two, 40 x 10 and 20 x 30, each side keeps its larger value, which gives 40 x 30.
    q.expectSize(a, {0, 90});  // nothing drawn: ignored
    ASSERT_TRUE(q.expectedSize(a).has_value());
    EXPECT_EQ(*q.expectedSize(a), (Vec2{40, 30}));
    EXPECT_FALSE(q.expectedSize(SpriteId{3}).has_value());
    // Clearing forgets the expected sizes as well as the queue.
    q.clear();
    EXPECT_FALSE(q.expectedSize(a).has_value());
}

TEST(SpritePrefetch, QueuesInOrderOnceEachAndLeavesOutNone) {
    SpritePrefetch q;
    const SpriteId a{3}, b{1}, none{};
    const SpriteId first[] = {a, b, a, none};
    // Four entries leave two waiting: the second a is a duplicate and the empty id is skipped.
    q.request(first);
    EXPECT_EQ(q.waiting(), 2u);
    EXPECT_EQ(q.front(), a);
    q.pop();
    const SpriteId again[] = {a, b};
    // Popping a sprite makes it possible to ask for it again. It joins at the back, so the order
    // is now b, a.
    q.request(again);  // a is no longer queued; b still is
    EXPECT_EQ(q.waiting(), 2u);
    EXPECT_EQ(q.front(), b);
    q.pop();
    EXPECT_EQ(q.front(), a);
    q.clear();
    EXPECT_TRUE(q.empty());
    // An empty queue answers with the empty id, so a caller may look at the front without asking
    // first.
    EXPECT_EQ(q.front(), none);
    q.pop();  // nothing to take: no harm
}

}  // namespace
}  // namespace velmor
