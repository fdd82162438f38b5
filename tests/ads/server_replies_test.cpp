/*
 * Fixes how text from the server becomes data, and how such text may reach the log. splitReply
 * cuts a reply at its bars, consentRequired judges field one of the result, and parseAdReply
 * builds a plan from source codes, networks to switch off and named key fields. A field that does
 * not fit is left out on its own, so the rest of the reply still counts. These are plain calls on
 * strings with no scene or engine, and only the log test captures output.
 */
#include "ads/server_replies.h"
#include "platform/log.h"
#include "platform/utf8.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using Fields = std::vector<std::string>;

// Without a bar there is no result at all, which differs from a list of empty fields. Otherwise n
// bars give n + 1 fields, so "ad||2|" has three bars and four fields, two of them empty.
TEST(ServerRepliesTest, OnlyAReplyWithABarIsSplitAndEveryBarCounts) {
    EXPECT_FALSE(splitReply("1"));
    EXPECT_FALSE(splitReply(""));
    EXPECT_EQ(*splitReply("0|1"), (Fields{"0", "1"}));
    EXPECT_EQ(*splitReply("|"), (Fields{"", ""}));
    EXPECT_EQ(*splitReply("ad||2|"), (Fields{"ad", "", "2", ""}));
}

// Field one is the one after the first bar, so "1|0" does not ask although it begins with 1. A
// single line ending is dropped before the comparison: "EU|1\r\n" asks, while "EU|1\n\n" keeps one
// newline and does not.
TEST(ServerRepliesTest, ConsentIsAskedOnlyWhenFieldOneIsExactlyOne) {
    struct Case {
        const char* reply;
        bool asked;
    };
    for (const Case& c : {Case{"EU|1", true}, Case{"|1|", true}, Case{"EU|1|x|y", true}, Case{"1", false},
                          Case{"1|0", false}, Case{"EU|0", false}, Case{"EU| 1", false}, Case{"EU|1\n", true},
                          Case{"EU|1\r\n", true}, Case{"EU|1 \n", false}, Case{"EU|1\n\n", false},
                          Case{"EU|", false}, Case{"", false}, Case{"1|", false}}) {
        EXPECT_EQ(consentRequired(splitReply(c.reply)), c.asked) << '"' << c.reply << '"';
    }
}

// The whole field has to be a number, so "2x" is refused rather than read as 2. Leading zeros do
// not mean octal, and a value too large for an int, such as 99999999999, gives nothing instead of
// being clamped.
TEST(ServerRepliesTest, DecimalFieldsAllowBlanksAndASignButNothingElse) {
    EXPECT_EQ(parseDecimal("2"), 2);
    EXPECT_EQ(parseDecimal(" 3\r\n"), 3);
    EXPECT_EQ(parseDecimal("+1"), 1);
    EXPECT_EQ(parseDecimal("-1"), -1);
    EXPECT_EQ(parseDecimal("007"), 7);
    for (const char* bad : {"", " ", "x", "2x", "1.5", "0x2", "2 2", "99999999999", "+", "+-1"})
        EXPECT_FALSE(parseDecimal(bad)) << '"' << bad << '"';
}

// The first field is compared exactly, with no trimming and no change of case. This keeps an HTML
// page that happens to contain bars from being taken for a reply.
TEST(ServerRepliesTest, AReplyIsUsedOnlyWithABarAndAFirstFieldOfAd) {
    EXPECT_FALSE(parseAdReply("ad").accepted);
    EXPECT_FALSE(parseAdReply("ad2|2|2|2").accepted);
    EXPECT_FALSE(parseAdReply("AD|2|2|2|2").accepted);
    EXPECT_FALSE(parseAdReply(" ad|2|2|2|2").accepted);
    EXPECT_FALSE(parseAdReply("<html>ad|2|2|3|2</html>").accepted);
    AdReplyPlan plan = parseAdReply("ad|2|2|3|2");
    EXPECT_TRUE(plan.accepted);
    EXPECT_EQ(plan.values, (Fields{"ad", "2", "2", "3", "2"}));
}

// A reply and the four source codes expected from it, in field order; an empty entry means no
// valid source was given.
struct SourcesCase {
    const char* reply;
    std::array<std::optional<int>, 4> sources;
};

class AdReplySourcesTest : public ::testing::TestWithParam<SourcesCase> {};

