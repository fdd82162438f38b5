// Decks: a composition of card records with counts, refilled into a draw
// pile, shuffled from the engine's one seeded random source and drawn from
// the top (the end of the pile).
#pragma once

#include <cstdint>
#include <vector>

#include "bonus/cards/card_def.h"
#include "platform/component.h"

namespace velmor {

class Random;

struct DeckItem {
    int32_t Count = 1;
    CardRef Card;
};

class CardDeck : public Component {
public:
    std::vector<DeckItem> m_itemList;  // the composition
    std::vector<CardRef> m_cards;      // the draw pile; its top is the end

    // Fills the composition; a concrete deck knows what it holds.
    virtual void Initialize() {}
    // Empties the pile, then puts each item's card in `Count` times, in order.
    void Reset();
    // Reorders the pile in place, one draw over the whole pile per position.
    void Shuffle();
    void Shuffle(Random& random);
    // The top card, taken off the pile; none when the pile is empty.
    CardRef Pop();
};

// A single card described in a scene; nothing in the game reads it.
class CardDefinition : public Component {
public:
    CardDef Data;
};

// The standard 52: hearts, spades, diamonds, clubs, each ace to king.
class DeckStandard : public CardDeck {
public:
    CardAtlas* Atlas = nullptr;
    CardStock* Stock = nullptr;

    void Initialize() override;
};

}  // namespace velmor
