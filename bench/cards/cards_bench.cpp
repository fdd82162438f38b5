// Playing cards: building one card's mesh, and a rendered frame of the
// double-up table at the game's 600 x 1024 with ten dealt cards in flight
// (software renderer; p50/p99 of the frame: logic and drawing), beside the
// same ten landed and the table with none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "../percentiles.h"
#include "backend/headless/headless_runner.h"
#include "backend/sdl/offscreen.h"
#include "bonus/cards/card.h"
#include "bonus/cards/card_art.h"
#include "bonus/cards/card_atlas.h"
#include "bonus/cards/card_deck.h"
#include "bonus/cards/card_stock.h"
#include "bonus/doubleup/blackjack_scene.h"
#include "bonus/doubleup/card_game.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "profile/coin_carriers.h"
#include "profile/profile_template.h"

namespace velmor {
namespace {

// The table's own deck: the standard atlas, curved corners, two-sided.
struct Table {
    Engine engine;
    CardAtlas* atlas;
    CardStock* stock;
    DeckStandard* deck;
    Table() {
        GameObject o = engine.create("Deck");
        atlas = &o.add<CardAtlas>();
        stock = &o.add<CardStock>();
        stock->Smooth = 4;
        buildStandardCardAtlas(engine.assets(), *atlas, *stock);
        deck = &o.add<DeckStandard>();
        deck->Atlas = atlas;
        deck->Stock = stock;
        deck->Initialize();
    }
};

// Arg: the card of the standard deck (9: the ten of hearts, 12: the king of hearts).
void BM_BuildCardMesh(benchmark::State& state) {
    Table t;
    const CardRef card = t.deck->m_itemList[static_cast<size_t>(state.range(0))].Card;
    size_t vertices = 0;
    for (auto _ : state) {
        std::optional<CardMesh> m = BuildCardMesh(*card, Card::LastMat);
        Mesh mesh = m->toMesh();
        vertices = mesh.vertices.size();
        benchmark::DoNotOptimize(mesh);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}
BENCHMARK(BM_BuildCardMesh)->Arg(9)->Arg(12)->Unit(benchmark::kMicrosecond);

// The same, as a dealt card does it: into the mesh filter and renderer of its object.
void BM_CardRebuild(benchmark::State& state) {
    Table t;
    GameObject o = t.engine.create("Card");
    Card& card = o.add<Card>();
    card.Definition = t.deck->m_itemList[9].Card;
    for (auto _ : state) card.Rebuild();
}
BENCHMARK(BM_CardRebuild)->Unit(benchmark::kMicrosecond);

// The table's whole art set (the card atlas among it), rasterised and uploaded from nothing: the
// first visit's wait.
void BM_ArtCacheStart_DoubleUpScene(benchmark::State& state) {
    size_t sprites = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Engine engine;
        registerProfileTemplate(engine);
        registerDoubleUpScene(engine);
        ensureProfile(engine);
        engine.loadSceneNow(kDoubleUpSceneName);
        OffscreenRenderer screen(600, 1024);
        state.ResumeTiming();
        screen.painter().prepare(engine.assets());
        sprites = screen.painter().artStats().sprites;
    }
    state.counters["sprites"] = static_cast<double>(sprites);
}
BENCHMARK(BM_ArtCacheStart_DoubleUpScene)->Unit(benchmark::kMillisecond)->Iterations(3);

enum class Deal { None, Landed, InFlight };

// Every dealt card somewhere along its flight, each at its own point of it, or all landed.
void tableFrame(benchmark::State& state, Deal deal) {
    Engine engine;
    HeadlessRunner runner(engine, 1.0f / 60);
    registerProfileTemplate(engine);
    registerDoubleUpScene(engine);
    ensureProfile(engine);
    BetScore::coins = 500;
    engine.loadSceneNow(kDoubleUpSceneName);
    runner.frames(2);
    auto* game = engine.findComponent<CardGame>();
    game->Clear();
    game->m_state = GameState::Started;
    for (int i = 0; i < (deal == Deal::None ? 0 : 10); ++i) game->HitDealer();
    runner.seconds(deal == Deal::Landed ? 0.6 : 0.0);
    OffscreenRenderer screen(600, 1024);
    screen.painter().prepare(engine.assets());
    screen.draw(engine);
    std::vector<Card*> cards;
    for (GameObject o : game->m_dealer) cards.push_back(o.get<Card>());
    std::vector<double> micros;
    int frame = 0;
    InputState none;
    for (auto _ : state) {
        if (deal == Deal::InFlight) {
            const float now = static_cast<float>(engine.time());
            for (size_t i = 0; i < cards.size(); ++i) {
                cards[i]->m_flying = true;
                cards[i]->m_flyTime = now - CardGame::FlyTime * std::fmod(0.05f + 0.09f * i + 0.013f * frame, 0.95f);
            }
        }
        ++frame;
        auto t0 = std::chrono::steady_clock::now();
        engine.runFrame(1.0f / 60, none);
        screen.draw(engine);
        micros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
    }
    reportFramePercentiles(state, micros);
    RenderList list = buildRenderList(engine);
    state.counters["triangles"] = static_cast<double>(list.triangleCount());
    state.counters["commands"] = static_cast<double>(list.commands.size());
}

void BM_DoubleUpFrame_TenCardsInFlight_600x1024(benchmark::State& state) {
    tableFrame(state, Deal::InFlight);
}
BENCHMARK(BM_DoubleUpFrame_TenCardsInFlight_600x1024)->Unit(benchmark::kMicrosecond);

// For comparison: the same ten landed in their row, and the table before a card is dealt.
void BM_DoubleUpFrame_TenCardsLanded_600x1024(benchmark::State& state) {
    tableFrame(state, Deal::Landed);
}
BENCHMARK(BM_DoubleUpFrame_TenCardsLanded_600x1024)->Unit(benchmark::kMicrosecond);

void BM_DoubleUpFrame_NoCard_600x1024(benchmark::State& state) {
    tableFrame(state, Deal::None);
}
BENCHMARK(BM_DoubleUpFrame_NoCard_600x1024)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace velmor

BENCHMARK_MAIN();
