// Cost of one engine frame: 500 objects (a third with behaviours, some
// nested, with sprites and colliders) and 200 routines waiting on frames
// and seconds.
#include <benchmark/benchmark.h>

#include "backend/headless/headless_runner.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor {
namespace {

// Times one engine frame over a fixed population, and a lookup by name. Each Spinner turns in
// onFrame and offers two endless routines, one resuming after 0.3 seconds, the other on the next
// frame. The first benchmark starts both kinds before timing, so a measured frame carries
// behaviour updates and routine scheduling together.
class Spinner : public Behavior {
public:
    float angle = 0;
    int ticks = 0;
    void onFrame() override { angle += 90 * engine().deltaTime(); }
    Routine Blink() {
        for (;;) {
            ++ticks;
            co_await waitSeconds(0.3f);
        }
    }
    Routine EveryFrame() {
        for (;;) {
            ++ticks;
            co_await waitFrame();
        }
    }
};

void BM_Frame500Objects200Routines(benchmark::State& state) {
    Engine engine;
    HeadlessRunner runner(engine);
    SpriteId sprite = engine.assets().addSprite({"cell", 128, 128, 150});
    std::vector<Spinner*> spinners;
    for (int reel = 0; reel < 5; ++reel) {
        GameObject parent = engine.create("Reel " + std::to_string(reel));
        // Five parents and 5 x 99 cells make the 500 objects; i % 3 picks 33 cells per reel, so
        // 165 spinners.
        for (int i = 0; i < 99; ++i) {
            GameObject cell = engine.create("Slot " + std::to_string(i), parent);
            cell.add<SpriteRenderer>().sprite = sprite;
            if (i % 3 == 0) spinners.push_back(&cell.add<Spinner>());
        }
    }
    int routines = 0;
    // The index wraps after 165 spinners: spinner 0 gets EveryFrame at i = 0 and Blink at i = 165,
    // and both add to its ticks.
    for (size_t i = 0; routines < 200; ++i) {
        Spinner* s = spinners[i % spinners.size()];
        s->startRoutine(i % 2 ? s->Blink() : s->EveryFrame());
        ++routines;
    }
    // Keeps the first frame's one-time work out of the timing.
    runner.frame();
    for (auto _ : state) {
        runner.frame();
    }
    state.counters["objects"] = static_cast<double>(engine.world().objectCount());
    state.counters["routines"] = routines;
}
BENCHMARK(BM_Frame500Objects200Routines)->Unit(benchmark::kMicrosecond);

void BM_FindByNameAmong500(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 500; ++i) engine.create("object " + std::to_string(i));
    for (auto _ : state) benchmark::DoNotOptimize(engine.find("object 499"));
}
BENCHMARK(BM_FindByNameAmong500);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
