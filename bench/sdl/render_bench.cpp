// Software-rendered frame cost and the art cache's start-up cost.
//
// A frame: 200 sprites (symbol tiles, some turned), 40 five-point lines and
// a dozen texts at 450 x 768, drawn with SDL's software renderer exactly as
// the window would. p50/p99 come from timing every iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "app/scenes.h"
#include "art/sprites.h"
#include "backend/sdl/offscreen.h"
#include "engine_demo/demo_scene.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/render_list.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "support/percentiles.h"

namespace velmor {
namespace {

// Times software drawing apart from game logic, and the filling of an empty art cache. This
// function makes the still scene that two benchmarks share: one draws it in full, the other only
// builds its render list, so the gap between them shows what comes after the list. The cache
// benchmarks start from a new engine and renderer in each iteration, while the frame benchmarks
// draw once beforehand so that their timings find the caches filled.
void buildBusyScene(Engine& engine) {
    Assets& art = engine.assets();
    GameObject cam = engine.create("Main Camera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographicSize = 5.12f;
    const char* glyphs[] = {"\xF0\x9F\x8D\x92", "\xF0\x9F\x92\x8E", "\xF0\x9F\x94\x94", "\xF0\x9F\x8D\x8B", "7"};
    std::vector<SpriteId> tiles;
    // Five distinct names and glyphs give five tiles; only the last, the plain 7, passes false for
    // i < 4.
    for (int i = 0; i < 5; ++i)
        tiles.push_back(
            symbolTile(art, std::string("bench ") + std::to_string(i), glyphs[i], palette::plum, i < 4, 128));
    GameObject bg = engine.create("Background");
    auto& b = bg.add<SpriteRenderer>();
    b.sprite = background(art, "bench", palette::plum, palette::night, 600, 1024);
    // Below the default order of the other sprites, so the backdrop stays behind them.
    b.sortingOrder = -10;
    for (int i = 0; i < 200; ++i) {
        GameObject o = engine.create("Sprite");
        // Ten columns by twenty rows, i / 10 being integer division: i = 0 sits at (-2.6, -4.6)
        // and i = 199 at (2.62, 4.52).
        o.setPosition({-2.6f + (i % 10) * 0.58f, -4.6f + (i / 10) * 0.48f, 0});
        o.setLocalScale({0.5f, 0.5f, 1});
        // Every seventh sprite gets an angle from 0 to 60 degrees: i = 7 gives 30, while i = 35
        // gives 0 and stays upright.
        if (i % 7 == 0) o.setLocalEulerAngles({0, 0, 15.0f * (i % 5)});
        // Neighbours in creation order use different tiles, so the sprites do not come as one long
        // run of the same art.
        o.add<SpriteRenderer>().sprite = tiles[static_cast<size_t>(i % 5)];
    }
    for (int i = 0; i < 40; ++i) {
        auto& l = engine.create("Line").add<LineRenderer>();
        for (int k = 0; k < 5; ++k) l.points.push_back({-2.4f + k * 1.2f, -4 + i * 0.2f + ((k + i) % 2) * 0.6f, -0.5f});
        l.setWidth(0.06f, 0.06f);
        l.startColor = palette::gold;
        l.endColor = palette::ruby;
    }
    for (int i = 0; i < 10; ++i) {
        GameObject t = engine.create("Text");
        t.setPosition({0, -4.5f + i, -1});
        auto& m = t.add<TextMesh>();
        // The colour tag puts two colours in one string, and the numbers from 1000 to 10000 make
        // every text different, so no two can share one cached result.
        m.text = "WIN <color=yellow>" + std::to_string(1000 * (i + 1)) + "</color>";
        m.characterSize = 0.35f;
        m.outline = 1;
    }
    GameObject canvas = engine.create("Canvas");
    canvas.add<UiCanvas>();
    GameObject title = engine.create("Title", canvas);
    title.add<UiRect>(Rect{0, 20, 600, 60});
    title.add<UiText>().text = "VELMOR SLOTS";
}

void BM_SoftwareFrame_200Sprites40LinesText(benchmark::State& state) {
    Engine engine;
    buildBusyScene(engine);
    OffscreenRenderer screen(450, 768);
    screen.draw(engine);  // fills the art and text caches
    std::vector<double> micros;
    // No engine frame runs here, so the scene stays unchanged and each timing is the cost of
    // drawing alone.
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        screen.draw(engine);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportPercentiles(state, micros);
    // Built once more after the loop, so counting commands and triangles adds nothing to the
    // timings.
    RenderList list = buildRenderList(engine);
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
}
BENCHMARK(BM_SoftwareFrame_200Sprites40LinesText)->Unit(benchmark::kMicrosecond);

void BM_RenderListOnly_200Sprites40LinesText(benchmark::State& state) {
    Engine engine;
    // There is no renderer here, so the size is set by hand to match the 450 x 768 of the drawn
    // benchmark.
    engine.setScreenSize(450, 768);
    buildBusyScene(engine);
    for (auto _ : state) benchmark::DoNotOptimize(buildRenderList(engine));
}
BENCHMARK(BM_RenderListOnly_200Sprites40LinesText)->Unit(benchmark::kMicrosecond);

// The demo scene's whole art set, rasterised and uploaded from nothing.
void BM_ArtCacheStart_DemoScene(benchmark::State& state) {
    size_t sprites = 0;
    for (auto _ : state) {
        // Loading the scene and creating the renderer stay off the clock; only prepare is meant to
        // be measured. Both objects are local to the iteration, so no art carries over from the
        // one before.
        state.PauseTiming();
        Engine engine;
        registerDemoScenes(engine);
        engine.loadSceneNow("DemoA");
        OffscreenRenderer screen(600, 1024);
        state.ResumeTiming();
        screen.painter().prepare(engine.assets());
        sprites = screen.painter().artStats().sprites;
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
// A fixed count stops the library from repeating the untimed set-up until the timed part fills its
// minimum time.
BENCHMARK(BM_ArtCacheStart_DemoScene)->Unit(benchmark::kMillisecond)->Iterations(5);

// The slot scene's art: what the loading bar has made ahead by the time it is full.
void BM_ArtCacheStart_GameScene(benchmark::State& state) {
    size_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        registerGameScenes(engine, AppOptions{});
        engine.loadSceneNow("ZuzaziDiz");
        OffscreenRenderer screen(600, 1024);
        state.ResumeTiming();
        screen.painter().prepare(engine.assets());
        // Overwritten in each iteration, so the counter shows the last run's number and not a sum.
        sprites = screen.painter().artStats().sprites;
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_ArtCacheStart_GameScene)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DemoSceneFrame_600x1024(benchmark::State& state) {
    Engine engine;
    registerDemoScenes(engine);
    engine.loadSceneNow("DemoA");
    OffscreenRenderer screen(600, 1024);
    InputState none;
    // Fills the caches first, so the percentiles describe a settled frame and not the first one.
    screen.draw(engine);
    std::vector<double> micros;
    for (auto _ : state) {
        // Advances the scene before t0 is taken: the percentiles cover drawing only, while the
        // library's own time per iteration includes this step too.
        engine.runFrame(1.0f / 60, none);
        auto t0 = std::chrono::steady_clock::now();
        screen.draw(engine);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportPercentiles(state, micros);
}
BENCHMARK(BM_DemoSceneFrame_600x1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
