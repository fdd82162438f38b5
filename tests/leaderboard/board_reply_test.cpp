// Replies of the online board, good and hostile, and the requests sent to it.
#include "leaderboard/board_reply.h"

#include <gtest/gtest.h>

#include "board_fixture.h"

namespace velmor::testing {
namespace {

// Feeds reply texts to the two parsers and checks the text check and the URL builders beside them.
// A parser gives either a value or an error text, and a refused reply has no value at all, not
// even its good entries. The refusals of the top ten run through one table that pairs a body with
// part of the expected reason. Rows that probe one field keep the others valid, so the reason can
// only come from the field under test.
TEST(BoardReply, ATopTenIsReadWithTheAskingPlayersMark) {
    auto p = parseTopReply(tenPlayers(3));
    ASSERT_TRUE(p.value) << p.error;
    ASSERT_EQ(p.value->entries.size(), 10u);
    EXPECT_EQ(p.value->entries[0].rank, 1);
    EXPECT_EQ(p.value->entries[0].name, "Player 1");
    EXPECT_EQ(p.value->entries[0].score, 95000);
    // Index 2 holds rank 3, the marked player. The entry after it has no "you" field, and a
    // missing mark reads as false.
    EXPECT_TRUE(p.value->entries[2].you);
    EXPECT_FALSE(p.value->entries[3].you);
    // Fewer players, names in any script, equal scores, gaps in the ranks, and fields this game does not know.
    auto few = parseTopReply(R"({"entries": [{"rank": 1, "name": "Zoë Đurić", "score": 500, "country": "RS"},
        {"rank": 3, "name": "山田 太郎", "score": 500}], "season": 4})");
    ASSERT_TRUE(few.value) << few.error;
    EXPECT_EQ(few.value->entries[1].name, "山田 太郎");
    // A board with no players yet is a valid reply, unlike one whose "entries" is missing.
    EXPECT_TRUE(parseTopReply(R"({"entries": []})").value);
    // A name of exactly twenty characters, some of them two bytes long.
    EXPECT_TRUE(parseTopReply(R"({"entries": [{"rank": 1, "name": "ééééééééééaaaaaaaaaa", "score": 0}]})").value);
}

// The body is a std::string because several rows are built at run time, and one is as long as the
// size limit itself.
struct Hostile {
    const char* what;
    std::string body;
    const char* error;  // part of the reason
};

// Takes the inside of the list, so it can hold one entry, several with commas between them, or
// something that is no entry, such as 7.
std::string entry(const std::string& fields) {
    return "{\"entries\": [" + fields + "]}";
}

TEST(BoardReply, EveryHostileReplyIsRefusedWithItsReason) {
    const Hostile cases[] = {
        {"not JSON", "<html>Bad gateway</html>", "not JSON"},
        {"an array", "[1, 2]", "not an object"},
        {"no entries", "{}", "\"entries\" must be an array"},
        {"entries not a list", R"({"entries": {"rank": 1}})", "\"entries\" must be an array"},
        {"eleven players",
         [] {
             std::string s;
             // Ranks rise from 1 to 11 while scores fall from 999 to 989, so the order rules hold
             // and the number of players is the only thing wrong.
             for (int i = 1; i <= 11; ++i)
                 s += (i > 1 ? "," : "") + std::string("{\"rank\":") + std::to_string(i) +
                      ",\"name\":\"P\",\"score\":" + std::to_string(1000 - i) + "}";
             return entry(s);
         }(),
         "more than 10"},
        {"an entry not an object", entry("7"), "must be an object"},
        {"rank 0", entry(R"({"rank": 0, "name": "A", "score": 1})"), "\"rank\""},
        {"rank with a fraction", entry(R"({"rank": 1.5, "name": "A", "score": 1})"), "\"rank\""},
        {"rank as text", entry(R"({"rank": "1", "name": "A", "score": 1})"), "\"rank\""},
        {"no score", entry(R"({"rank": 1, "name": "A"})"), "\"score\""},
        {"negative score", entry(R"({"rank": 1, "name": "A", "score": -5})"), "\"score\""},
        {"score past 10^15", entry(R"({"rank": 1, "name": "A", "score": 1000000000000001})"), "\"score\""},
        {"score as a float", entry(R"({"rank": 1, "name": "A", "score": 10.0})"), "\"score\""},
        {"score past 64 bits", entry(R"({"rank": 1, "name": "A", "score": 99999999999999999999})"), "\"score\""},
        {"name not text", entry(R"({"rank": 1, "name": 5, "score": 1})"), "\"name\" must be a text"},
        {"empty name", entry(R"({"rank": 1, "name": "", "score": 1})"), "is empty"},
        {"blank name", entry(R"({"rank": 1, "name": "   ", "score": 1})"), "is empty"},
        {"long name", entry(R"({"rank": 1, "name": "aaaaaaaaaaaaaaaaaaaaa", "score": 1})"), "longer than 20"},
        {"a bell in the name", entry(R"({"rank": 1, "name": "a\u0007b", "score": 1})"), "control"},
        {"a line break", entry(R"({"rank": 1, "name": "a\nb", "score": 1})"), "control"},
        {"a direction override", entry(R"({"rank": 1, "name": "a\u202Eb", "score": 1})"), "control"},
        {"a zero-width space", entry(R"({"rank": 1, "name": "a\u200Bb", "score": 1})"), "control"},
        {"markup", entry(R"({"rank": 1, "name": "<color=red>X", "score": 1})"), "'<' or '>'"},
        {"you not a flag", entry(R"({"rank": 1, "name": "A", "score": 1, "you": 1})"), "\"you\""},
        {"ranks falling", entry(R"({"rank": 2, "name": "A", "score": 9}, {"rank": 1, "name": "B", "score": 5})"),
         "ranks must rise"},
        {"a lower rank scoring more",
         entry(R"({"rank": 1, "name": "A", "score": 5}, {"rank": 2, "name": "B", "score": 9})"), "cannot score more"},
        {"bad UTF-8", entry("{\"rank\": 1, \"name\": \"a\xFF\", \"score\": 1}"), "not UTF-8"},
        {"an overlong slash", entry("{\"rank\": 1, \"name\": \"a\xC0\xAF\", \"score\": 1}"), "not UTF-8"},
        {"a lone surrogate", entry("{\"rank\": 1, \"name\": \"a\xED\xA0\x80\", \"score\": 1}"), "not UTF-8"},
        {"an escaped lone surrogate", entry(R"({"rank": 1, "name": "a\uD800", "score": 1})"), "not JSON"},
        {"nested deep", std::string(40, '[') + std::string(40, ']'), "nested too deeply"},
        {"too large", "{\"entries\": [], \"pad\": \"" + std::string(kMaxBoardReplyBytes, 'x') + "\"}", "larger than"},
    };
    for (const Hostile& c : cases) {
        auto p = parseTopReply(c.body);
        EXPECT_FALSE(p.value) << c.what;
        // Only a part of the reason is matched, so the wording around it may change. The checks do
        // not stop the loop, and the row's name in the message tells which reply failed.
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.what << ": " << p.error;
    }
}

