// A rendered frame of the horse race: six galloping horses with their
// shadows and dust, the track pieces and stands scrolling under the race
// camera, the hills drifting, the minimap band in the GUI pass, then the
// results board. Software renderer at 450 x 768; p50/p99 of the frame
// (logic, GUI pass and drawing) must stay within a 60-fps frame (16.7 ms).
// Also: a visit of the race as numbers, as velmor-sim plays it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "backend/sdl/offscreen.h"
#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "bonus/race/race_model.h"
#include "bonus/race/race_scene.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/render_list.h"
#include "support/percentiles.h"

namespace velmor::race {
namespace {

struct RaceFrames {
    Engine engine;
    HeadlessRunner runner{engine, 1.0f / 60};
    OffscreenRenderer screen{450, 768};
    Game* game = nullptr;

    RaceFrames() {
        registerRaceScene(engine);
        engine.loadSceneNow(kRaceSceneName);
        engine.setScreenSize(450, 768);
        runner.frames(2);
        game = engine.findComponent<Game>();
        screen.painter().prepare(engine.assets());
    }
    double frame() {
        const auto t0 = std::chrono::steady_clock::now();
        runner.frame();
        screen.draw(engine, &runner.gui());
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
    void counters(benchmark::State& state) {
        RenderList list = buildRenderList(engine, runner.gui());
        state.counters["commands"] = static_cast<double>(list.commands.size());
        state.counters["triangles"] = static_cast<double>(list.triangleCount());
    }
};

// 600 frames from two seconds after the start: the field bunched, then strung out towards the line.
void BM_RaceFrame_Racing_450x768(benchmark::State& state) {
    RaceFrames r;
    r.game->StartRace(2);
    r.runner.seconds(2);
    std::vector<double> micros;
    for (auto _ : state) {
        micros.push_back(r.frame());
        if (!r.game->IsStarted) state.SkipWithError("the race did not start");
    }
    reportPercentiles(state, micros);
    r.counters(state);
    state.counters["leader_progress"] = [&] {
        float best = 0;
        for (const Game::HorseInfo& e : r.game->HorsesInfo)
            best = std::max(best, e.HorseScripts->TrackCompletionPercentage());
        return best;
    }();
}
BENCHMARK(BM_RaceFrame_Racing_450x768)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_RaceFrame_ResultsBoard_450x768(benchmark::State& state) {
    RaceFrames r;
    r.game->StartRace(0);
    r.runner.until([&] { return r.game->state() == "Results"; }, 60);
    if (r.game->state() != "Results") state.SkipWithError("the race never reached its results");
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(r.frame());
    reportPercentiles(state, micros);
    r.counters(state);
}
BENCHMARK(BM_RaceFrame_ResultsBoard_450x768)->Unit(benchmark::kMicrosecond)->Iterations(300);

// The race scene's art, rasterised and uploaded from nothing (the first frame's wait).
void BM_RaceArtCacheStart(benchmark::State& state) {
    size_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        registerRaceScene(engine);
        engine.loadSceneNow(kRaceSceneName);
        OffscreenRenderer screen(600, 1024);
        state.ResumeTiming();
        screen.painter().prepare(engine.assets());
        sprites = screen.painter().artStats().sprites;
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_RaceArtCacheStart)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RaceModel_OneVisitAt60fps(benchmark::State& state) {
    const RaceDefinition race = *loadRaceDefinition(defaultRacePath()).race;
    Random random(1);
    for (auto _ : state) benchmark::DoNotOptimize(runRace(race, random, 1.0f / 60));
}
BENCHMARK(BM_RaceModel_OneVisitAt60fps)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor::race

BENCHMARK_MAIN();
