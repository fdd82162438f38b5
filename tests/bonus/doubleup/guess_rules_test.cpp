// The double-up's rule of a guess, as velmor-sim plays it without the scene:
// a card's colour by its suit, and a guess right only on its own colour or suit.
#include "bonus/doubleup/guess_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace velmor {
namespace {

TEST(GuessRules, HeartsAndDiamondsAreRedTheOthersBlack) {
    struct Case {
        const char* suit;
        const char* colour;
    };
    for (const Case& c : {Case{"Heart", "red"}, Case{"Diamond", "red"}, Case{"Spade", "black"}, Case{"Club", "black"},
                          Case{"", "black"}}) {
        EXPECT_STREQ(cardColour(c.suit), c.colour) << c.suit;
        const CardDef card(nullptr, nullptr, "7", c.suit, 7);
        EXPECT_TRUE(colourRight(c.colour, card)) << c.suit;
        EXPECT_FALSE(colourRight(std::string(c.colour) == "red" ? "black" : "red", card)) << c.suit;
    }
}

TEST(GuessRules, ASuitGuessIsRightOnlyOnItsOwnSuit) {
    const CardDef queen(nullptr, nullptr, "Q", "Diamond", 0);
    EXPECT_TRUE(suitRight("Diamond", queen));
    for (const char* other : {"Heart", "Spade", "Club", "karon", ""}) EXPECT_FALSE(suitRight(other, queen)) << other;
}

}  // namespace
}  // namespace velmor