TEST_P(AdReplySourcesTest, ValidCodesAreTakenAndEveryOtherCodeIsNone) {
    EXPECT_EQ(parseAdReply(GetParam().reply).sources, GetParam().sources) << GetParam().reply;
}

constexpr std::nullopt_t none = std::nullopt;
// Each place is judged alone: in "ad|0|4|2|2" the 0 and the 4 become none and both 2s stay. The
// newline after the last 3 is allowed as it is in parseDecimal, and places the reply does not
// reach are none too.
INSTANTIATE_TEST_SUITE_P(
    Replies, AdReplySourcesTest,
    ::testing::Values(SourcesCase{"ad|2|2|3|2", {2, 2, 3, 2}}, SourcesCase{"ad|0|4|2|2", {none, none, 2, 2}},
                      SourcesCase{"ad|1|3|1|3\n", {1, 3, 1, 3}}, SourcesCase{"ad|x|2|-1|", {none, 2, none, none}},
                      SourcesCase{"ad|2", {2, none, none, none}}, SourcesCase{"ad|", {none, none, none, none}}));

// Positions count from the leading "ad" as 0, so the first net sits at 5, its count at 6 and the
// names from 7. The count ends the list, which keeps keyFromServer from being read as a network.
// In the second reply the net at 8 replaces the earlier list, and "Old" is gone.
TEST(ServerRepliesTest, TheLastNetFieldNamesTheNetworksToSwitchOff) {
    AdReplyPlan plan = parseAdReply("ad|1|1|2|2|net|2|AlphaAds|BetaMedia|keyFromServer|no");
    EXPECT_EQ(plan.netPosition, 5);
    EXPECT_EQ(plan.numOfNet, 2);
    EXPECT_EQ(plan.networksOff, (Fields{"AlphaAds", "BetaMedia"}));

    plan = parseAdReply("ad|1|1|2|2|net|1|Old|net|1|New");
    EXPECT_EQ(plan.netPosition, 8);
    EXPECT_EQ(plan.networksOff, (Fields{"New"}));
}

// A count of zero, a negative one or one that is no number yields no names. A count that is too
// high is cut to the fields left: 5 with two names gives two. With 2147483647, adding the start
// position would overflow an int, so the limit has to hold there as well.
TEST(ServerRepliesTest, ANetCountThatIsBadOrTooLongSwitchesOffOnlyWhatIsThere) {
    EXPECT_TRUE(parseAdReply("ad|1|1|2|2|net|0|A").networksOff.empty());
    EXPECT_TRUE(parseAdReply("ad|1|1|2|2|net|-3|A").networksOff.empty());
    EXPECT_TRUE(parseAdReply("ad|1|1|2|2|net|many|A").networksOff.empty());
    EXPECT_FALSE(parseAdReply("ad|1|1|2|2|net|many|A").numOfNet);
    EXPECT_TRUE(parseAdReply("ad|1|1|2|2|net").networksOff.empty());
    EXPECT_EQ(parseAdReply("ad|1|1|2|2|net|5|A|B").networksOff, (Fields{"A", "B"}));
    EXPECT_EQ(parseAdReply("ad|1|1|2|2|net|2147483647|A").networksOff, (Fields{"A"}));
}

TEST(ServerRepliesTest, KeyFieldsTakeTheFieldAfterThemAndTheLastOneWins) {
    const std::string app = "makers-pub-1234567890123456~1234567890", banner = "makers-pub-1234567890123456/1234567890",
                      interstitial = "makers-pub-1234567890123456/0987654321";
    // keyFromServer appears twice, first with "no" and then with "yes", to show that the later
    // value replaces the earlier. The app id has a ~ before its last part where the unit ids have
    // a slash.
    AdReplyPlan plan = parseAdReply("ad|1|1|2|2|keyFromServer|no|admobAppId|" + app + "|admobBanner|" + banner +
                                    "|admobInterstitial|" + interstitial + "|keyFromServer|yes");
    EXPECT_EQ(plan.keyFromServer, "yes");
    EXPECT_EQ(plan.mobileAppId, app);
    EXPECT_EQ(plan.mobileBannerId, banner);
    EXPECT_EQ(plan.mobileInterstitialId, interstitial);
    EXPECT_TRUE(plan.rejected.empty());

    plan = parseAdReply("ad|1|1|2|2|admobBanner");
    EXPECT_FALSE(plan.mobileBannerId) << "a key as the last field has no value";
    EXPECT_FALSE(parseAdReply("ad|2|2|2|2").keyFromServer);
}

