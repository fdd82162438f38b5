// The deck as rules: the standard 52 in their order, the shuffle of a draw
// pile and the draw from its top. The deck component and velmor-sim both
// play by these, so what the simulator measures is the game's own deck.
#pragma once

#include <utility>
#include <vector>

#include "bonus/cards/card_def.h"
#include "platform/random.h"

namespace velmor {

inline constexpr int kStandardDeckSize = 52;

// Hearts, spades, diamonds, clubs, each ace to king, on `atlas` and `stock`.
std::vector<CardRef> standardCards(CardAtlas* atlas = nullptr, CardStock* stock = nullptr);

// Every position, first to last, swaps with a card drawn from the whole pile
// (itself included): n draws for n cards, so a seed replays a visit card for card.
template <class Card>
void shufflePile(std::vector<Card>& pile, Random& random) {
    const int n = static_cast<int>(pile.size());
    for (int index = 0; index < n; ++index) {
        const int j = random.range(0, n);
        if (j != index) std::swap(pile[static_cast<size_t>(index)], pile[static_cast<size_t>(j)]);
    }
}

// The top card (the end of the pile), taken off it; none when it is empty.
template <class Card>
Card drawTop(std::vector<Card>& pile) {
    if (pile.empty()) return Card{};
    Card top = std::move(pile.back());
    pile.pop_back();
    return top;
}

}  // namespace velmor
