// The memory game's scene on the virtual clock, played through the real
// pointer path: cards are pressed where the player sees them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bonus/memory/logic.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/memory_scene.h"
#include "bonus/memory/shuffle.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"
#include "support/engine_fixture.h"

namespace velmor::testing {

using Memory::Logic;
using Memory::MemoryCard;
using Memory::Shuffle;

// Where a named control of any scriptable controller is on screen.
inline std::optional<Vec2> controlPoint(const Engine& engine, const std::string& name) {
    for (Scriptable* s : engine.world().findComponents<Scriptable>())
        if (auto p = s->controlScreenPoint(name)) return p;
    return std::nullopt;
}

// Helpers over a memory scene already loaded in `engine`.
class MemoryTable {
public:
    MemoryTable(Engine& engine, HeadlessRunner& runner) : engine_(engine), runner_(runner) {}

    Logic& logic() const { return *engine_.findComponent<Logic>(); }
    Shuffle& dealer() const { return *engine_.findComponent<Shuffle>(); }
    size_t cards() const { return dealer().allMemoryCard.size(); }
    MemoryCard& card(size_t p) const { return *dealer().card(p); }
    int32_t picture(size_t p) const { return card(p).cardnumber; }
    Animation& model(size_t p) const { return *card(p).object().findChild("Model").get<Animation>(); }

    // Deck positions showing `number`, in deck order.
    std::vector<size_t> copiesOf(int32_t number) const {
        std::vector<size_t> out;
        for (size_t p = 0; p < cards(); ++p)
            if (picture(p) == number) out.push_back(p);
        return out;
    }
    bool pressControl(const std::string& name) {
        auto p = controlPoint(engine_, name);
        if (!p) return false;
        runner_.click(*p);
        return true;
    }
    void press(size_t p) { ASSERT_TRUE(pressControl("Card" + std::to_string(p))) << p; }
    // Turns cards in deck order, skipping face-up ones, until the game ends.
    void playToTheEnd() {
        for (size_t p = 0; p < cards() && !logic().ended(); ++p)
            if (!card(p).selected) press(p);
    }
    bool untilFinished(double seconds = 12) {
        return runner_.until([&] { return logic().state() == Memory::GameState::Finished; }, seconds);
    }

private:
    Engine& engine_;
    HeadlessRunner& runner_;
};

}  // namespace velmor::testing
