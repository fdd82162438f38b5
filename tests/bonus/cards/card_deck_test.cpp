// The deck: the standard 52 in their order, refills, draws from the top,
// and a shuffle that takes one draw over the whole pile per position from
// the engine's seeded source.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "bonus/cards/deck_rules.h"
#include "cards_fixture.h"
#include "platform/log.h"
#include "platform/random.h"

namespace velmor::testing {
namespace {

using CardDeckTest = CardsTest;

TEST_F(CardDeckTest, TheStandardDeckResetsToFiftyTwoInSuitAndRankOrder) {
    LogCapture log;
    deck->Initialize();
    EXPECT_TRUE(log.contains("Atlas = CardsAtlas"));
    ASSERT_EQ(deck->m_itemList.size(), 52u);
    deck->Reset();
    ASSERT_EQ(deck->m_cards.size(), 52u);
    const char* suits[] = {"Heart", "Spade", "Diamond", "Club"};
    const char* prefixes[] = {"H-", "S-", "D-", "C-"};
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const char* courts[] = {"Jack", "Queen", "King"};
    for (int i = 0; i < 52; ++i) {
        const CardDef& c = *deck->m_cards[static_cast<size_t>(i)];
        const int suit = i / 13, rank = i % 13;
        EXPECT_EQ(c.Symbol, suits[suit]) << i;
        EXPECT_EQ(c.Text, ranks[rank]) << i;
        EXPECT_EQ(c.Pattern, rank < 10 ? rank + 1 : 0) << i;
        EXPECT_EQ(c.Image, rank < 10 ? std::string() : std::string(prefixes[suit]) + courts[rank - 10]) << i;
        EXPECT_FALSE(c.FullImage);
        EXPECT_EQ(c.Atlas, atlas);
        EXPECT_EQ(c.Stock, stock);
        EXPECT_EQ(deck->m_itemList[static_cast<size_t>(i)].Count, 1);
    }
    // A second refill empties the pile first, and shares the same records.
    const CardRef first = deck->m_cards.front();
    deck->Reset();
    EXPECT_EQ(deck->m_cards.size(), 52u);
    EXPECT_EQ(deck->m_cards.front(), first);
}

TEST_F(CardDeckTest, PopTakesTheTopOfThePileAndNothingFromAnEmptyOne) {
    deck->Initialize();
    deck->Reset();
    CardRef king = deck->Pop(), queen = deck->Pop();
    ASSERT_TRUE(king && queen);
    EXPECT_EQ(king->Text + " " + king->Symbol, "K Club");
    EXPECT_EQ(queen->Text + " " + queen->Symbol, "Q Club");
    EXPECT_EQ(deck->m_cards.size(), 50u);
    deck->m_cards.clear();
    EXPECT_EQ(deck->Pop(), nullptr);
    EXPECT_TRUE(deck->m_cards.empty());
}

TEST_F(CardDeckTest, AnItemPutsItsCardInAsOftenAsItsCount) {
    CardRef a = card("A", "Heart", 1), b = card("2", "Spade", 2), c = card("3", "Club", 3), d = card("4", "Club", 4);
    deck->m_itemList = {{3, a}, {0, b}, {1, c}, {-2, d}};
    deck->Reset();
    EXPECT_EQ(deck->m_cards, (std::vector<CardRef>{a, a, a, c}));
}

TEST_F(CardDeckTest, TheShuffleTakesOneDrawPerPositionFromTheEnginesSource) {
    deck->Initialize();
    deck->Reset();
    Random expected = engine().random();
    for (int i = 0; i < 52; ++i) expected.range(0, 52);
    deck->Shuffle();
    EXPECT_EQ(engine().random(), expected) << "52 draws in [0, 52), no more";
    std::vector<CardRef> shuffled = deck->m_cards, again;
    std::vector<CardRef> sorted = shuffled;
    std::sort(sorted.begin(), sorted.end());
    deck->Reset();
    std::vector<CardRef> whole = deck->m_cards;
    std::sort(whole.begin(), whole.end());
    EXPECT_EQ(sorted, whole) << "the same 52 cards";

    // The same seed deals the same order.
    Random a(77), b(77);
    deck->Reset();
    deck->Shuffle(a);
    again = deck->m_cards;
    deck->Reset();
    deck->Shuffle(b);
    EXPECT_EQ(deck->m_cards, again);
}

// Each position swaps with any card of the pile, not only with those after
// it. Over three cards that makes 27 equally likely draw sequences for six
// orders, and the untouched order comes 4 times in 27 (an even shuffle: 1 in 6).
TEST_F(CardDeckTest, TheShuffleDrawsOverTheWholePile) {
    CardRef a = card("A", "Heart", 1), b = card("2", "Heart", 2), c = card("3", "Heart", 3);
    deck->m_itemList = {{1, a}, {1, b}, {1, c}};
    Random random(5);
    int unchanged = 0;
    const int rounds = 27000;
    for (int i = 0; i < rounds; ++i) {
        deck->Reset();
        deck->Shuffle(random);
        unchanged += deck->m_cards == std::vector<CardRef>{a, b, c};
    }
    EXPECT_NEAR(unchanged, rounds * 4 / 27, 300);
}

// velmor-sim deals with the deck's rules alone, without a scene: they must
// be the deck's own, card for card and draw for draw.
TEST_F(CardDeckTest, TheRulesAloneDealWhatTheDeckDeals) {
    deck->Initialize();
    deck->Reset();
    std::vector<CardRef> pile = standardCards(atlas, stock);
    ASSERT_EQ(pile.size(), deck->m_cards.size());
    for (size_t i = 0; i < pile.size(); ++i) {
        const CardDef &a = *pile[i], &b = *deck->m_cards[i];
        EXPECT_EQ(std::tie(a.Text, a.Symbol, a.Pattern, a.Image, a.Atlas, a.Stock),
                  std::tie(b.Text, b.Symbol, b.Pattern, b.Image, b.Atlas, b.Stock))
            << i;
    }
    Random forDeck(9), forRules(9);
    deck->Shuffle(forDeck);
    shufflePile(pile, forRules);
    EXPECT_EQ(forDeck, forRules) << "the same draws";
    for (int k = 0; k < 52; ++k) {
        const CardRef fromDeck = deck->Pop(), fromRules = drawTop(pile);
        ASSERT_TRUE(fromDeck && fromRules);
        EXPECT_EQ(fromDeck->Symbol + fromDeck->Text, fromRules->Symbol + fromRules->Text) << k;
    }
    EXPECT_EQ(drawTop(pile), nullptr);
}

}  // namespace
}  // namespace velmor::testing
