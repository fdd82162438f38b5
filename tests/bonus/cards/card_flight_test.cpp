// A dealt card's flight: an arc towards the camera, its back shown for the
// first quarter, face up and exactly on its place at the end.
#include <gtest/gtest.h>

#include <cmath>

#include "cards_fixture.h"
#include "platform/mesh.h"

namespace velmor::testing {
namespace {

class CardFlightTest : public CardsTest {
protected:
    void SetUp() override {
        addEverything(X);
        frames(3);  // the flight starts at a time that is not zero
        o = engine().create("Card", holder);
        c = &o.add<Card>();
        c->Definition = card("9", "Club", 9);
        start = static_cast<float>(engine().time());
        c->SetFlyTarget(source, target, 0.5f);
    }
    // Frames until `seconds` after the flight began.
    void until(float seconds) {
        while (engine().time() - start < seconds - 1e-4) runner().frame();
    }
    Vec3 straight(float f) const { return source + (target - source) * f; }

    const Vec3 source{-1.9f, -0.6f, 0}, target{-1.32f, 2.5f, -0.03f};
    GameObject o;
    Card* c = nullptr;
    float start = 0;
};

TEST_F(CardFlightTest, ItLeavesTheDeckShowingItsBack) {
    EXPECT_TRUE(c->m_flying);
    EXPECT_FLOAT_EQ(c->m_flyDuration, 0.5f);
    EXPECT_EQ(o.position(), source) << "its first pose is taken at once, before any frame";
    EXPECT_FLOAT_EQ(o.eulerAngles().y, -180);
    runner().frame();
    EXPECT_TRUE(c->m_built) << "built in its first frame";
    EXPECT_NE(o.get<MeshFilter>(), nullptr);
}

TEST_F(CardFlightTest, AtATenthOfASecondItIsStillTurnedOver) {
    until(0.1f);
    EXPECT_FLOAT_EQ(o.eulerAngles().y, -180);
    const Vec3 p = o.position(), line = straight(0.2f);
    EXPECT_NEAR(p.x, line.x, 1e-4f);
    EXPECT_NEAR(p.y, line.y, 1e-4f);
    EXPECT_NEAR(p.z, line.z - 2 * std::sin(0.2f * 3.14f), 1e-4f);
}

TEST_F(CardFlightTest, HalfwayItIsTwoUnitsNearerTheCameraAndTurning) {
    until(0.25f);
    const Vec3 p = o.position(), line = straight(0.5f);
    EXPECT_NEAR(p.z, line.z - 2, 1e-3f) << "the top of the arc";
    EXPECT_NEAR(p.y, line.y, 1e-4f);
    const float u = (0.5f - 0.25f) / 0.75f;
    EXPECT_NEAR(o.eulerAngles().y, -180 * (1 - u * u), 1e-3f);
}

TEST_F(CardFlightTest, AtTheEndItLiesExactlyOnItsPlaceFaceUp) {
    until(0.5f);
    EXPECT_FALSE(c->m_flying);
    EXPECT_EQ(o.position(), target);
    EXPECT_EQ(o.eulerAngles(), (Vec3{}));
    frames(5);
    EXPECT_EQ(o.position(), target) << "and stays there";
}

}  // namespace
}  // namespace velmor::testing
