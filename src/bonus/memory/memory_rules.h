// The memory game's rules without a scene: the deal, where each card lies,
// and the triple rule. The scene's dealer and rules components play with
// these, and so does velmor-sim, so both count the same game.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/random.h"

namespace velmor::Memory {

inline constexpr int kCopies = 3;       // every picture is dealt this many times
inline constexpr int kMaxPictures = 9;  // 27 cards
inline constexpr int kColumns = 3;
inline constexpr int kTurnRecordSize = 20;  // 2 x 9 + 1 turns at most end any board

// The picture numbers of the unshuffled deck: 0, 0, 0, 1, 1, 1, ...
std::vector<int32_t> orderedPictures(int pictures);

// Deals a new order: with c entries left it takes c draws, each one picking
// j uniformly in [0, remaining) from the old deck and moving that entry to
// the end of the new one. Every order is equally likely; the source gives
// exactly one draw per entry.
template <class Entry>
void shuffleDeck(std::vector<Entry>& deck, Random& random) {
    std::vector<Entry> old = std::move(deck);
    std::vector<Entry> dealt;
    dealt.reserve(old.size());
    const size_t count = old.size();
    for (size_t k = 0; k < count; ++k) {
        const int j = random.range(0, static_cast<int>(old.size()));
        dealt.push_back(std::move(old[static_cast<size_t>(j)]));
        old.erase(old.begin() + j);
    }
    deck = std::move(dealt);
}

// Rows of the three-column grid that holds `cardCount` cards.
int rowCount(int cardCount);
// Where the card at deck position `position` lies on the table (y = 0):
// x = col x 1.17 - 1.18, z = row x 1.17 - rows x 0.5 - 0.03.
Vec3 cardPosition(int position, int cardCount);

// The cards turned so far and the counts the rule reads. A card turned
// stays face up; the game ends at the third face-up copy of a picture.
struct TurnRecord {
    std::array<int32_t, kTurnRecordSize> numbers{};  // pictures, in turning order
    int32_t cardsOpen = 0;
    int32_t nroftries = 0;
    // Face-up cards showing the picture just turned, that card included.
    int32_t numMatchedCards = 0;

    // Records the next card turned; true when it completes a triple. A full
    // record (never reached with kMaxPictures pictures) takes nothing more.
    bool turn(int32_t number);
    // Entries 0..through (inclusive) that show `number`.
    int32_t matching(int32_t number, int32_t through) const;
    bool full() const { return cardsOpen >= kTurnRecordSize; }
};

}  // namespace velmor::Memory
