// Logic: the memory game's rules on the main camera. Each card turned is
// recorded; the third face-up copy of a picture ends the game, marks the
// three winners and hands their picture's value to the slot through the
// MemoryScore carrier. The number of turns reaches only the log.
//
// Its state (the deal, the cards turned, the counts, the prize) is what a
// script's dump shows; the cards are pressable by name, "Card0" to
// "Card<3N-1>" in deck order.
#pragma once

#include <array>
#include <cstdint>

#include "bonus/memory/memory_rules.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"

namespace velmor::Memory {

class MemoryCard;
class Shuffle;

enum class GameState { Playing, Revealing, Finished };
const char* stateName(GameState s);

class Logic : public Behavior, public Scriptable, public TurnRecord {
public:
    // The cards turned so far, in turning order (handles: a removed card is gone, not dangling).
    std::array<GameObject, kTurnRecordSize> cards{};
    int32_t setsofcards = 0;
    int32_t winScore = 0;
    MemoryScore memoryScore;

    void CheckCards(MemoryCard& mc);
    void CountCards(MemoryCard& mc);
    void SetWinners(MemoryCard& mc);
    void GameEnd();
    void CardsMatching();
    void CardsNotMatching();
    void SetSetsOfCards(int i) { setsofcards = i; }

    bool ended() const { return ended_; }
    GameState state() const;

    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    MemoryCard* turned(size_t i) const;
    Shuffle* dealer() const;

    bool ended_ = false;
};

}  // namespace velmor::Memory
