// The double-up's rule of a guess, without its scene: a card's colour, and
// what a right guess does to the stake. The card game plays by these, and
// velmor-sim measures them with the deck's own rules.
#pragma once

#include <string>
#include <string_view>

#include "bonus/cards/card_def.h"

namespace velmor {

inline constexpr float kColourWin = 2;  // a right colour doubles the stake
inline constexpr float kSuitWin = 4;    // a right suit quadruples it
inline constexpr float kJokerWin = 2;   // a joker doubles it, whatever the card

// "red" for hearts and diamonds, "black" for any other suit (or none).
const char* cardColour(std::string_view symbol);

// Whether a guess of "red" or "black", or of "Spade", "Heart", "Diamond" or
// "Club", is right about `card`.
bool colourRight(std::string_view guessed, const CardDef& card);
bool suitRight(std::string_view guessed, const CardDef& card);

}  // namespace velmor