TEST(BoardReply, TheSubmissionsAnswerGivesTheRankOrIsRefused) {
    // The extra "note" is ignored, as unknown fields are in the top ten.
    auto ok = parseSubmitReply(R"({"rank": 17, "note": "thanks"})");
    ASSERT_TRUE(ok.value) << ok.error;
    EXPECT_EQ(ok.value->rank, 17);
    // 1000000001 is a whole positive number and is refused for its size alone. "17" is valid JSON
    // but not an object, and "OK" is not JSON.
    for (const char* bad : {"{}", R"({"rank": 0})", R"({"rank": -3})", R"({"rank": 2.5})", R"({"rank": "17"})",
                            R"({"rank": 1000000001})", "17", "OK", ""})
        EXPECT_FALSE(parseSubmitReply(bad).value) << bad;
}

TEST(BoardReply, Utf8IsCheckedByTheRules) {
    struct Case {
        const char* text;
        bool valid;
    };
    // The refused texts break different rules. C3 and E2 82 end before their sequence is complete,
    // and 80 continues a sequence that never began. E0 80 AF spells '/' in more bytes than it
    // needs. F4 90 80 80 would be U+110000, one past the last code point, ED BF BF is the
    // surrogate U+DFFF, and F8 would begin a five-byte form that UTF-8 does not have.
    for (const Case& c : {Case{"", true}, Case{"plain", true}, Case{"\xC3\xA9", true}, Case{"\xE2\x82\xAC", true},
                          Case{"\xF0\x9F\x8E\xB2", true}, Case{"\xC3", false}, Case{"\x80", false},
                          Case{"\xE2\x82", false}, Case{"\xE0\x80\xAF", false}, Case{"\xF4\x90\x80\x80", false},
                          Case{"\xF8\x88\x80\x80\x80", false}, Case{"\xED\xBF\xBF", false}})
        EXPECT_EQ(validUtf8(c.text), c.valid) << c.text;
}

TEST(BoardReply, RequestsEscapeWhatTheyCarry) {
    EXPECT_EQ(percentEncode("Player 3F9A"), "Player%203F9A");
    // Left as they are, these separators would end the value or start another parameter, and a
    // player's name could change the request.
    EXPECT_EQ(percentEncode("a&b=c?d#e/f"), "a%26b%3Dc%3Fd%23e%2Ff");
    // Encoding goes byte by byte with upper-case hex digits, so a two-byte character becomes two
    // escapes, while - . _ and ~ pass unchanged.
    EXPECT_EQ(percentEncode("\xC3\xA9-._~"), "%C3%A9-._~");
    // The base goes in as it stands and keeps its slashes; the name is escaped.
    EXPECT_EQ(submitScoreUrl("https://b.test/v1", "00ff", "Player 00FF", 1250),
              "https://b.test/v1/submit?player=00ff&name=Player%2000FF&score=1250");
    EXPECT_EQ(topScoresUrl("https://b.test/v1", "00ff"), "https://b.test/v1/top?count=10&player=00ff");
}

}  // namespace
}  // namespace velmor::testing
