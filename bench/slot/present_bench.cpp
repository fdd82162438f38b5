// A rendered frame of the slot while it presents a big win: all 40
// paylines drawn, framed and animated cells, the big-win banner with its
// coin shower and count-up, the blinking double-up button, the number boxes.
// Software renderer at 450 x 768; p50/p99 of the frame (logic, GUI pass and
// drawing) must stay within a 60-fps frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "support/percentiles.h"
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

void BM_SlotFrame_FortyLinesAndABigWin_450x768(benchmark::State& state) {
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60);
    registerSlotScene(engine);
    engine.loadSceneNow(kSlotSceneName);
    engine.setScreenSize(450, 768);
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
    OffscreenRenderer screen(450, 768);
    screen.painter().prepare(engine.assets());
    std::vector<double> micros;
    size_t lineCommands = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        runner.frame();
        // Every payline drawn at once, over the running presentation.
        for (LineInfo& l : slots->linesInfo.lineInfo) l.lineParent.setActive(true);
        screen.draw(engine, &runner.gui());
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        if (!slots->bigWin.activeSelf()) state.SkipWithError("the big-win banner ended during the run");
    }
    reportPercentiles(state, micros);
    RenderList list = buildRenderList(engine, runner.gui());
    for (const DrawCommand& c : list.commands) lineCommands += c.source == DrawSource::Line;
    state.counters["line_commands"] = static_cast<double>(lineCommands);
    state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_SlotFrame_FortyLinesAndABigWin_450x768)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
