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
#include "platform/mesh.h"
#include "platform/render_list.h"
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
        open_.notify_all();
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
    // Until the worker has taken up the held picture (a loaded machine may start it late).
    bool waitHeld() {
        std::unique_lock<std::mutex> lock(m_);
        return open_.wait_for(lock, std::chrono::seconds(20), [&] { return held_; });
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
            framesWhileHeld = gate_.waitHeld() && !gate_.opened() ? frames : 0;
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

TEST(ArtWorkerTest, ATextWhoseNewValueIsOnItsWayShowsItsValueOfBefore) {
    Assets assets;
    const SpriteId quick = square(assets, "quick", Color::red(), 8);
    SpriteDesc look{"slow", 8, 8, 100};  // an animation frame of it, held back on the worker
    look.base = quick;
    look.effect = ArtEffect::Darken;
    look.amount = 0.5f;
    const SpriteId slow = assets.addSprite(look);
    auto frame = [&](const std::string& value, bool withSlow) {
        RenderList list;
        list.screenWidth = list.screenHeight = 100;
        DrawCommand clear;
        clear.kind = DrawKind::Clear;
        clear.color = Color::black();
        list.commands.push_back(clear);
        {
            // Held back on the worker, the slow look makes the text after it wait in the queue.
            DrawCommand quad;
            quad.texture = withSlow ? slow : quick;
            appendRoundedRect(quad, {0, 0, 8, 8}, 0, Color::white(), Color::white());
            for (RenderVertex& v : quad.vertices) v.uv = {v.position.x / 8, v.position.y / 8};
            list.commands.push_back(quad);
        }
        DrawCommand text;
        text.kind = DrawKind::Text;
        text.text = value;
        text.box = {10, 30, 80, 40};
        text.size = 30;
        list.commands.push_back(text);
        return list;
    };
    Gate gate;
    OffscreenRenderer screen(100, 100);
    Painter& painter = screen.painter();
    painter.useArtWorker(gate.maker());
    SDL_Renderer* r = screen.renderer();
    auto show = [&](const RenderList& list) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_RenderClear(r);
        painter.draw(list, assets);
        return screen.read();
    };
    show(frame("1", false));
    painter.finishArt();
    const Image one = show(frame("1", false));
    ASSERT_TRUE(painter.lastFrameComplete());
    ASSERT_GT(one.countOpaque(10, 30, 80, 40, 0), 0);
    int lit = 0;
    for (const Pixel& p : one.pixels()) lit += p.r > 128;
    if (lit == 0) GTEST_SKIP() << "no fonts";

    const Image meanwhile = show(frame("2", true));
    EXPECT_FALSE(painter.lastFrameComplete());
    EXPECT_TRUE(painter.lastFrameShowsAll()) << "nothing left out: the old value stands in";
    int same = 0, textPixels = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 100; ++x) {
            textPixels += one.at(x, y).r > 128;
            same += one.at(x, y).r > 128 && meanwhile.at(x, y) == one.at(x, y);
        }
    EXPECT_EQ(same, textPixels) << "the 1 of the frame before, where it stood";
    gate.release();
    painter.finishArt();
    const Image two = show(frame("2", true));
    EXPECT_TRUE(painter.lastFrameComplete());
    int changed = 0;
    for (int y = 20; y < 80; ++y)
        for (int x = 10; x < 100; ++x) changed += !(two.at(x, y) == one.at(x, y));
    EXPECT_GT(changed, 20) << "now the 2";
}

