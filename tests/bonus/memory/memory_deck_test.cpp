// The deck file: the shipped one, and every fault named where it is.
#include "bonus/memory/memory_deck.h"

#include <gtest/gtest.h>

#include <set>

#include "support/temp_dir.h"

namespace velmor::Memory {
namespace {

// The horse race pays 10, 5, 2, 1, 1 and 1 times its 1000-coin stake for
// the six places, each equally likely.
constexpr double kRaceMeanPay = (10000 + 5000 + 2000 + 1000 + 1000 + 1000) / 6.0;

// Runs against the real deck at the default path, so editing that file can fail this test. Nine
// pictures is also the parser's own limit, while the lower bound of six is asked for only here.
// The pay check compares averages, so one picture may be worth more than the race's mean as long
// as cheaper ones balance it.
TEST(MemoryDeckFile, TheShippedDeckDealsSixToNineDistinctPicturesPayingNoMoreThanTheRace) {
    const MemoryDeckLoad load = loadMemoryDeck(defaultMemoryDeckPath());
    // Stops the test before the deck is dereferenced, and the empty check keeps the failure
    // message from reading a first error that isn't there.
    ASSERT_TRUE(load.ok()) << (load.errors.empty() ? "" : load.errors.front());
    const MemoryDeck& deck = *load.deck;
    EXPECT_GE(deck.pictures.size(), 6u);
    EXPECT_LE(deck.pictures.size(), 9u);
    std::set<std::string> glyphs;
    for (const MemoryPicture& p : deck.pictures) {
        glyphs.insert(p.glyph);
        EXPECT_GT(p.value, 0) << p.name;
    }
    // The set drops repeats, so equal sizes mean that no two pictures share a glyph.
    EXPECT_EQ(glyphs.size(), deck.pictures.size());
    // The race's mean is 20000 / 6, about 3333.3 coins, and the deck's mean may equal it but not
    // exceed it.
    EXPECT_LE(deck.meanValue(), kRaceMeanPay);
}

// Builds one picture as JSON text. The value is pasted in without quotes, so a case can pass 0,
// 2.5 or a quoted 500 to get a number or a text, and extra has to bring its own leading comma.
std::string picture(const std::string& name, const std::string& glyph, const std::string& value = "500",
                    const std::string& extra = "") {
    return R"({"name": ")" + name + R"(", "glyph": ")" + glyph + R"(", "color": "#c8203c", "value": )" + value + extra +
           "}";
}

struct BadDeck {
    const char* what;
    std::string text;
    std::vector<std::string> says;  // every one of these faults, with its path
};

// Each case goes through the parser as text, with deck.json as the source name that opens its
// messages. Expected paths count pictures from zero, so a repeat in the second picture is reported
// at pictures[1].
TEST(MemoryDeckFile, EveryFaultIsNamedWithItsFieldPath) {
    // Ten pictures with different names and glyphs, P0 to P9 and G0 to G9, so the list breaks the
    // limit on their number and not the rules against repeats.
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += (i ? "," : "") + picture("P" + std::to_string(i), "G" + std::to_string(i));
    const BadDeck cases[] = {
        {"not JSON", "{pictures", {"deck.json: not valid JSON (parse error"}},
        {"a list", "[]", {"deck.json: must be a JSON object, not a list"}},
        {"no pictures", "{}", {"deck.json:pictures: missing (expected a list of 1 to 9 pictures)"}},
        {"pictures not a list", R"({"pictures": 3})", {"deck.json:pictures: must be a list, not a whole number"}},
        {"no picture",
         R"({"pictures": []})",
         {"deck.json:pictures: must list 1 to 9 pictures (at most 27 cards), not 0"}},
        {"ten pictures", "{\"pictures\": [" + ten + "]}", {"deck.json:pictures: must list 1 to 9 pictures", "not 10"}},
        {"a picture not an object", R"({"pictures": ["A"]})", {"deck.json:pictures[0]: must be an object, not text"}},
        {"no value",
         R"({"pictures": [{"name": "A", "glyph": "a", "color": "#000000"}]})",
         {"deck.json:pictures[0].value: missing (expected a whole number of coins)"}},
        {"value zero",
         "{\"pictures\": [" + picture("A", "a", "0") + "]}",
         {"deck.json:pictures[0].value: must be a whole number of coins from 1 to 1000000, not 0"}},
        {"value with a fraction",
         "{\"pictures\": [" + picture("A", "a", "2.5") + "]}",
         {"pictures[0].value: must be a whole number of coins", "not 2.5"}},
        {"value as text",
         "{\"pictures\": [" + picture("A", "a", "\"500\"") + "]}",
         {"pictures[0].value: must be a whole number of coins from 1 to 1000000, not text"}},
        {"value too big", "{\"pictures\": [" + picture("A", "a", "1000001") + "]}", {"not 1000001"}},
        {"bad colour",
         R"({"pictures": [{"name": "A", "glyph": "a", "color": "red", "value": 5}]})",
         {"deck.json:pictures[0].color: must be a colour written #rrggbb, not 'red'"}},
        {"colour too long",
         R"({"pictures": [{"name": "A", "glyph": "a", "color": "#ff00001", "value": 5}]})",
         {"deck.json:pictures[0].color: must be a colour written #rrggbb, not '#ff00001'"}},
        {"colour not hex",
         R"({"pictures": [{"name": "A", "glyph": "a", "color": "#12345g", "value": 5}]})",
         {"deck.json:pictures[0].color: must be a colour written #rrggbb, not '#12345g'"}},
        {"empty glyph",
         "{\"pictures\": [" + picture("A", "") + "]}",
         {"deck.json:pictures[0].glyph: must be 1 to 16 bytes of printable text"}},
        {"same name twice",
         "{\"pictures\": [" + picture("A", "a") + "," + picture("A", "b") + "]}",
         {"deck.json:pictures[1].name: 'A' is already pictures[0]"}},
        {"same glyph twice",
         "{\"pictures\": [" + picture("A", "a") + "," + picture("B", "a") + "]}",
         {"deck.json:pictures[1].glyph: is drawn the same as pictures[0]'s"}},
        {"unknown fields",
         "{\"extra\": 1, \"pictures\": [" + picture("A", "a", "5", R"(, "prize": 3)") + "]}",
         {"deck.json:extra: unknown field", "deck.json:pictures[0].prize: unknown field"}},
    };
    // Errors are joined into one text and searched for fragments, so their order is free and an
    // additional error doesn't fail a case. The last case expects two faults from a single parse,
    // which shows that reading goes on after the first one.
    for (const BadDeck& c : cases) {
        const MemoryDeckLoad load = parseMemoryDeck(c.text, "deck.json");
        EXPECT_FALSE(load.ok()) << c.what;
        std::string all;
        for (const std::string& e : load.errors) all += e + "\n";
        for (const std::string& s : c.says) EXPECT_NE(all.find(s), std::string::npos) << c.what << ":\n" << all;
    }
}

// Keys that start with an underscore pass as comments both at the top level and inside a picture,
// whereas other unknown keys are faults in the test above.
TEST(MemoryDeckFile, CommentsAreSkippedAndAGoodDeckReadsWhole) {
    const MemoryDeckLoad load = parseMemoryDeck(
        R"({"_about": "two", "pictures": [
            {"_note": "x", "name": "Cherries", "glyph": "C", "color": "#C8203c", "value": 500},
            {"name": "Crown", "glyph": "K", "color": "#8a3ac4", "value": 8000}]})",
        "deck.json");
    ASSERT_TRUE(load.ok()) << load.errors.front();
    ASSERT_EQ(load.deck->pictures.size(), 2u);
    const MemoryPicture& c = load.deck->pictures[0];
    EXPECT_EQ(c.name, "Cherries");
    EXPECT_EQ(c.glyph, "C");
    // Hex digits are read in either case: C8 is 200, 20 is 32 and 3c is 60.
    EXPECT_EQ(c.color, Color::rgb8(200, 32, 60));
    // Values come out in file order, and their plain average is (500 + 8000) / 2 = 4250.
    EXPECT_EQ(load.deck->values(), (std::vector<int32_t>{500, 8000}));
    EXPECT_DOUBLE_EQ(load.deck->meanValue(), 4250);
}

// The temporary directory is new and nothing is written to it, so the path can't exist. The count
// is asserted before the first error is read, and the whole message is compared, path included.
TEST(MemoryDeckFile, AMissingFileIsNamed) {
    testing::TempDir dir;
    const MemoryDeckLoad load = loadMemoryDeck(dir.file("none.json"));
    ASSERT_EQ(load.errors.size(), 1u);
    EXPECT_EQ(load.errors[0], dir.file("none.json") + ": no such file");
}

}  // namespace
}  // namespace velmor::Memory
