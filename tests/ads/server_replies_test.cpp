#include "ads/server_replies.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

using Fields = std::vector<std::string>;

TEST(ServerRepliesTest, OnlyAReplyWithABarIsSplitAndEveryBarCounts) {
    EXPECT_FALSE(splitReply("1"));
    EXPECT_FALSE(splitReply(""));
    EXPECT_EQ(*splitReply("0|1"), (Fields{"0", "1"}));
    EXPECT_EQ(*splitReply("|"), (Fields{"", ""}));
    EXPECT_EQ(*splitReply("ad||2|"), (Fields{"ad", "", "2", ""}));
}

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

TEST(ServerRepliesTest, DecimalFieldsAllowBlanksAndASignButNothingElse) {
    EXPECT_EQ(parseDecimal("2"), 2);
    EXPECT_EQ(parseDecimal(" 3\r\n"), 3);
    EXPECT_EQ(parseDecimal("+1"), 1);
    EXPECT_EQ(parseDecimal("-1"), -1);
    EXPECT_EQ(parseDecimal("007"), 7);
    for (const char* bad : {"", " ", "x", "2x", "1.5", "0x2", "2 2", "99999999999", "+", "+-1"})
        EXPECT_FALSE(parseDecimal(bad)) << '"' << bad << '"';
}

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

struct SourcesCase {
    const char* reply;
    std::array<std::optional<int>, 4> sources;
};

class AdReplySourcesTest : public ::testing::TestWithParam<SourcesCase> {};

TEST_P(AdReplySourcesTest, ValidCodesAreTakenAndEveryOtherCodeIsNone) {
    EXPECT_EQ(parseAdReply(GetParam().reply).sources, GetParam().sources) << GetParam().reply;
}

constexpr std::nullopt_t none = std::nullopt;
INSTANTIATE_TEST_SUITE_P(
    Replies, AdReplySourcesTest,
    ::testing::Values(SourcesCase{"ad|2|2|3|2", {2, 2, 3, 2}}, SourcesCase{"ad|0|4|2|2", {none, none, 2, 2}},
                      SourcesCase{"ad|1|3|1|3\n", {1, 3, 1, 3}}, SourcesCase{"ad|x|2|-1|", {none, 2, none, none}},
                      SourcesCase{"ad|2", {2, none, none, none}}, SourcesCase{"ad|", {none, none, none, none}}));

TEST(ServerRepliesTest, TheLastNetFieldNamesTheNetworksToSwitchOff) {
    AdReplyPlan plan = parseAdReply("ad|1|1|2|2|net|2|AlphaAds|BetaMedia|keyFromServer|no");
    EXPECT_EQ(plan.netPosition, 5);
    EXPECT_EQ(plan.numOfNet, 2);
    EXPECT_EQ(plan.networksOff, (Fields{"AlphaAds", "BetaMedia"}));

    plan = parseAdReply("ad|1|1|2|2|net|1|Old|net|1|New");
    EXPECT_EQ(plan.netPosition, 8);
    EXPECT_EQ(plan.networksOff, (Fields{"New"}));
}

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
    AdReplyPlan plan = parseAdReply(
        "ad|1|1|2|2|keyFromServer|no|admobAppId|app-1|admobBanner|ban-1|admobInterstitial|int-1|keyFromServer|yes");
    EXPECT_EQ(plan.keyFromServer, "yes");
    EXPECT_EQ(plan.mobileAppId, "app-1");
    EXPECT_EQ(plan.mobileBannerId, "ban-1");
    EXPECT_EQ(plan.mobileInterstitialId, "int-1");

    plan = parseAdReply("ad|1|1|2|2|admobBanner");
    EXPECT_FALSE(plan.mobileBannerId) << "a key as the last field has no value";
    EXPECT_FALSE(parseAdReply("ad|2|2|2|2").keyFromServer);
}

TEST(ServerRepliesTest, PrintableTextHasNoControlCharactersAndABoundedLength) {
    EXPECT_EQ(printable("ad|1\r\n\x1b[31m"), "ad|1???[31m");
    EXPECT_EQ(printable(std::string(300, 'a'), 10), "aaaaaaaaaa...");
}

}  // namespace
}  // namespace velmor
