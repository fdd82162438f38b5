// What the first guesses of a visit will deal: the visit's shuffle made on
// a copy of the table's deck, from a copy of the engine's random source as
// it stands. The real shuffle draws the same numbers, so the same cards.
#pragma once

#include <vector>

#include "bonus/cards/card_deck.h"
#include "bonus/doubleup/card_game.h"
#include "platform/engine.h"
#include "platform/random.h"

namespace velmor::testing {

inline std::vector<CardRef> cardsOfTheVisit(Engine& engine, const CardGame& game, size_t n) {
    const auto& deck = *static_cast<const DeckStandard*>(game.Deck);
    GameObject scratch = engine.create("ScratchDeck");
    auto& copy = scratch.add<DeckStandard>();
    copy.Atlas = deck.Atlas;
    copy.Stock = deck.Stock;
    copy.Initialize();
    copy.Reset();
    Random random = engine.random();
    copy.Shuffle(random);
    std::vector<CardRef> cards;
    while (cards.size() < n && !copy.m_cards.empty()) cards.push_back(copy.Pop());
    engine.destroy(scratch);
    return cards;
}

}  // namespace velmor::testing
