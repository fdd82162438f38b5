// What a simulated spin costs: the face draw and its evaluation on each
// path, and whole paid spins (free spins and bonus rotation included) on one
// thread and on all of them. The goals are measured on velmor-sim itself,
// with enough spins that start-up does not count: `velmor-sim run --spins
// 20M --threads 1` (fast path, and with --exact-stream), and --threads T
// with T x 20M spins for the scaling.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#include "slot/machine/face_odds.h"
#include "slot/machine/game_math.h"
#include "slot/machine/line_table.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "slot/machine/strip_builder.h"

namespace velmor {
namespace {

const MachineInfo& machine() {
    static const MachineInfo m = *loadMachine(defaultMachinePath()).machine;
    return m;
}

StripShape shape() {
    return {machine().iconsPerReel, machine().iconsPerReelDifference};
}

std::vector<std::array<int32_t, kFaceSize>> faces(size_t count) {
    const MachineInfo& m = machine();
    FaceSampler sampler(StripRules::from(m.iconInfo, m.wildIconID()), shape());
    Random random(5);
    std::vector<std::array<int32_t, kFaceSize>> out(count);
    for (auto& f : out) sampler.draw(random, {}, true, f);
    return out;
}

void BM_FastFace(benchmark::State& state) {
    const MachineInfo& m = machine();
    FaceSampler sampler(StripRules::from(m.iconInfo, m.wildIconID()), shape());
    Random random(1);
    std::array<int32_t, kFaceSize> a{}, b{};
    sampler.draw(random, {}, true, a);
    for (auto _ : state) {
        sampler.draw(random, a, false, b);
        std::swap(a, b);
        benchmark::DoNotOptimize(a);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FastFace);

void BM_BuilderFace(benchmark::State& state) {
    const MachineInfo& m = machine();
    const StripRules rules = StripRules::from(m.iconInfo, m.wildIconID());
    Random random(1);
    Strips strips;
    std::array<int32_t, kFaceSize> face{};
    buildStrips(rules, shape(), random, {}, false, strips);
    for (auto _ : state) {
        buildStrips(rules, shape(), random, face, true, strips);
        faceOf(strips, face);
        benchmark::DoNotOptimize(face);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BuilderFace);

void BM_LineTable(benchmark::State& state) {
    const MachineInfo& m = machine();
    PayoutSettings settings;
    const LineTable table(PayoutRules::from(m.iconInfo), m.linesInfo.lineInfo, settings);
    const auto all = faces(4096);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(table.evaluate(all[i++ & 4095]));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LineTable);

void BM_CalculatePayout(benchmark::State& state) {
    const MachineInfo& m = machine();
    const PayoutRules rules = PayoutRules::from(m.iconInfo);
    std::vector<LineInfo> lines = m.linesInfo.lineInfo;
    PayoutSettings settings;
    const auto all = faces(4096);
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CalculatePayout(rules, all[i++ & 4095], lines, settings));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CalculatePayout);

// Whole paid spins, `threads` streams at once; items are paid spins, so the
// rate per core is items_per_second / threads.
void paidSpins(benchmark::State& state, bool exact) {
    const int threads = static_cast<int>(state.range(0));
    GameOptions options;
    options.exactStream = exact;
    const GameMath math(machine(), options);
    const uint64_t perThread = exact ? 500000 : 2000000;
    for (auto _ : state) {
        std::vector<std::thread> workers;
        std::vector<GameStats> stats(static_cast<size_t>(threads));
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&, t] {
                Random random(7);
                for (int j = 0; j < t; ++j) random.jump();
                math.play(perThread, random, stats[static_cast<size_t>(t)]);
            });
        for (std::thread& w : workers) w.join();
        benchmark::DoNotOptimize(stats);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(perThread) * threads);
    state.counters["per_core"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * perThread, benchmark::Counter::kIsRate);
}

void BM_PaidSpinsFast(benchmark::State& state) {
    paidSpins(state, false);
}
void BM_PaidSpinsExactStream(benchmark::State& state) {
    paidSpins(state, true);
}

void threadCounts(benchmark::internal::Benchmark* b) {
    const int all = std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    for (int t = 1; t < all; t *= 2) b->Arg(t);
    b->Arg(all);
}
BENCHMARK(BM_PaidSpinsFast)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaidSpinsExactStream)->Apply(threadCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
