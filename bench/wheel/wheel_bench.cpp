// A rendered frame of the wheel while it turns: 16 turned slices with their
// icons and turned labels, 48 pegs ticking against the pointer, the rim's
// lamps and the pointer, over the screen's counter and buttons. Software
// renderer; p50/p99 of the frame (logic and drawing) must stay within a
// 60-fps frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "support/percentiles.h"
#include "backend/headless/headless_runner.h"
#include "backend/sdl/offscreen.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/wheel_scene.h"
#include "platform/engine.h"
#include "platform/render_list.h"

namespace velmor {
namespace {

void BM_WheelFrame_Turning(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60);
    Quillon::registerWheelScene(engine);
    engine.loadSceneNow(Quillon::kWheelSceneName);
    engine.setScreenSize(w, h);
    runner.frames(2);
    auto* wheel = engine.findComponent<Quillon::SpinWheel>();
    OffscreenRenderer screen(w, h);
    screen.painter().prepare(engine.assets());
    std::vector<double> micros;
    for (auto _ : state) {
        // The wheel turns the whole time: a new spin as soon as one lands.
        if (!wheel->spinning) wheel->StartSpin();
        auto t0 = std::chrono::steady_clock::now();
        runner.frame();
        screen.draw(engine, &runner.gui());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportPercentiles(state, micros);
    const RenderList list = buildRenderList(engine, runner.gui());
    state.counters["commands"] = static_cast<double>(list.commands.size());
    state.counters["sprites"] = static_cast<double>(list.count(DrawSource::Sprite));
    state.counters["world_texts"] = static_cast<double>(list.count(DrawSource::TextMesh));
}
BENCHMARK(BM_WheelFrame_Turning)->Args({450, 768})->Args({600, 1024})->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
