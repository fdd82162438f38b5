// The memory game's rules without a scene: where the cards lie, the deal,
// and the triple rule with its limits.
#include "bonus/memory/memory_rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <vector>

namespace velmor::Memory {
namespace {

TEST(MemoryGrid, EighteenCardsLieInSixRowsOfThreeColumns) {
    EXPECT_EQ(rowCount(18), 6);
    const float columns[3] = {-1.18f, -0.01f, 1.16f};
    for (int p = 0; p < 18; ++p) {
        const Vec3 at = cardPosition(p, 18);
        EXPECT_NEAR(at.x, columns[p % 3], 1e-5f) << p;
        EXPECT_EQ(at.y, 0) << p;
        EXPECT_NEAR(at.z, (p / 3) * 1.17f - 3.03f, 1e-5f) << p;
    }
    EXPECT_NEAR(cardPosition(0, 18).z, -3.03f, 1e-5f);
    EXPECT_NEAR(cardPosition(17, 18).z, 2.82f, 1e-5f);
}

// Rows are the card count divided by three, rounded up. In the cases here the first row's z falls
// by half a unit per row: -1.03 for two rows, -3.03 for six and -4.53 for nine.
TEST(MemoryGrid, RowsFollowTheCardCount) {
    const std::pair<int, int> cases[] = {{0, 0}, {1, 1}, {3, 1}, {4, 2}, {6, 2}, {7, 3}, {18, 6}, {27, 9}};
    for (auto [count, rows] : cases) EXPECT_EQ(rowCount(count), rows) << count;
    // The row offset moves with the number of rows: a nine-row board starts lower.
    EXPECT_NEAR(cardPosition(0, 27).z, -4.53f, 1e-5f);
    EXPECT_NEAR(cardPosition(26, 27).z, 8 * 1.17f - 4.53f, 1e-4f);
    // Card 3 of 4 is alone in the second row, and its offset is that of two full rows.
    EXPECT_NEAR(cardPosition(3, 4).z, 1.17f - 1.03f, 1e-5f) << "a part row counts as a row";
}

TEST(MemoryDeal, TheDeckHoldsEveryPictureThreeTimesInOrder) {
    EXPECT_EQ(orderedPictures(3), (std::vector<int32_t>{0, 0, 0, 1, 1, 1, 2, 2, 2}));
    EXPECT_TRUE(orderedPictures(0).empty());
}

// Pins the exact algorithm and not just a fair result, so a shuffle that draws differently fails
// even if it is equally random.
TEST(MemoryDeal, TheShuffleTakesOneDrawFromTheRemainingPerCard) {
    std::vector<int32_t> deck = orderedPictures(6);
    Random source(42), replay(42);
    shuffleDeck(deck, source);
    // The same draws by hand: j in [0, remaining) moves the old deck's entry j to the new deck.
    std::vector<int32_t> old = orderedPictures(6), expected;
    while (!old.empty()) {
        // The upper bound is exclusive, so j is a valid index. Erasing closes the gap, and the
        // next draw covers one card fewer.
        const int j = replay.range(0, static_cast<int>(old.size()));
        expected.push_back(old[static_cast<size_t>(j)]);
        old.erase(old.begin() + j);
    }
    EXPECT_EQ(deck, expected);
    // Equal generators after equal seeds mean that both sides drew the same amount.
    EXPECT_EQ(source, replay) << "no draw more or fewer than the cards";
    std::vector<int32_t> sorted = deck;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, orderedPictures(6));
}

TEST(MemoryDeal, EveryOrderOfTheDeckIsEquallyLikely) {
    // Two pictures: 6! / (3! 3!) = 20 orders.
    Random random(7);
    std::map<std::vector<int32_t>, int> seen;
    const int deals = 100000;
    // The deck is rebuilt in order for each deal while the generator runs on, so each order should
    // turn up about 100000 / 20 = 5000 times.
    for (int i = 0; i < deals; ++i) {
        std::vector<int32_t> deck = orderedPictures(2);
        shuffleDeck(deck, random);
        ++seen[deck];
    }
    ASSERT_EQ(seen.size(), 20u);
    for (const auto& [order, count] : seen) EXPECT_NEAR(count, deals / 20, 400) << "5 standard deviations";
}

// The expected match count is how many copies of the last turned picture are face up: 0, 1, 0, 1,
// 2 ends at 1 because the 2 is new.
struct TurnCase {
    const char* what;
    std::vector<int32_t> turns;
    int endsOn;  // 1-based turn that completes the triple; 0: never
    int32_t matchedAtEnd;
};

TEST(MemoryTurns, TheThirdFaceUpCopyEndsTheGame) {
    const TurnCase cases[] = {
        {"three alike at once", {4, 4, 4}, 3, 3},
        {"two pairs, then the second picture's third copy", {0, 1, 0, 1, 1}, 5, 3},
        {"two pairs, then a new picture", {0, 1, 0, 1, 2}, 0, 1},
        {"six pictures twice each, then any", {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 3}, 13, 3},
        {"pairs never end it", {0, 0, 1, 1, 2, 2}, 0, 2},
    };
    // The turn is made before endedOn is tested, so each entry reaches the record and the counters
    // can be compared with the full list, while endedOn keeps the first completing turn.
    for (const TurnCase& c : cases) {
        TurnRecord record;
        int endedOn = 0;
        for (size_t i = 0; i < c.turns.size(); ++i)
            if (record.turn(c.turns[i]) && !endedOn) endedOn = static_cast<int>(i) + 1;
        EXPECT_EQ(endedOn, c.endsOn) << c.what;
        EXPECT_EQ(record.numMatchedCards, c.matchedAtEnd) << c.what;
        EXPECT_EQ(record.nroftries, static_cast<int32_t>(c.turns.size())) << c.what;
        EXPECT_EQ(record.cardsOpen, static_cast<int32_t>(c.turns.size())) << c.what;
    }
}

// Plays random deals turned in random orders until the rule ends each one.
std::vector<int> turnsToEnd(int pictures, int games, uint64_t seed) {
    // With at least one picture the deck holds a triple, so each game ends before the cards run
    // out and the number of tries is its length.
    Random random(seed);
    std::vector<int> lengths;
    for (int g = 0; g < games; ++g) {
        std::vector<int32_t> deck = orderedPictures(pictures);
        shuffleDeck(deck, random);
        shuffleDeck(deck, random);  // the player's order: any order of the dealt cards
        TurnRecord record;
        for (int32_t number : deck)
            if (record.turn(number)) break;
        lengths.push_back(record.nroftries);
    }
    return lengths;
}

// Twelve turns can show six pictures twice each, so the thirteenth must complete a triple. The
// seed is fixed, so the shortest and longest games found are the same on every run.
TEST(MemoryTurns, SixPicturesEndByTheThirteenthTurnAndCanEndOnTheThird) {
    const std::vector<int> lengths = turnsToEnd(6, 20000, 3);
    EXPECT_EQ(*std::min_element(lengths.begin(), lengths.end()), 3);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 13);
}

