// Shuffle: the memory game's dealer on the main camera. When it first
// runs it lays three copies of every picture, shuffles them with the
// engine's one seeded random source and places a card for each in the
// three-column grid; at the end of the game it reveals the rest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/behavior.h"

namespace velmor::Memory {

class MemoryCard;

class Shuffle : public Behavior {
public:
    struct Card {
        int32_t number = 0;  // the picture
        SpriteId texture{};
        int32_t cardValue = 0;
    };

    std::string memorycard;                 // the card's object template
    std::vector<SpriteId> cards;            // the pictures' card faces
    std::vector<int32_t> value;             // each picture's coins, as `cards`
    std::vector<std::string> names;         // each picture's name, for dumps
    std::vector<Card> cardslist;            // the deck
    std::vector<GameObject> allMemoryCard;  // the board, in deck order
    bool revealDone = false;

    void onStart() override;
    void ShuffleCards();
    void SpawnCards();
    Routine ShowAllMemoryCard();

    MemoryCard* card(size_t position) const;
    // The card's place in the deck; -1 when it is not on the board.
    int positionOf(const GameObject& card) const;
    std::string pictureName(int32_t number) const;

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor::Memory
