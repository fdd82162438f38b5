// The wheel's setup file: the shipped one, and what a missing or broken one gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "bonus/wheel/wheel_rules.h"
#include "bonus/wheel/wheel_setup.h"
#include "platform/log.h"
#include "support/temp_dir.h"
#include "wheel_setup_text.h"

namespace velmor::testing {
namespace {

using namespace velmor::Quillon;

// The horse race stakes 1000 and pays x10, x5 and x2 for the first three
// places and x1 for the other three: its mean pay with six equal horses.
constexpr double kHorseRaceMean = 1000.0 * (10 + 5 + 2 + 1 + 1 + 1) / 6;

// Reads the default path directly and holds the shipped values to balance limits, so a change to
// the prizes in that file can fail here without any change in code.
TEST(WheelSetup, TheShippedWheelGivesOneFreeTurnOfSixteenVariedCoinRewards) {
    const WheelSetupLoad load = loadWheelSetup(defaultWheelSetupPath());
    // A load can fail with no error listed, which is how a missing file shows, so the message
    // needs both cases.
    ASSERT_TRUE(load.ok()) << (load.errors.empty() ? "missing" : load.errors.front());
    const SpinWheelSetup& s = load.setup;
    ASSERT_EQ(s.rewarItem.size(), 16u);
    EXPECT_GE(s.speed, 2);
    EXPECT_EQ(turnTypeFor(s.freeTurn, s.paidTurn), TurnType::FreeOnly);
    EXPECT_TRUE(s.freeTurn);
    EXPECT_FALSE(s.paidTurn);
    double sum = 0;
    // The starting values are the opposite extremes, so the first reward replaces both.
    int32_t smallest = INT32_MAX, largest = 0;
    std::vector<int32_t> sizes;
    for (const RewardItem& r : s.rewarItem) {
        EXPECT_EQ(r.rewardType, RewardType::Coin);
        EXPECT_GT(r.rewardQuantity, 0);
        EXPECT_FALSE(r.icon.empty());
        sum += r.rewardQuantity;
        smallest = std::min(smallest, r.rewardQuantity);
        largest = std::max(largest, r.rewardQuantity);
        sizes.push_back(r.rewardQuantity);
    }
    std::sort(sizes.begin(), sizes.end());
    // std::unique only drops equal neighbours, hence the sort first. If it returns the old end,
    // nothing was dropped and no two prizes are equal.
    EXPECT_EQ(std::unique(sizes.begin(), sizes.end()), sizes.end()) << "every slice its own prize";
    // A plain mean is the expected pay, because the spin draws each slice with the same chance.
    // The limit is 20000 / 6, about 3333 coins; a mean of 2000 would need a largest prize of at
    // least 8000 and a smallest of at most 400.
    const double mean = sum / 16;
    EXPECT_LE(mean, kHorseRaceMean) << "the wheel pays no more on average than the horse race";
    EXPECT_GE(largest, 4 * mean) << "a jackpot slice well above the rest";
    EXPECT_LE(smallest * 5, mean) << "and small ones well below";
}

TEST(WheelSetup, AMissingFileGivesTheDefaultInstanceWithAWarning) {
    TempDir dir;
    // Capturing starts before the file is named, so the warning is caught whether it comes from
    // UseFile or from the first Instance().
    LogCapture log;
    SpinWheelSetup::UseFile(dir.file("none.json"));
    const SpinWheelSetup& s = SpinWheelSetup::Instance();
    EXPECT_TRUE(log.contains("is missing; the wheel turns with the default settings"));
    // A missing file is an allowed state and logs below error level, unlike a broken one, whose
    // faults are listed.
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 0u);
    ASSERT_EQ(s.rewarItem.size(), 16u);
    for (const RewardItem& r : s.rewarItem) {
        EXPECT_EQ(r.rewardQuantity, 0);
        EXPECT_EQ(r.rewardType, RewardType::Coin);
    }
    EXPECT_EQ(s.theme, WheelTheme::Theme1);
    // Speed 0 means no whole turns: the wheel only moves on to the drawn slice.
    EXPECT_EQ(s.speed, 0);
    EXPECT_EQ(s.spinTurnCost, 300);
    EXPECT_FALSE(s.freeTurn);
    EXPECT_FALSE(s.paidTurn);
    EXPECT_EQ(turnTypeFor(s.freeTurn, s.paidTurn), TurnType::FreeOnly);
}

struct BadSetup {
    const char* text;
    const char* fault;  // the whole message after the file name
};

// Every broken text goes through two routes: loadWheelSetup, which returns the faults, and
// UseFile, which logs them and falls back to the defaults.
TEST(WheelSetup, ABrokenFileIsReportedAtItsFieldsAndTheDefaultIsUsed) {
    // Sixteen valid rewards, so that the field put in front of them is the only fault in the file.
    const std::string sixteen = [] {
        std::string s;
        for (int i = 0; i < 16; ++i) s += std::string(i ? "," : "") + "{\"rewardQuantity\": 10}";
        return s;
    }();
    // The fields must bring their own trailing comma, because the reward list follows them
    // directly.
    auto with = [&](const std::string& fields) { return "{" + fields + "\"rewarItem\": [" + sixteen + "]}"; };
    // 40 bytes, over the 32 that an icon may have.
    const std::string tooLong(40, 'x');
    const BadSetup cases[] = {
        {"[1, 2]", ": must hold one JSON object, not a list"},
        {"{\"theme\": ", ": not valid JSON: "},
        {"{}", ":rewarItem: missing (expected a list of 16 rewards, one a slice)"},
        {"{\"rewarItem\": [{\"rewardQuantity\": 1}]}", ":rewarItem: has 1 entries; the wheel has 16 slices, one reward each"},
        {"{\"rewarItem\": 16}", ":rewarItem: must be a list of 16 rewards, not a whole number"},
        {"{\"rewarItem\": [1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]}", ":rewarItem[0]: must be an object, not a whole number"},
        {"", nullptr},
    };
    // Faults in single fields of an otherwise valid file. The huge cost is the largest unsigned
    // 64-bit number: it has to be reported as written, not wrapped to a negative one.
    const std::pair<std::string, const char*> fieldCases[] = {
        {"\"theme\": \"Theme6\",", ":theme: unknown name 'Theme6' (expected one of Theme1, Theme2, Theme3, Theme4 or Theme5)"},
        {"\"speed\": -1,", ":speed: -1 is out of range (expected a whole number from 0 to 100)"},
        {"\"speed\": 2.5,", ":speed: must be a whole number from 0 to 100, not a number with a fraction"},
        {"\"spinTurnCost\": 18446744073709551615,",
         ":spinTurnCost: 18446744073709551615 is out of range (expected a whole number from 0 to 100000000)"},
        {"\"freeTurn\": \"yes\",", ":freeTurn: must be true or false, not text"},
        {"\"turbo\": true,", ":turbo: unknown field"},
    };
    TempDir dir;
    // The ASSERTs leave only this lambda, so one failing case does not stop the cases after it.
    auto check = [&](const std::string& text, const std::string& fault) {
        const std::string path = dir.write("bad.json", text);
        const WheelSetupLoad load = loadWheelSetup(path);
        ASSERT_FALSE(load.ok()) << text;
        ASSERT_FALSE(load.errors.empty()) << text;
        // Compares only the beginning, because a message may go on after the fault, as the one for
        // invalid JSON does with its details.
        EXPECT_EQ(load.errors.front().substr(0, path.size() + fault.size()), path + fault) << text;
        // The game turns with the defaults, and says why.
        LogCapture log;
        SpinWheelSetup::UseFile(path);
        // These are default values. The field cases hold rewards of 10, so a 0 here shows that
        // nothing from the broken file was kept, not even its valid parts.
        EXPECT_EQ(SpinWheelSetup::Instance().spinTurnCost, 300);
        EXPECT_EQ(SpinWheelSetup::Instance().rewarItem[0].rewardQuantity, 0);
        EXPECT_TRUE(log.contains(path + fault)) << text;
    };
    // Rows without a fault text are skipped.
    for (const BadSetup& c : cases)
        if (c.fault) check(c.text, c.fault);
    for (const auto& [fields, fault] : fieldCases) check(with(fields), fault);

    // A reward's own faults, each at its index.
    std::string rewards;
    // Four of the sixteen rewards are wrong, each in a different way. The others give only a
    // quantity, which shows that icon and type may be left out while the quantity may not.
    for (int i = 0; i < 16; ++i) {
        std::string r = "{\"rewardQuantity\": 5}";
        if (i == 3) r = "{\"rewardQuantity\": -5}";
        if (i == 7) r = "{\"icon\": \"" + tooLong + "\", \"rewardQuantity\": 5}";
        if (i == 9) r = "{\"rewardQuantity\": 5, \"rewardType\": \"Gem\"}";
        if (i == 12) r = "{\"rewardType\": \"Coin\"}";
        rewards += (i ? "," : "") + r;
    }
    const std::string path = dir.write("rewards.json", "{\"rewarItem\": [" + rewards + "]}");
    const WheelSetupLoad load = loadWheelSetup(path);
    // Loading does not stop at the first fault: all four are gathered, in list order, so a file
    // can be corrected in one go.
    ASSERT_EQ(load.errors.size(), 4u);
    EXPECT_EQ(load.errors[0], path + ":rewarItem[3].rewardQuantity: -5 is out of range (expected a whole number from 0 to 100000000)");
    EXPECT_EQ(load.errors[1], path + ":rewarItem[7].icon: is longer than 32 bytes (one emoji or a short text)");
    EXPECT_EQ(load.errors[2], path + ":rewarItem[9].rewardType: unknown name 'Gem' (expected one of Coin, Diamond, Time, Magnet or Shield)");
    EXPECT_EQ(load.errors[3], path + ":rewarItem[12].rewardQuantity: missing (expected a whole number from 0 to 100000000)");
}

// Each value set here differs from the default, so a field that was not read would show up as its
// default.
TEST(WheelSetup, EveryFieldIsRead) {
    TempDir dir;
    WheelSetupText text;
    text.theme = "Theme4";
    text.speed = 7;
    text.cost = 450;
    text.freeTurn = true;
    text.paidTurn = true;
    // json() repeats a short list over the sixteen slices, so this one reward fills them all.
    text.rewards = {"{\"icon\": \"\xF0\x9F\x8E\x81\", \"rewardQuantity\": 9, \"rewardType\": \"Magnet\"}"};
    const WheelSetupLoad load = loadWheelSetup(dir.write("s.json", text.json()));
    ASSERT_TRUE(load.ok());
    EXPECT_EQ(load.setup.theme, WheelTheme::Theme4);
    EXPECT_EQ(load.setup.speed, 7);
    EXPECT_EQ(load.setup.spinTurnCost, 450);
    EXPECT_EQ(turnTypeFor(load.setup.freeTurn, load.setup.paidTurn), TurnType::Both);
    // The last slice is checked to show that the list is read to its end, and that the icon's
    // UTF-8 bytes arrive unchanged.
    EXPECT_EQ(load.setup.rewarItem[15].icon, "\xF0\x9F\x8E\x81");
    EXPECT_EQ(load.setup.rewarItem[15].rewardQuantity, 9);
    EXPECT_EQ(load.setup.rewarItem[15].rewardType, RewardType::Magnet);
}

}  // namespace
}  // namespace velmor::testing