// Two rounds of nine give 18 turns without a triple. The nineteenth ends the game with the record
// still not full.
TEST(MemoryTurns, NinePicturesNeverFillTheTwentyEntryRecord) {
    TurnRecord record;
    for (int round = 0; round < 2; ++round)
        for (int32_t p = 0; p < 9; ++p) EXPECT_FALSE(record.turn(p));
    EXPECT_TRUE(record.turn(8)) << "the 19th card always makes a triple";
    EXPECT_FALSE(record.full());
    const std::vector<int> lengths = turnsToEnd(9, 5000, 4);
    EXPECT_LE(*std::max_element(lengths.begin(), lengths.end()), 19);
}

// All numbers differ, so no triple forms while filling. The additional 100 would only make a pair,
// so it is the unchanged counters that prove the turn was refused.
TEST(MemoryTurns, AFullRecordTakesNothingMore) {
    TurnRecord record;
    for (int32_t i = 0; i < kTurnRecordSize; ++i) record.turn(100 + i);
    ASSERT_TRUE(record.full());
    EXPECT_FALSE(record.turn(100));
    EXPECT_EQ(record.cardsOpen, kTurnRecordSize);
    EXPECT_EQ(record.nroftries, kTurnRecordSize);
}

}  // namespace
}  // namespace velmor::Memory
