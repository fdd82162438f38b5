/*
 * Checks how world positions, screen pixels, rays and colliders agree with one another. The camera
 * tests project points and turn them back, the raycast tests aim rays at boxes, and the pointer
 * test joins the two: a projected position is clicked and must reach the behaviour on the box. The
 * trigger tests move character bodies about and read a log of enter and exit calls. Trigger
 * changes are noticed as frames run, so a frame has to follow a move before the log is read.
 */
#include <gtest/gtest.h>

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/triggers.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

class CameraPhysicsTest : public EngineTest {
protected:
    // An orthographic size of 5 is half the view's height, so 1024 pixels cover 10 units, or 102.4
    // pixels a unit. The aspect makes the view about 5.86 units wide over 600 pixels.
    Camera& makeCamera() {
        GameObject cam = engine().create("SlotCamera");
        cam.setTag("MainCamera");
        cam.setPosition({0, 0, -10});
        auto& c = cam.add<Camera>();
        c.orthographicSize = 5;
        c.aspect = 600.0f / 1024.0f;
        return c;
    }
    // The box is centred on its position: the default size reaches half a unit to each side.
    GameObject box(const char* name, Vec3 at, Vec3 size = {1, 1, 1}) {
        GameObject o = engine().create(name);
        o.setPosition(at);
        o.add<BoxCollider>().size = size;
        return o;
    }
};

TEST_F(CameraPhysicsTest, WorldToScreenAndBackRoundTrip) {
    Camera& cam = makeCamera();
    // The view is 10 units tall over 1024 pixels; its centre is the screen centre.
    Vec3 centre = cam.worldToScreenPoint({0, 0, 0});
    EXPECT_NEAR(centre.x, 300, 1e-3);
    EXPECT_NEAR(centre.y, 512, 1e-3);
    EXPECT_NEAR(centre.z, 10, 1e-4);
    Vec3 top = cam.worldToScreenPoint({0, 5, 0});
    EXPECT_NEAR(top.y, 1024, 1e-3);
    // The z given is the distance from the camera, so 10 in front of z = -10 lands on z = 0. Pixel
    // 450 is 150 right of the centre, about 1.46 units, and 256 is a quarter of the height below
    // it, 2.5 units.
    Vec3 back = cam.screenToWorldPoint({450, 256, 10});
    EXPECT_NEAR(back.x, (450 - 300) / 1024.0f * 10, 1e-4);
    EXPECT_NEAR(back.y, -2.5f, 1e-4);
    EXPECT_NEAR(back.z, 0, 1e-4);
}

TEST_F(CameraPhysicsTest, PerspectiveRayPassesThroughTheProjectedPoint) {
    GameObject o = engine().create("BonusCamera");
    o.setPosition({0, 1, -8});
    auto& cam = o.add<Camera>();
    cam.orthographic = false;
    cam.fieldOfView = 50;
    cam.aspect = 0.5859375f;
    Vec3 target{1.5f, -0.5f, 2};
    Vec3 screen = cam.worldToScreenPoint(target);
    Ray ray = cam.screenPointToRay(screen.xy());
    Vec3 toTarget = normalized(target - ray.origin);
    // Both vectors have length one, so a dot product near 1 means that they point the same way.
    // This checks the two projections against each other without spelling out any pixel.
    EXPECT_NEAR(dot(toTarget, ray.direction), 1.0f, 1e-5);
}

TEST_F(CameraPhysicsTest, RaycastHitsTheNearestColliderWithinTheDistance) {
    // The far box is made first, so an answer that went by creation order would be wrong.
    box("far", {0, 0, 5});
    GameObject nearBox = box("near", {0, 0, 1});
    Ray ray{{0, 0, -10}, {0, 0, 1}};
    auto hit = raycast(engine().world(), ray, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, nearBox);
    // The near box is centred at z = 1 and half a unit deep on each side, so its face is at 0.5,
    // which is 10.5 from the ray's start at -10.
    EXPECT_NEAR(hit->distance, 10.5f, 1e-4);
    EXPECT_FALSE(raycast(engine().world(), ray, 10.0f)) << "the near box starts at 10.5";
    // Two ways to drop out of raycasts are tried in turn: the whole object made inactive here,
    // then the collider alone switched off below.
    nearBox.setActive(false);
    auto next = raycast(engine().world(), ray, 100);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->object.name(), "far");
    next->collider->setEnabled(false);
    EXPECT_FALSE(raycast(engine().world(), ray, 100));
}