// A mesh drawn 16 pixels across from a 128-texel picture of fine dots: with the worker its texture
// is made whole first, then a picture shrunk from it, and the frame drawn over the layer shows the
// dots' mean once that has come, not the texels a pixel happens to hit.
TEST(ArtWorkerTest, AMeshDrawnSmallTakesTheShrunkPictureOnceTheWorkerHasMadeIt) {
    Engine engine;
    addCamera(engine);
    SpriteDesc dots{"dots", 128, 128, 100};
    dots.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::black()});
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 32; ++i)
            dots.layers.push_back({ArtShape::Fill, {i / 32.0f, j / 32.0f, 1 / 128.0f, 1 / 128.0f}, Color::white()});
    const SpriteId texture = engine.assets().addSprite(dots);
    GameObject o = engine.create("small");
    auto& f = o.add<MeshFilter>();
    const float half = 8 / 50.0f;  // 100 pixels show 2 units
    f.mesh.vertices = {{-half, half}, {half, half}, {half, -half}, {-half, -half}};
    f.mesh.uv = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
    f.mesh.submeshes = {{0, 1, 2, 0, 2, 3}};
    o.add<MeshRenderer>().materials = {Material{texture}};
    // Still things around it, enough for a layer.
    const SpriteId corner = square(engine.assets(), "corner", Color::green(), 16);
    for (Vec3 at : {Vec3{-0.8f, -0.8f, 0}, Vec3{0.8f, -0.8f, 0}, Vec3{-0.8f, 0.8f, 0}, Vec3{0.8f, 0.8f, 0}})
        showSprite(engine, corner, at);
    OffscreenRenderer screen(100, 100);
    Gate gate;  // holds back the shrunk picture
    screen.painter().useArtWorker([&gate](const ArtJob& job) {
        if (job.level > 0) gate.wait();
        ArtRasterizer rasterizer(nullptr);
        return rasterizer.rasterize(job.recipe, job.width, job.height);
    });
    auto meanAtCentre = [&] {
        const Image img = screen.read();
        int sum = 0;
        for (int y = 46; y < 54; ++y)
            for (int x = 46; x < 54; ++x) sum += img.at(x, y).r;
        return sum / 64.0;
    };
    screen.draw(engine);
    screen.painter().finishArt();
    // Drawn from the whole picture while the shrunk one is held back, long enough (a second of
    // frames) to join the layer.
    for (int i = 0; i < 80; ++i) {
        screen.draw(engine);
        screen.painter().collectArt(1);
    }
    EXPECT_TRUE(screen.painter().lastFrameShowsAll());
    EXPECT_GE(screen.painter().layerStats().layerFrames, 1u) << "the still mesh is drawn over the layer";
    gate.release();
    screen.painter().finishArt();
    screen.draw(engine);
    EXPECT_NEAR(meanAtCentre(), 255 / 16.0, 10) << "the layer took the shrunk picture once it came";
    EXPECT_FALSE(gate.timedOut());
}

// A sprite whose picture takes longer than it takes still things to join the layer: it stays out of
// the layer meanwhile (kept there, it was drawn again into it every frame), every frame says it is
// incomplete (so a capture waits for it), and once made it shows.
TEST(ArtWorkerTest, AStillSpriteWaitingForItsPictureIsNotKeptInTheLayer) {
    Engine engine;
    addCamera(engine);
    const SpriteId corner = square(engine.assets(), "corner", Color::green(), 16);
    for (Vec3 at : {Vec3{-0.8f, -0.8f, 0}, Vec3{0.8f, -0.8f, 0}, Vec3{-0.8f, 0.8f, 0}, Vec3{0.8f, 0.8f, 0}})
        showSprite(engine, corner, at);
    GameObject slow = showSprite(engine, square(engine.assets(), "slow", Color::red(), 32), {0, 0, 0});
    slow.setActive(false);
    Gate gate;
    OffscreenRenderer screen(100, 100);
    screen.painter().useArtWorker(gate.maker());
    screen.draw(engine);
    screen.painter().finishArt();
    slow.setActive(true);
    for (int i = 0; i < 150; ++i) {
        screen.draw(engine);
        screen.painter().collectArt(1);
    }
    EXPECT_GE(screen.painter().layerStats().layerFrames, 1u) << "the corners are kept";
    EXPECT_EQ(screen.painter().layerStats().repairs, 0u) << "it is drawn where it stands, not kept and drawn again";
    EXPECT_FALSE(screen.painter().lastFrameComplete()) << "the held picture is still missed";
    gate.release();
    screen.painter().finishArt();
    screen.draw(engine);
    EXPECT_TRUE(screen.painter().lastFrameComplete());
    EXPECT_GT(screen.read().at(50, 50).r, 200);
    EXPECT_FALSE(gate.timedOut());
}

}  // namespace
}  // namespace velmor
