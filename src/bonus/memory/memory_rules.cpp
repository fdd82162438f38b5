#include "bonus/memory/memory_rules.h"

namespace velmor::Memory {

namespace {
// A card is one unit; the gap makes the pitch 1.17. The offsets centre the
// three columns on the table and the rows on the camera's view.
constexpr float kGap = 0.17f;
}  // namespace

std::vector<int32_t> orderedPictures(int pictures) {
    std::vector<int32_t> deck;
    for (int32_t i = 0; i < pictures; ++i)
        for (int k = 0; k < kCopies; ++k) deck.push_back(i);
    return deck;
}

int rowCount(int cardCount) {
    if (cardCount <= 0) return 0;
    return cardCount / kColumns + (cardCount % kColumns != 0 ? 1 : 0);
}

Vec3 cardPosition(int position, int cardCount) {
    const int col = position % kColumns, row = position / kColumns;
    const float rows = static_cast<float>(rowCount(cardCount));
    const float c = static_cast<float>(col), r = static_cast<float>(row);
    const float x = c + c * kGap - 1.5f + kGap + 0.15f;
    const float z = r + r * kGap - rows * 0.5f + kGap - 0.2f;
    return {x, 0, z};
}

bool TurnRecord::turn(int32_t number) {
    if (full()) return false;
    numbers[static_cast<size_t>(cardsOpen)] = number;
    numMatchedCards = matching(number, cardsOpen);
    cardsOpen += 1;
    nroftries += 1;
    return numMatchedCards == kCopies;
}

int32_t TurnRecord::matching(int32_t number, int32_t through) const {
    int32_t n = 0;
    for (int32_t i = 0; i <= through && i < kTurnRecordSize; ++i) n += numbers[static_cast<size_t>(i)] == number;
    return n;
}

}  // namespace velmor::Memory
