/*
 * Turns a composition into a draw pile: Initialize fills the item list, Reset expands it into the
 * pile, and Shuffle mixes what Reset left there, so they are called in that order before Pop.
 */
#include "bonus/cards/card_deck.h"

#include <utility>

#include "bonus/cards/card_atlas.h"
#include "bonus/cards/deck_rules.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

void CardDeck::Reset() {
    m_cards.clear();
    // A Count of zero or less adds no card.
    for (const DeckItem& item : m_itemList)
        for (int32_t i = 0; i < item.Count; ++i) m_cards.push_back(item.Card);
}

void CardDeck::Shuffle() {
    Shuffle(engine().random());
}

void CardDeck::Shuffle(Random& random) {
    shufflePile(m_cards, random);
}

CardRef CardDeck::Pop() {
    return drawTop(m_cards);
}

void DeckStandard::Initialize() {
    log::info("Atlas = ", Atlas ? Atlas->name() : std::string("(none)"));
    m_itemList.clear();
    m_itemList.reserve(kStandardDeckSize);
    for (CardRef& card : standardCards(Atlas, Stock)) m_itemList.push_back({1, std::move(card)});
}

}  // namespace velmor