// What a reply carries is checked at the door: a value without its shape is
// dropped with a reason, and the fields that fit still apply.
TEST(ServerRepliesTest, FieldsWithoutTheirShapeAreRejectedAtTheDoor) {
    const std::string good = "makers-pub-1234567890123456/1234567890";
    struct Case {
        const char* name;
        std::string reply;
    };
    const std::string huge(60000, 'x');
    // Every case has exactly one bad field after four good codes. The NUL case passes its length,
    // 29, because a string built from the bare literal would end at the NUL and lose the part
    // under test.
    for (const Case& c : {Case{"invalid UTF-8 switch", "ad|1|1|1|1|keyFromServer|\xff\xfe"},
                          Case{"NUL in the switch", std::string("ad|1|1|1|1|keyFromServer|ye\0s", 29)},
                          Case{"switch neither yes nor no", "ad|1|1|1|1|keyFromServer|maybe"},
                          Case{"60 KB app id", "ad|1|1|1|1|admobAppId|" + huge},
                          Case{"unit id with control bytes", "ad|1|1|1|1|admobBanner|\x1b[31m" + good.substr(5)},
                          Case{"app id with a unit separator", "ad|1|1|1|1|admobAppId|" + good},
                          Case{"network name with a newline", "ad|1|1|1|1|net|1|Alpha\nAds"},
                          Case{"60 KB network name", "ad|1|1|1|1|net|1|" + huge}}) {
        AdReplyPlan plan = parseAdReply(c.reply);
        EXPECT_TRUE(plan.accepted) << c.name;
        EXPECT_EQ(plan.sources[0], 1) << c.name << ": the fields that fit still apply";
        EXPECT_FALSE(plan.keyFromServer || plan.mobileAppId || plan.mobileBannerId) << c.name;
        EXPECT_TRUE(plan.networksOff.empty()) << c.name;
        // One bad field gives exactly one reason, so nothing is dropped silently or reported
        // twice.
        ASSERT_EQ(plan.rejected.size(), 1u) << c.name;
        EXPECT_LT(plan.rejected.front().size(), 400u) << c.name << ": the reason quotes a bounded text";
        EXPECT_TRUE(isValidUtf8(plan.rejected.front())) << c.name;
    }
    // A bad name is dropped without its neighbours: the first network stays, and the banner id
    // after the list is still found.
    AdReplyPlan plan = parseAdReply("ad|1|1|1|1|net|2|Alpha_Ads-2.0|Be\x7fta|admobBanner|" + good);
    EXPECT_EQ(plan.networksOff, (Fields{"Alpha_Ads-2.0"}));
    EXPECT_EQ(plan.mobileBannerId, good);
}

// The limit counts the text that is kept, with "..." added after it, so 300 letters cut at 10 give
// 13 characters. Control bytes and malformed bytes are written out as \x and two hex digits.
TEST(LogTextTest, OutsideTextReachesTheLogEscapedAndBounded) {
    EXPECT_EQ(log::excerpt("ad|1\r\n\x1b[31m", 200), "ad|1\\x0d\\x0a\\x1b[31m");
    EXPECT_EQ(log::excerpt(std::string(300, 'a'), 10), "aaaaaaaaaa...");
    EXPECT_EQ(log::excerpt("k\xff\xfe\xc3", 200), "k\\xff\\xfe\\xc3");
    // The literal is split before the "e" because e is a hex digit and would otherwise be taken
    // into the \x9f escape.
    EXPECT_EQ(log::excerpt("Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xb0", 200), "Gr\xc3\xbc\xc3\x9f" "e \xf0\x9f\x8e\xb0")
        << "well-formed text stays as it is";
    for (const char* bad : {"\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80", "\xe2\x82"})
        EXPECT_FALSE(isValidUtf8(bad)) << log::excerpt(bad, 20);

    LogCapture logs;
    // The length 14 carries the text past its NUL up to the final c. The split before "b" again
    // ends a hex escape.
    log::info("name: ", std::string("a\x1b]0;owned\x07" "b\0c", 14));
    ASSERT_EQ(logs.lines().size(), 1u);
    EXPECT_EQ(logs.lines()[0].text, "name: a\\x1b]0;owned\\x07b\\x00c") << "every line is escaped on its way out";
    // The caller sets no limit here, so the log itself must shorten the line.
    log::info(std::string(10000, 'z'));
    EXPECT_LT(logs.lines()[1].text.size(), 4200u);
}

}  // namespace
}  // namespace velmor
