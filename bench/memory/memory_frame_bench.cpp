// A rendered frame of the memory table: 18 card meshes in perspective with
// their shadows, the felt through the backdrop camera, the title, the prize
// list and, in play, one card always turning over; at the results every
// card face up, fifteen dimmed and half transparent, three lit winners
// pulsing and the banner. Software renderer at 450 x 768; p50/p99 of the
// frame (logic and drawing) must stay within a 60-fps frame (16.7 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "backend/sdl/offscreen.h"
#include "bonus/memory/logic.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/memory_scene.h"
#include "bonus/memory/shuffle.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "profile/coin_carriers.h"

namespace velmor {
namespace {

using Memory::Logic;
using Memory::MemoryCard;
using Memory::Shuffle;

void reportPercentiles(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["p50_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

struct Table {
    Engine engine;
    HeadlessRunner runner{engine, 1.0f / 60};
    OffscreenRenderer screen{450, 768};

    Table() {
        Memory::registerMemoryScene(engine);
        engine.setScreenSize(450, 768);
        engine.loadSceneNow(Memory::kMemorySceneName);
        runner.frames(2);
        screen.painter().prepare(engine.assets());
    }
    Shuffle& dealer() { return *engine.findComponent<Shuffle>(); }
    void press(size_t p) {
        const GameObject card = dealer().allMemoryCard[p];
        runner.click(engine.mainCamera()->worldToScreenPoint(card.position()).xy());
    }
    double frame() {
        auto t0 = std::chrono::steady_clock::now();
        runner.frame();
        screen.draw(engine);
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    }
};

void BM_MemoryFrame_InPlayWithACardTurning_450x768(benchmark::State& state) {
    Table t;
    // Four cards of different pictures face up; one of the others keeps turning over and back.
    std::vector<size_t> up;
    for (int32_t pic = 0; pic < 4; ++pic)
        for (size_t p = 0; p < t.dealer().allMemoryCard.size(); ++p)
            if (t.dealer().card(p)->cardnumber == pic) {
                t.press(p);
                up.push_back(p);
                break;
            }
    size_t turning = 0;
    while (std::find(up.begin(), up.end(), turning) != up.end()) ++turning;
    MemoryCard* card = t.dealer().card(turning);
    Animation* model = card->object().findChild("Model").get<Animation>();
    bool face = false;
    std::vector<double> micros;
    for (auto _ : state) {
        if (!model->isPlaying()) {
            face = !face;
            card->playFlip(face ? Memory::kFlipShow : Memory::kFlipHide);
        }
        micros.push_back(t.frame());
    }
    reportPercentiles(state, micros);
    state.counters["triangles"] = static_cast<double>(buildRenderList(t.engine).triangleCount());
}
BENCHMARK(BM_MemoryFrame_InPlayWithACardTurning_450x768)->Unit(benchmark::kMicrosecond)->Iterations(600);

void BM_MemoryFrame_ResultsWithLitWinnersAndDimmedCards_450x768(benchmark::State& state) {
    Table t;
    for (size_t p = 0; p < t.dealer().allMemoryCard.size(); ++p)
        if (t.dealer().card(p)->cardnumber == 0) t.press(p);
    Logic& logic = *t.engine.findComponent<Logic>();
    t.runner.until([&] { return logic.state() == Memory::GameState::Finished; }, 10);
    t.runner.seconds(0.6);
    std::vector<double> micros;
    for (auto _ : state) micros.push_back(t.frame());
    if (!logic.ended()) state.SkipWithError("the game did not end");
    reportPercentiles(state, micros);
}
BENCHMARK(BM_MemoryFrame_ResultsWithLitWinnersAndDimmedCards_450x768)->Unit(benchmark::kMicrosecond)->Iterations(600);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
