// CardDef: one playing card as data — what the deck holds, what the card
// game judges and what the card mesh draws. Records are shared: the deck's
// composition, its draw pile and every dealt card point to the same one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace velmor {

class CardAtlas;
class CardStock;

struct CardDef {
    CardDef() = default;
    CardDef(CardAtlas* atlas, CardStock* stock, std::string text, std::string symbol, int32_t pattern)
        : Atlas(atlas), Stock(stock), Text(std::move(text)), Symbol(std::move(symbol)), Pattern(pattern) {}

    CardAtlas* Atlas = nullptr;  // where the card's shapes are looked up by id
    CardStock* Stock = nullptr;  // size, borders, paper, back, material
    std::string Text;            // rank label and its shape id: "A", "2" ... "10", "J", "Q", "K"
    std::string Symbol;          // suit and its shape id: "Heart", "Spade", "Diamond", "Club"
    int32_t Pattern = 0;         // pips: 1 for an ace, 2 to 10 for number cards, 0 for court cards
    std::string Image;           // picture shape id, or empty ("H-Queen" for the queen of hearts)
    bool FullImage = false;      // the picture fills the inner area instead of two mirrored halves
};

using CardRef = std::shared_ptr<CardDef>;

}  // namespace velmor
