// A rendered frame of the slot while it presents a big win: all 40
// paylines drawn, framed and animated cells, the big-win banner with its
// coin shower and count-up, the blinking double-up button, the number boxes.
// Software renderer at 450 x 768 and at 600 x 1024, as the game draws (art
// made by the backend's worker, the layer of what stays the same), timed
// after two seconds of the presentation; p50/p99 of the frame (logic, GUI
// pass and drawing): at most 4 ms and 6 ms at p99.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "backend/sdl/offscreen.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"
#include "slot/scene/slot_scene.h"
#include "support/percentiles.h"

namespace velmor {
namespace {

void slotFrame(benchmark::State& state, int width, int height) {
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60);
    registerSlotScene(engine);
    engine.loadSceneNow(kSlotSceneName);
    engine.setScreenSize(width, height);
    runner.frames(2);
    auto* slots = engine.findComponent<VelmorSlots>();
    UserData* user = findProfile(engine);
    user->coins = user->fluxCoins = 1e6f;
    // A spin that pays a big win on two lines, with five of them framed.
    runner.click(*slots->controlScreenPoint("Spin"));
    for (LineInfo& l : slots->linesInfo.lineInfo) l.winningValue = 0, l.winner = false;
    for (size_t line : {0u, 4u}) {
        LineInfo& l = slots->linesInfo.lineInfo[line];
        l.winningValue = 50000;
        l.winner = true;
        l.winningIconIDs.clear();
        for (int r = 0; r < 5; ++r) l.winningIconIDs.push_back(l.LineNumbers.row(r));
    }
    slots->tempScatter = slots->tempBonusState = 0;
    slots->ifFiveOfKind = false;
    runner.until([&] { return !slots->spinning; }, 20);
    OffscreenRenderer screen(width, height);
    // As the game draws: pictures made by the backend's worker at the size they are drawn.
    screen.painter().useArtWorker();
    screen.draw(engine, &runner.gui());
    screen.painter().finishArt();
    // Two seconds of the presentation first, as a player sees it by then: every picture made,
    // and what stays the same found to stay the same.
    for (int i = 0; i < 120; ++i) {
        runner.frame();
        for (LineInfo& l : slots->linesInfo.lineInfo) l.lineParent.setActive(true);
        screen.draw(engine, &runner.gui());
        screen.painter().finishArt();
    }
    std::vector<double> micros, cpuMicros;
    size_t lineCommands = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadMicros();
        runner.frame();
        // Every payline drawn at once, over the running presentation.
        for (LineInfo& l : slots->linesInfo.lineInfo) l.lineParent.setActive(true);
        screen.draw(engine, &runner.gui());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        cpuMicros.push_back(threadMicros() - c0);
        if (!slots->bigWin.activeSelf()) state.SkipWithError("the big-win banner ended during the run");
    }
    reportPercentiles(state, micros);
    reportPercentiles(state, cpuMicros, "cpu_");
    RenderList list = buildRenderList(engine, runner.gui());
    for (const DrawCommand& c : list.commands) lineCommands += c.source == DrawSource::Line;
    state.counters["line_commands"] = static_cast<double>(lineCommands);
    state.counters["commands"] = static_cast<double>(list.commands.size());
    // How much of the frame came from the layer of what stays the same.
    const LayerStats& layers = screen.painter().layerStats();
    state.counters["layer_frames"] = static_cast<double>(layers.layerFrames);
    state.counters["layer_builds"] = static_cast<double>(layers.builds);
    state.counters["layer_repairs"] = static_cast<double>(layers.repairs);
    state.counters["run_builds"] = static_cast<double>(layers.runBuilds);
    // Blended shapes copied from pictures of their own, and how many of those were made.
    state.counters["shape_pictures"] = static_cast<double>(screen.painter().shapePictures().held());
    state.counters["shape_pictures_made"] = static_cast<double>(screen.painter().shapePictures().made());
    // Blended pictures copied by their tiles (scaled once, when drawn at another size).
    state.counters["tiled_pictures"] = static_cast<double>(screen.painter().clearTiles().held());
}
void BM_SlotFrame_FortyLinesAndABigWin_450x768(benchmark::State& state) {
    slotFrame(state, 450, 768);
}
void BM_SlotFrame_FortyLinesAndABigWin_600x1024(benchmark::State& state) {
    slotFrame(state, 600, 1024);
}
BENCHMARK(BM_SlotFrame_FortyLinesAndABigWin_450x768)->Unit(benchmark::kMicrosecond)->Iterations(600);
BENCHMARK(BM_SlotFrame_FortyLinesAndABigWin_600x1024)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
