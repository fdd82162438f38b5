// What a spin costs: evaluating a face, drawing and building the strips,
// and a logic frame while the reels spin.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "slot/machine/strip_builder.h"
#include "slot/scene/slot_scene.h"

namespace velmor {
namespace {

const MachineInfo& machine() {
    static const MachineInfo m = *loadMachine(defaultMachinePath()).machine;
    return m;
}

// Faces as the game draws them.
std::vector<std::vector<int32_t>> faces(size_t count) {
    const MachineInfo& m = machine();
    StripRules rules = StripRules::from(m.iconInfo, m.wildIconID());
    Random random(9);
    Strips strips;
    std::vector<std::vector<int32_t>> out(count, std::vector<int32_t>(kFaceSize));
    for (auto& face : out) {
        buildStrips(rules, {m.iconsPerReel, m.iconsPerReelDifference}, random, {}, false, strips);
        faceOf(strips, face);
    }
    return out;
}

void BM_CalculatePayout(benchmark::State& state) {
    const MachineInfo& m = machine();
    const PayoutRules rules = PayoutRules::from(m.iconInfo);
    std::vector<LineInfo> lines = m.linesInfo.lineInfo;
    const auto all = faces(4096);
    PayoutSettings settings;
    settings.lineCount = static_cast<int>(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        PayoutSummary r = CalculatePayout(rules, all[i++ & 4095], lines, settings);
        benchmark::DoNotOptimize(r);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculatePayout)->Arg(40)->Arg(1)->Unit(benchmark::kNanosecond);

// The draws alone: five strips of 10 to 30 cells, as the simulator would make them.
void BM_StripDraws(benchmark::State& state) {
    const MachineInfo& m = machine();
    StripRules rules = StripRules::from(m.iconInfo, m.wildIconID());
    Random random(3);
    Strips strips;
    std::vector<int32_t> face(kFaceSize, 0);
    for (auto _ : state) {
        buildStrips(rules, {m.iconsPerReel, m.iconsPerReelDifference}, random, face, true, strips);
        faceOf(strips, face);
        benchmark::DoNotOptimize(face.data());
    }
}
BENCHMARK(BM_StripDraws)->Unit(benchmark::kMicrosecond);

struct Scene {
    Engine engine;
    HeadlessRunner runner{engine, 1.0f / 60.0f};
    VelmorSlots* slots = nullptr;
    UserData* user = nullptr;

    Scene() {
        registerSlotScene(engine);
        engine.loadSceneNow(kSlotSceneName);
        runner.frames(2);
        slots = engine.findComponent<VelmorSlots>();
        user = findProfile(engine);
        user->coins = 1e7f;
        // A full-screen interstitial (after a level-up) would hold the machine
        // until someone closes it; this measures the reels, not ads.
        user->BlockAllAds = true;
    }
};

// The game's rebuild per spin: the old reels destroyed, five new strips drawn
// and every cell object made, with its sprite, size and place.
void BM_StripRebuildPerSpin(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.slots->GenerateNewReels();
        benchmark::DoNotOptimize(s.slots->faceIcons.data());
        state.PauseTiming();
        s.engine.world().flush();  // what the end of the frame does
        state.ResumeTiming();
    }
    size_t cells = 0;
    for (const ReelInfo& r : s.slots->reelInfo) cells += r.slotOrder.size();
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_StripRebuildPerSpin)->Unit(benchmark::kMicrosecond);

// One logic frame (frame step and GUI pass) while the reels spin, at 60 frames
// a second; the spin's own start frame included, as a player would see it.
void BM_LogicFrameWhileSpinning(benchmark::State& state) {
    Scene s;
    std::vector<double> micros;
    micros.reserve(1 << 16);
    for (auto _ : state) {
        if (!s.slots->spinning) {
            state.PauseTiming();
            while (s.user->scattersLeft > 0 || s.slots->machineBlocked()) {
                s.slots->notnow();
                s.slots->BonusSpinWin();
                s.user->scattersLeft = 0;
                s.user->scatterSpinning = false;
                // Timed holds (a banner, a bonus intro) end by themselves.
                if (s.slots->machineBlocked()) s.runner.frame();
            }
            s.runner.pointerDown(*s.slots->controlScreenPoint("Spin"));
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        s.runner.frame();
        auto t1 = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        if (s.runner.pendingInput().pointerHeld) {
            state.PauseTiming();
            s.runner.pointerUp(*s.slots->controlScreenPoint("Spin"));
            state.ResumeTiming();
        }
    }
    std::sort(micros.begin(), micros.end());
    auto at = [&](double q) { return micros.empty() ? 0.0 : micros[static_cast<size_t>(q * (micros.size() - 1))]; };
    state.counters["p50_us"] = at(0.5);
    state.counters["p99_us"] = at(0.99);
    state.counters["max_us"] = micros.empty() ? 0.0 : micros.back();
}
BENCHMARK(BM_LogicFrameWhileSpinning)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