TEST_F(CameraPhysicsTest, RaycastRespectsScaleAndMisses) {
    GameObject b = box("button", {2, 0, 0}, {1, 1, 0.2f});
    b.setLocalScale({2, 2, 1});
    // Scaled to 2 x 2: x from 1 to 3.
    EXPECT_TRUE(raycast(engine().world(), {{1.1f, 0.9f, -5}, {0, 0, 1}}, 100));
    // This ray passes at x = 0.9, just left of the scaled edge at 1. The ray before it, at x =
    // 1.1, would miss the unscaled box, which begins at 1.5.
    EXPECT_FALSE(raycast(engine().world(), {{0.9f, 0, -5}, {0, 0, 1}}, 100));
}

TEST_F(CameraPhysicsTest, APointerPressOnAColliderReachesItsBehaviour) {
    struct Pressable : Behavior {
        int downs = 0, ups = 0;
        void onPointerDown() override { ++downs; }
        void onPointerUp() override { ++ups; }
    };
    Camera& cam = makeCamera();
    GameObject b = box("button", {1, -2, 0});
    auto& p = b.add<Pressable>();
    Vec3 screen = cam.worldToScreenPoint(b.position());
    runner().click(screen.xy());
    EXPECT_EQ(p.downs, 1);
    EXPECT_EQ(p.ups, 1);
    // Pixel (5, 5) is near the lower left corner, about (-2.9, -5.0) in the world and well clear
    // of the box, so the count stays at 1.
    runner().click({5, 5});
    EXPECT_EQ(p.downs, 1);
}

// Counts what a trigger box is told, with the other object's name.
struct TriggerLog : Behavior {
    std::vector<std::string> events;
    void onTriggerEnter(GameObject other) override { events.push_back("enter " + other.name()); }
    // On exit the other object may already be destroyed, so its name is asked for only while the
    // handle is live.
    void onTriggerExit(GameObject other) override { events.push_back("exit " + (other ? other.name() : "(gone)")); }
};

TEST_F(CameraPhysicsTest, ACharacterWalkingThroughATriggerEntersAndLeavesItOnce) {
    GameObject gate = box("gate", {0, 0, 0}, {1, 2, 1});
    gate.get<BoxCollider>()->isTrigger = true;
    auto& log = gate.add<TriggerLog>();
    GameObject walker = engine().create("walker");
    auto& body = walker.add<CharacterController>();
    body.radius = 0.25f;
    body.height = 1;
    box("crate", {0, 0, 0});  // a plain collider is no character: it is never named
    walker.setPosition({-3, 0, 0});
    // The walker goes from -3 to 3 in half units. It is inside at -0.5, 0 and 0.5, so three frames
    // in a row find it there and still a single enter is logged.
    for (int step = 0; step <= 12; ++step) {
        walker.setPosition({-3 + step * 0.5f, 0, 0});
        frames(1);
    }
    // Inside while its x is within 0.75 of the gate's centre (half widths 0.5 + 0.25).
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter walker", "exit walker"}));

    // A trigger that is not a trigger, or a switched-off one, notices nothing.
    log.events.clear();
    gate.get<BoxCollider>()->isTrigger = false;
    walker.setPosition({0, 0, 0});
    frames(2);
    EXPECT_TRUE(log.events.empty());
    // Switching the trigger on around a body that already stands inside counts as an entry; no
    // movement is needed.
    gate.get<BoxCollider>()->isTrigger = true;
    frames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter walker"}));
    // A body destroyed inside leaves; the box hears of it with a dead handle.
    engine().destroy(walker);
    frames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter walker", "exit (gone)"}));
}

TEST_F(CameraPhysicsTest, TriggerBoxesFollowTheirObjectsScale) {
    GameObject gate = box("gate", {0, 0, 0});
    gate.get<BoxCollider>()->isTrigger = true;
    gate.setLocalScale({4, 1, 1});  // x from -2 to 2
    auto& log = gate.add<TriggerLog>();
    GameObject walker = engine().create("walker");
    walker.add<CharacterController>().radius = 0.1f;
    // At x = 1.8 the body lies within the scaled half width of 2 but far outside the unscaled 0.5.
    // With half its height being 1, its foot is at 2 here and at 0.4 after the move to y = 1.4,
    // just below the gate's top.
    walker.setPosition({1.8f, 3, 0});  // above it: its height is 2, the gate's top is at 0.5
    frames(1);
    EXPECT_TRUE(log.events.empty());
    walker.setPosition({1.8f, 1.4f, 0});
    frames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"enter walker"}));
}

}  // namespace
}  // namespace velmor
