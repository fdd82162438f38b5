// Pictures made by the backend's art worker: no frame waits for one, a frame
// drawn before its picture shows what stands in for it, and a picture is made
// at the size the frame draws it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "backend/sdl/art_rasterizer.h"
#include "backend/sdl/game_loop.h"
#include "backend/sdl/offscreen.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor {
namespace {

// Holds back the making of the sprite named "slow" until opened (or, so that a frame loop that
// did wait would not hang the suite, until a long time has passed).
class Gate {
public:
    void wait() {
        std::unique_lock<std::mutex> lock(m_);
        held_ = true;
        if (!open_.wait_for(lock, std::chrono::seconds(20), [&] { return opened_; })) timedOut_ = true;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_);
            opened_ = true;
        }
        open_.notify_all();
    }
    bool held() {
        std::lock_guard<std::mutex> lock(m_);
        return held_;
    }
    bool opened() {
        std::lock_guard<std::mutex> lock(m_);
        return opened_;
    }
    bool timedOut() {
        std::lock_guard<std::mutex> lock(m_);
        return timedOut_;
    }

    ArtWorker::Maker maker() {
        return [this](const ArtJob& job) {
            if (job.recipe.sprite().name == "slow") wait();
            ArtRasterizer rasterizer(nullptr);
            return rasterizer.rasterize(job.recipe, job.width, job.height);
        };
    }

private:
    std::mutex m_;
    std::condition_variable open_;
    bool held_ = false, opened_ = false, timedOut_ = false;
};

SpriteId square(Assets& assets, const char* name, Color colour, int size = 64) {
    SpriteDesc d{name, size, size, 100};
    d.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, colour});
    return assets.addSprite(d);
}

GameObject showSprite(Engine& engine, SpriteId sprite, Vec3 at) {
    GameObject o = engine.create("Sprite");
    o.setPosition(at);
    o.add<SpriteRenderer>().sprite = sprite;
    return o;
}

void addCamera(Engine& engine) {
    GameObject cam = engine.create("Main Camera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographicSize = 1;
    camera.background = Color::rgb8(0, 0, 80);
}

// Shows the slow sprite from the fourth frame on, opens the gate at the fortieth and captures the
// forty-first.
class SlowArrival : public LoopHooks {
public:
    SlowArrival(GameObject slow, Gate& gate) : slow_(slow), gate_(gate) {}
    void beforeFrame(Engine&, InputState&) override {
        if (frames == 3) slow_.setActive(true);
    }
    void afterDraw(Engine&, FrameCapture& capture) override {
        ++frames;
        if (frames == 40) {
            framesWhileHeld = gate_.held() && !gate_.opened() ? frames : 0;
            gate_.release();
        }
        if (frames == 41) shot = capture.capture();
    }
    bool finished() const override { return frames >= 41; }

    int frames = 0;
    int framesWhileHeld = 0;
    Image shot;

private:
    GameObject slow_;
    Gate& gate_;
};

TEST(ArtWorkerTest, AFrameNeverWaitsForAPictureTheWorkerIsMaking) {
    Engine engine;
    addCamera(engine);
    showSprite(engine, square(engine.assets(), "quick", Color::green()), {-0.5f, 0, 0});
    GameObject slow = showSprite(engine, square(engine.assets(), "slow", Color::red()), {0.5f, 0, 0});
    slow.setActive(false);
    Gate gate;
    LoopConfig config;
    config.headless = true;
    config.width = config.height = 100;
    config.artMaker = gate.maker();
    SlowArrival hooks(slow, gate);
    LoopReport report = runGameLoop(engine, config, hooks);
    ASSERT_EQ(report.error, "");
    EXPECT_EQ(hooks.framesWhileHeld, 40) << "the loop went on to frame 40 while the slow picture was held back";
    EXPECT_FALSE(gate.timedOut());
    EXPECT_GE(report.art.framesMissingArt, 30u) << "frames drawn without it meanwhile";
    // A capture shows the real art: it waits for the worker, as a frame does not.
    ASSERT_EQ(hooks.shot.width(), 100);
    const Pixel quick = hooks.shot.at(25, 50), red = hooks.shot.at(75, 50);
    EXPECT_GT(quick.g, 200);
    EXPECT_GT(red.r, 200);
    EXPECT_LT(red.g, 40);
}

TEST(ArtWorkerTest, AnAnimationFrameStandsInAsItsBaseUntilItsOwnPictureIsMade) {
    Engine engine;
    addCamera(engine);
    const SpriteId base = square(engine.assets(), "base", Color::rgb8(0, 0, 255));
    SpriteDesc frame{"slow", 64, 64, 100};
    frame.base = base;
    frame.effect = ArtEffect::Tint;
    frame.tint = Color::rgb8(255, 255, 0);  // blue tinted yellow: black
    const SpriteId derived = engine.assets().addSprite(frame);
    GameObject shown = showSprite(engine, base, {0, 0, 0});
    Gate gate;
    OffscreenRenderer screen(100, 100);
    screen.painter().useArtWorker(gate.maker());
    screen.draw(engine);
    screen.painter().finishArt();
    screen.draw(engine);
    ASSERT_TRUE(screen.painter().lastFrameComplete());
    EXPECT_GT(screen.read().at(50, 50).b, 200);

    // The animation moves on to the frame held back: its base stands in.
    shown.get<SpriteRenderer>()->sprite = derived;
    for (int i = 0; i < 3; ++i) {
        screen.draw(engine);
        screen.painter().collectArt(1);
    }
    EXPECT_FALSE(screen.painter().lastFrameComplete());
    EXPECT_GT(screen.read().at(50, 50).b, 200) << "the base, not nothing";
    gate.release();
    screen.painter().finishArt();
    screen.draw(engine);
    EXPECT_TRUE(screen.painter().lastFrameComplete());
    EXPECT_LT(screen.read().at(50, 50).b, 40) << "its own picture once made";
    EXPECT_FALSE(gate.timedOut());
}

TEST(ArtWorkerTest, PicturesAreMadeAtTheSizeTheyAreDrawnAndAgainWhenDrawnLarger) {
    Engine engine;
    addCamera(engine);
    // 256 recipe pixels at 100 a unit: 2.56 units, on a screen of 2 units across 100 pixels.
    const SpriteId big = square(engine.assets(), "big", Color::white(), 256);
    GameObject o = showSprite(engine, big, {0, 0, 0});
    o.setLocalScale({0.5f, 0.5f, 1});
    OffscreenRenderer screen(100, 100);
    screen.painter().useArtWorker();
    screen.draw(engine);
    screen.painter().finishArt();
    EXPECT_EQ(screen.painter().artStats().bytes, 64u * 64u * 4u) << "drawn 64 pixels wide, made so";

    o.setLocalScale({1, 1, 1});
    screen.draw(engine);
    EXPECT_TRUE(screen.painter().lastFrameComplete()) << "the smaller one stands in";
    screen.painter().finishArt();
    screen.draw(engine);
    EXPECT_EQ(screen.painter().artStats().sprites, 2u);
    EXPECT_EQ(screen.painter().artStats().bytes, 160u * 160u * 4u) << "made again with room to grow, the old one gone";
}

}  // namespace
}  // namespace velmor
