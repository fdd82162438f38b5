// A real window (run under Xvfb by CTest): the game's area is letterboxed
// to the portrait shape, the engine sees that area as its screen, and what
// is captured is what the scene draws.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "backend/sdl/game_loop.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor {
namespace {

class Probe : public LoopHooks {
public:
    void afterDraw(Engine& engine, FrameCapture& capture) override {
        if (++frames == 3) {
            screen = {engine.screenWidth(), engine.screenHeight()};
            shot = capture.capture();
        }
    }
    bool finished() const override { return frames >= 3; }
    int frames = 0;
    std::pair<int, int> screen;
    Image shot;
};

class Quitter : public Behavior {
public:
    int quits = 0;
    void onQuit() override { ++quits; }
};

TEST(WindowTest, WideWindowLetterboxesThePortraitScreen) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Engine engine;
    GameObject cam = engine.create("Main Camera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographicSize = 5.12f;
    camera.background = Color::rgb8(0, 0, 80);
    SpriteDesc red{"red", 100, 100, 100};
    red.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::red()});
    engine.create("Red").add<SpriteRenderer>().sprite = engine.assets().addSprite(red);
    auto& quitter = engine.create("Quitter").add<Quitter>();

    LoopConfig config;
    config.width = 800;
    config.height = 600;
    Probe probe;
    LoopReport report = runGameLoop(engine, config, probe);
    ASSERT_EQ(report.error, "");
    EXPECT_FALSE(report.renderer.empty());
    EXPECT_EQ(probe.screen.second, 600);
    EXPECT_EQ(probe.screen.first, 352) << "600 x 600/1024 wide, bars beside it";
    ASSERT_EQ(probe.shot.width(), 352);
    Pixel centre = probe.shot.at(176, 300), corner = probe.shot.at(5, 5);
    EXPECT_GT(centre.r, 200);
    EXPECT_LT(centre.b, 40);
    EXPECT_EQ(corner.b, 80) << "the camera's background, not a bar";
    EXPECT_EQ(quitter.quits, 1) << "ending the loop runs the quit entry points";
    EXPECT_EQ(report.artAtFirstFrame.sprites, 1u) << "the one sprite, made when first drawn";
}

// Minimising the window pauses the game: its frames go round, nothing of the
// game runs in them, and restoring it resumes where it stood.
class Minimiser : public LoopHooks {
public:
    void beforeFrame(Engine& engine, InputState&) override {
        ++frames;
        if (frames == 3) push(SDL_WINDOWEVENT_MINIMIZED);
        if (frames == 5) pausedSeen = engine.paused();
        if (frames == 12) push(SDL_WINDOWEVENT_RESTORED);
        if (frames == 14) resumedSeen = !engine.paused();
    }
    bool finished() const override { return frames >= 16; }
    static void push(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        SDL_PushEvent(&e);
    }
    int frames = 0;
    bool pausedSeen = false, resumedSeen = false;
};

class Counter : public Behavior {
public:
    int frames = 0;
    std::vector<bool> pauses;
    void onFrame() override { ++frames; }
    void onPause(bool paused) override { pauses.push_back(paused); }
};

TEST(WindowTest, AMinimisedWindowPausesTheGameUntilItIsRestored) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    Engine engine;
    engine.create("Main Camera").add<Camera>();
    auto& counter = engine.create("Counter").add<Counter>();
    LoopConfig config;
    config.width = 300;
    config.height = 512;
    Minimiser hooks;
    LoopReport report = runGameLoop(engine, config, hooks);
    ASSERT_EQ(report.error, "");
    EXPECT_TRUE(hooks.pausedSeen);
    EXPECT_TRUE(hooks.resumedSeen);
    EXPECT_EQ(counter.pauses, (std::vector<bool>{true, false}));
    // Sixteen frames went round; about eight of them while minimised ran nothing.
    EXPECT_LE(counter.frames, 9);
    EXPECT_GE(counter.frames, 5);
}

}  // namespace
}  // namespace velmor
