// The dice table in real pixels: the felt, two ivory dice with dark pips on
// it, the lit call, and the sign saying nothing is at stake.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/sdl/offscreen.h"
#include "bonus/dice/dice_scene.h"
#include "bonus/dice/dice_table.h"
#include "platform/camera.h"
#include "platform/render_list.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

constexpr int kW = 450, kH = 768;

class DicePixels : public testing::EngineTest {
protected:
    DicePixels() : EngineTest(1.0f / 30, 3) {}
    void SetUp() override {
        engine().setScreenSize(kW, kH);
        registerDiceScene(engine());
        ASSERT_TRUE(engine().loadSceneNow(kDiceSceneName));
        frames(1);
        table = engine().findComponent<DiceTable>();
        screen.painter().prepare(engine().assets());
    }
    Vec2 pixel(Vec3 world) {
        Vec3 s = engine().mainCamera()->worldToScreenPoint(world);
        return {s.x, kH - s.y};
    }
    void save(const Image& img, const char* name) {
        if (const char* dir = std::getenv("VELMOR_TEST_SHOTS")) img.savePng(std::string(dir) + "/" + name);
    }
    // How many pixels in a square around `centre` pass `test`.
    template <class Test>
    int count(const Image& img, Vec2 centre, int half, Test test) {
        int n = 0;
        for (int y = static_cast<int>(centre.y) - half; y <= static_cast<int>(centre.y) + half; ++y)
            for (int x = static_cast<int>(centre.x) - half; x <= static_cast<int>(centre.x) + half; ++x)
                n += test(img.at(x, y));
        return n;
    }

    DiceTable* table = nullptr;
    OffscreenRenderer screen{kW, kH};
};

bool pale(Pixel p) {
    return p.r > 170 && p.g > 160 && p.b > 140;
}
bool dark(Pixel p) {
    return p.r < 70 && p.g < 70 && p.b < 90;
}
bool green(Pixel p) {
    return p.g > p.r + 30 && p.g > p.b + 10;
}

TEST_F(DicePixels, TwoDiceRestOnTheFeltAfterARoll) {
    table->Guess(DiceGuess::High);
    table->Roll();
    ASSERT_TRUE(runner().until([&] { return !table->rolling; }, 3));
    runner().seconds(2);  // the sparks have settled
    Image img = screen.render(engine(), runner().gui());
    save(img, "dice-table.png");
    for (const DieView& die : table->dice) {
        const Vec2 c = pixel(die.holder.position());
        EXPECT_GT(count(img, c, 18, pale), 600) << "an ivory die";
        EXPECT_GT(count(img, c, 30, dark), 20) << "with pips on it";
    }
    // Between the dice and the rail, bare felt.
    const Vec2 felt = pixel(table->dice[0].rest + Vec3{-1.2f, -0.3f, 0});
    EXPECT_GT(count(img, felt, 6, green), 150);
    const RenderList list = buildRenderList(engine());
    EXPECT_GE(list.count(DrawSource::Mesh), 2u) << "both dice drawn as meshes";
    EXPECT_GE(list.count(DrawSource::Light), 1u) << "the marquee";
}

}  // namespace
}  // namespace velmor
