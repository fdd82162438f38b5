/*
 * Builds the deck suit by suit, allocating a separate record per card while the atlas and stock
 * pointers are shared by the whole deck. A suit adds 1 + 9 + 3 = 13 cards, so the four fill the
 * reserved 52.
 */
#include "bonus/cards/deck_rules.h"

#include <string>

namespace velmor {

std::vector<CardRef> standardCards(CardAtlas* atlas, CardStock* stock) {
    struct Suit {
        const char* symbol;
        const char* prefix;
    };
    static constexpr Suit kSuits[] = {{"Heart", "H-"}, {"Spade", "S-"}, {"Diamond", "D-"}, {"Club", "C-"}};
    static constexpr const char* kNumbers[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10"};
    struct Court {
        const char* text;
        const char* picture;
    };
    static constexpr Court kCourts[] = {{"J", "Jack"}, {"Q", "Queen"}, {"K", "King"}};

    std::vector<CardRef> cards;
    cards.reserve(kStandardDeckSize);
    for (const Suit& suit : kSuits) {
        cards.push_back(std::make_shared<CardDef>(atlas, stock, "A", suit.symbol, 1));
        // The pattern equals the pip count, and kNumbers starts at "2": pattern 10 reads index 8,
        // the last of nine.
        for (int32_t pattern = 2; pattern <= 10; ++pattern)
            cards.push_back(std::make_shared<CardDef>(atlas, stock, kNumbers[pattern - 2], suit.symbol, pattern));
        for (const Court& court : kCourts) {
            auto card = std::make_shared<CardDef>(atlas, stock, court.text, suit.symbol, 0);
            // Courts use pattern 0, so the picture name tells them apart, as in "S-King".
            card->Image = std::string(suit.prefix) + court.picture;
            cards.push_back(std::move(card));
        }
    }
    return cards;
}

}  // namespace velmor
