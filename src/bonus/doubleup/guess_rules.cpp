/*
 * Judges guesses by exact, case-sensitive text comparison, the colour guess being checked against
 * a name derived from the card's symbol.
 */
#include "bonus/doubleup/guess_rules.h"

namespace velmor {

const char* cardColour(std::string_view symbol) {
    return symbol == "Heart" || symbol == "Diamond" ? "red" : "black";
}

bool colourRight(std::string_view guessed, const CardDef& card) {
    return guessed == cardColour(card.Symbol);
}

bool suitRight(std::string_view guessed, const CardDef& card) {
    return guessed == card.Symbol;
}

}  // namespace velmor
