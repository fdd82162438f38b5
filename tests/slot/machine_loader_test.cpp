/*
 * Checks the machine loader from both sides: the shipped default machine must load and keep its
 * entries at fixed positions, and damaged machines must be refused with messages that name the
 * field. The damage tests take the default machine as JSON, change it in memory and hand the
 * dumped text to parseMachine under a made-up file name, which then starts each expected message.
 * Only the default machine and a missing path go through loadMachine. Because the cases edit by
 * index, reordering entries in the default machine means changing the indices here too.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "platform/json_reader.h"
#include "slot/machine/machine.h"

namespace velmor {
namespace {

using nlohmann::json;

// Reads the file afresh on each call, so a test can edit its copy without touching another's. If
// the file cannot be opened the text is empty and json::parse throws, which fails the calling
// test.
json defaultJson() {
    std::ifstream in(defaultMachinePath());
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

// Matches a substring, so a caller may give just the start of a long message. An empty error list
// gives false.
bool anyContains(const std::vector<std::string>& errors, const std::string& fragment) {
    for (const std::string& e : errors)
        if (e.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(DefaultMachine, LoadsAndKeepsThePositionsOtherScreensRead) {
    MachineLoad load = loadMachine(defaultMachinePath());
    ASSERT_TRUE(load.ok()) << load.report();
    const MachineInfo& m = *load.machine;

    // Asserted rather than expected: the lines below index as far as entry 13 and would read past
    // the end of a shorter list.
    ASSERT_GE(m.iconInfo.size(), 15u);
    EXPECT_EQ(m.iconInfo[7].iconType, IconType::Scatter);  // the more-scatter boost changes entry 7
    EXPECT_EQ(m.iconInfo[9].iconType, IconType::Wild);     // the paytable shows entry 9 as the wild
    for (int shown : {2, 3, 6, 13}) EXPECT_EQ(m.iconInfo[shown].iconType, IconType::Normal) << shown;
    // The stacked wild takes entries 9, 10 and 11; the BrokenStack case below damages the last of
    // them.
    EXPECT_EQ(m.wildIconID(), 9);
    EXPECT_EQ(m.wildPieces(), 3);
    EXPECT_GE(m.bonusIconID(), 0);
    EXPECT_GE(m.iconsPerReel, 8);
    // maxBet is the highest position in the bet ladder, counted from 0, so a maxBet of 6 needs 7
    // amounts.
    EXPECT_GE(m.betAmounts.size(), static_cast<size_t>(m.maxBet) + 1);
    // Strictly rising: two equal neighbours fail as well.
    for (size_t i = 1; i < m.betAmounts.size(); ++i) EXPECT_GT(m.betAmounts[i], m.betAmounts[i - 1]);

    ASSERT_EQ(m.linesInfo.lineInfo.size(), 40u);
    // The set drops repeats, so it reaches 40 only if no two paylines cross the same rows.
    std::set<std::array<int32_t, 5>> distinct;
    for (size_t i = 0; i < 40; ++i) {
        const LineInfo& l = m.linesInfo.lineInfo[i];
        distinct.insert(l.lineNumbers);
        if (i < 20)
            EXPECT_LT(l.lineBoxPosition.x, 0) << "box " << i + 1 << " stands left";
        else
            EXPECT_GT(l.lineBoxPosition.x, 0) << "box " << i + 1 << " stands right";
    }
    EXPECT_EQ(distinct.size(), 40u);
    EXPECT_EQ(m.buttonInfo[8].functionType, ButtonFunction::Double);
    EXPECT_EQ(m.buttonInfo[9].functionType, ButtonFunction::CollectBonus);
}

// One fault: breakIt edits a valid machine in place, and message is the start of the error it must
// cause.
struct BadCase {
    std::string name;
    std::function<void(json&)> breakIt;
    std::string message;  // expected after "bad.json:"
};

class BadMachine : public ::testing::TestWithParam<BadCase> {};

// The field path must follow the file name directly, as in "bad.json:iconsPerReel: missing". Other
// errors may stand beside the expected one; the exact count is checked in ReportsEveryFaultAtOnce.
TEST_P(BadMachine, ReportsTheFieldAndRefuses) {
    json j = defaultJson();
    GetParam().breakIt(j);
    MachineLoad load = parseMachine(j.dump(), "bad.json");
    EXPECT_FALSE(load.ok());
    EXPECT_TRUE(anyContains(load.errors, "bad.json:" + GetParam().message)) << load.report();
}

// Each name becomes part of a test's name, so it must be unique and hold only letters, digits and
// underscores. The edits count on the default layout: scatter at 7, bonus at 8, wild at 9 to 11,
// 17 icons in all.
INSTANTIATE_TEST_SUITE_P(
    Faults, BadMachine,
    ::testing::Values(
        BadCase{"MissingField", [](json& j) { j.erase("iconsPerReel"); }, "iconsPerReel: missing"},
        BadCase{"WrongType", [](json& j) { j["spinSpeed"] = "fast"; }, "spinSpeed: must be a number above 0, not text"},
        BadCase{"FractionWhereWholeNumber", [](json& j) { j["maxBet"] = 2.5; },
                "maxBet: must be a whole number from 0 to 1000, not a number with a fraction"},
        BadCase{"BadEnumerator", [](json& j) { j["iconInfo"][3]["frequency"] = "Often"; },
                "iconInfo[3].frequency: unknown name 'Often' (expected one of MostCommon, Common, LessCommon or Rare)"},
        BadCase{"BadOrder", [](json& j) { j["payoutOrder"] = "FromLeft"; }, "payoutOrder: unknown name 'FromLeft'"},
        BadCase{"TwoWildRuns", [](json& j) { j["iconInfo"][14]["iconType"] = "Wild"; },
                "iconInfo[14].iconType: a second run of Wild entries"},
        BadCase{"BrokenStack", [](json& j) { j["iconInfo"][11]["iconType"] = "Normal"; },
                "iconInfo[11].iconType: must be Wild: it is piece 3 of the 3-piece stacked wild"},
        BadCase{"NoScatter", [](json& j) { j["iconInfo"][7]["iconType"] = "Normal"; },
                "iconInfo: has no entry of iconType Scatter"},
        BadCase{"NoBonus", [](json& j) { j["iconInfo"][8]["iconType"] = "Normal"; },
                "iconInfo: has no entry of iconType Bonus"},
        BadCase{"OnlyScatterNeverDrawn",
                [](json& j) {
                    // The ordinary scatter has to go first; otherwise the one placed last would
                    // not be the only one and this fault would not arise.
                    j["iconInfo"][7]["iconType"] = "Normal";
                    j["iconInfo"].back()["iconType"] = "Scatter";
                },
                "iconInfo[16].iconType: the only Scatter entry is the last one"},
        BadCase{"ThirtyNineLines", [](json& j) { j["linesInfo"]["lineInfo"].erase(39); },
                "linesInfo.lineInfo: has 39 paylines; a machine has exactly 40"},
        BadCase{"RowFour", [](json& j) { j["linesInfo"]["lineInfo"][5]["LineNumbers"][2] = 4; },
                "linesInfo.lineInfo[5].LineNumbers[2]: 4 is out of range (expected a row from 0 (top) to 3 (bottom))"},
        BadCase{"FourRows", [](json& j) { j["linesInfo"]["lineInfo"][0]["LineNumbers"].erase(4); },
                "linesInfo.lineInfo[0].LineNumbers: has 4 rows"},
        BadCase{"BetLadderTooShort", [](json& j) { j["betAmounts"].erase(6); },
                "betAmounts: has 6 entries; maxBet 6 needs at least 7"},
        BadCase{"ZeroBet", [](json& j) { j["betAmounts"][0] = 0; }, "betAmounts[0]: 0 is out of range"},
        BadCase{"NegativePay", [](json& j) { j["iconInfo"][0]["xThree"] = -5; },
                "iconInfo[0].xThree: -5 is out of range"},
        BadCase{"TooFewCells", [](json& j) { j["iconsPerReel"] = 3; }, "iconsPerReel: 3 is out of range"},
        BadCase{"BadColour", [](json& j) { j["linesInfo"]["lineInfo"][2]["thisColor"] = "red"; },
                "linesInfo.lineInfo[2].thisColor: 'red' is not a colour"},
        BadCase{"UnknownSound", [](json& j) { j["audioInfo"][1]["audioClip"] = "boing"; },
                "audioInfo[1].audioClip: unknown sound 'boing'"},
        BadCase{"DoubleButtonMoved", [](json& j) { std::swap(j["buttonInfo"][8], j["buttonInfo"][10]); },
                "buttonInfo[8].functionType: position 8 is reserved for the Double button"},
        BadCase{"HugeButton",
                [](json& j) {
                    // Only the width is out of bounds; a height of 50 is within the limit.
                    j["buttonInfo"][0]["rect"] = {0, 0, 1e6, 50};
                },
                "buttonInfo[0].rect: width and height must be above 0 and at most 1024 pixels"},
        BadCase{"TypoField", [](json& j) { j["iconInfo"][2]["xFiev"] = 3; }, "iconInfo[2].xFiev: unknown field"},
        BadCase{"IconsNotAList", [](json& j) { j["iconInfo"] = json::object(); },
                "iconInfo: must be a list, not an object"}),
    [](const ::testing::TestParamInfo<BadCase>& i) { return i.param.name; });

// Three unrelated kinds of fault: a missing field, an unknown name and a number out of range.
// Exactly three errors means the loader goes on after the first and that no fault brings a
// follow-on error.
TEST(MachineLoader, ReportsEveryFaultAtOnce) {
    json j = defaultJson();
    j.erase("longSpin");
    j["iconInfo"][0]["iconType"] = "Joker";
    j["linesInfo"]["lineInfo"][1]["LineNumbers"][0] = -1;
    MachineLoad load = parseMachine(j.dump(), "three.json");
    ASSERT_FALSE(load.ok());
    EXPECT_EQ(load.errors.size(), 3u) << load.report();
    EXPECT_TRUE(anyContains(load.errors, "three.json:longSpin: missing"));
    EXPECT_TRUE(anyContains(load.errors, "three.json:iconInfo[0].iconType: unknown name 'Joker'"));
    EXPECT_TRUE(anyContains(load.errors, "three.json:linesInfo.lineInfo[1].LineNumbers[0]: -1 is out of range"));
}

TEST(MachineLoader, UnreadableFiles) {
    // The text is 14 characters long, so the parser meets the end of input at column 15.
    MachineLoad notJson = parseMachine("{\"iconInfo\": [", "cut.json");
    ASSERT_EQ(notJson.errors.size(), 1u);
    // rfind from position 0 finds only a prefix, which leaves the rest of the JSON library's
    // wording open.
    EXPECT_EQ(notJson.errors[0].rfind("cut.json: not valid JSON: parse error at line 1, column 15", 0), 0u)
        << notJson.errors[0];

    // Well-formed JSON, but the number is beyond the range of a double. The library reports that
    // as a different exception from a syntax error, and it too must end up in the error list.
    MachineLoad huge = parseMachine("{\"iconsPerReel\": 6e1428}", "huge.json");
    ASSERT_EQ(huge.errors.size(), 1u);
    EXPECT_EQ(huge.errors[0], "huge.json: not valid JSON: number overflow parsing '6e1428'");

    MachineLoad array = parseMachine("[1, 2]", "list.json");
    ASSERT_EQ(array.errors.size(), 1u);
    EXPECT_EQ(array.errors[0], "list.json: must hold one JSON object, not a list");

    MachineLoad missing = loadMachine("no/such/machine.json");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0], "no/such/machine.json: no such file");
}

// Machine files are read with the same cap as every data file: a huge one is refused before parsing.
TEST(MachineLoader, AFileOverTheSizeCapIsNotRead) {
    // Two bytes over the cap, yet valid JSON for an empty object. Were it parsed, the errors would
    // be about missing fields instead of its size.
    const std::string padded = "{" + std::string(kDataFileCap, ' ') + "}";
    MachineLoad parsed = parseMachine(padded, "padded.json");
    ASSERT_EQ(parsed.errors.size(), 1u);
    EXPECT_EQ(parsed.errors[0], "padded.json: larger than 1 MiB; not read");
}

TEST(MachineLoader, OptionalFieldsTakeDefaultsAndCommentsAreIgnored) {
    json j = defaultJson();
    j["iconInfo"][0].erase("art");
    j["iconInfo"][0].erase("animatedFramesPerSecond");
    // A key of this form passes, while a misspelt one such as xFiev is refused as unknown.
    j["_note"] = "ignored";
    MachineLoad load = parseMachine(j.dump(), "plain.json");
    ASSERT_TRUE(load.ok()) << load.report();
    const IconInfo& icon = load.machine->iconInfo[0];
    EXPECT_EQ(icon.art.glyph, icon.Name);  // an undrawn symbol shows its name
    EXPECT_FALSE(icon.art.emoji);
    EXPECT_FLOAT_EQ(icon.animatedFramesPerSecond, 0.1f);
    EXPECT_EQ(load.machine->iconInfo[1].numOfWilds, 1);
}

}  // namespace
}  // namespace velmor
