// The lobby file: the shipped one, and every fault a maker may make, each
// reported as file:field.path: what is wrong.
#include "lobby/lobby_file.h"

#include <gtest/gtest.h>

#include "slot/machine/machine.h"
#include "support/temp_dir.h"

namespace velmor::testing {
namespace {

// Feeds lobby JSON to the loader and the parser, and checks the entries or the error lines that
// come back. loadLobbyFile reads a path, while parseLobbyFile takes the text itself, a label to
// put before each error, and the folder where machine names are looked up. That folder is normally
// the shipped one, so a name such as default finds a real file; one test passes a temporary folder
// instead, to supply a machine file that fails.
std::string machines() {
    return machinesDirectory();
}

TEST(LobbyFile, TheShippedLobbyHasThreeMachinesOpeningAtRisingLevels) {
    LobbyFile f = loadLobbyFile(defaultLobbyPath(), machines());
    // The streamed text is evaluated only when the check fails, so front() is not called while the
    // error list is empty.
    ASSERT_TRUE(f.ok()) << f.errors.front();
    ASSERT_EQ(f.entries.size(), 5u);
    // Level 0 keeps the default machine open even to a player with no stored level, who counts as
    // level 0.
    const std::pair<const char*, int> machinesAndLevels[] = {{"default", 0}, {"harbour-lights", 3}, {"jungle-idol", 5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(f.entries[i].machine, machinesAndLevels[i].first);
        EXPECT_EQ(f.entries[i].levelToUnlock, machinesAndLevels[i].second);
        EXPECT_EQ(f.entries[i].sceneName, "ZuzaziDiz");
        EXPECT_EQ(f.entries[i].preview.size(), 5u) << "the machine's best symbols, read from its file";
    }
    EXPECT_TRUE(f.entries[3].comingSoon());
    EXPECT_TRUE(f.entries[4].comingSoon());
    // Compared by address: entryOf points into the entries list, so its result lasts only as long
    // as that list is left alone.
    EXPECT_EQ(f.entryOf("harbour-lights"), &f.entries[1]);
    // An empty name finds no entry, so callers have to be ready for null.
    EXPECT_EQ(f.entryOf(""), nullptr);
}

// One lobby text and the single error it must give. A null error marks the row whose message holds
// the machines folder, which is known only at run time.
struct Fault {
    const char* json;
    const char* error;  // the whole line after "lobby.json:"
};

TEST(LobbyFile, EachFaultIsReportedAtItsFieldAndLeavesNoEntries) {
    // A valid entry, used twice further down. Both copies name their icon A without a fault,
    // because a name is refused only when it stands for a different picture; the repeated machine
    // is then the one error.
    const std::string good =
        R"({"Icon": {"name": "A", "glyph": "A", "emoji": false}, "sceneName": "ZuzaziDiz", "machine": "default"})";
    // Each row breaks a single rule, so the count of one also shows that a fault does not set off
    // a second. In [90, 96], for instance, only x is out of range, as 96 lies between 8 and 400.
    const Fault faults[] = {
        {"[]", " must be a JSON object, not array"},
        {"{", " not valid JSON"},
        {R"({})", "entries: missing (a list of the lobby's machines)"},
        {R"({"entries": {}})", "entries: must be a list, not object"},
        {R"({"entries": [], "colour": 1})", "colour: unknown field"},
        {R"({"entries": [], "buttonSize": [90, 96]})", "buttonSize: x must be from 8 to 68 and y from 8 to 400"},
        {R"({"entries": [], "lockSize": "big"})", "lockSize: must be a pair of numbers [x, y]"},
        {R"({"entries": [7]})", "entries[0]: must be an object, not number"},
        {R"({"entries": [{"Icon": {"glyph": "A"}, "sceneName": "S"}]})", "entries[0].Icon.name: missing (a text)"},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}}]})", "entries[0].sceneName: missing (a text)"},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A", "top": "red"}, "sceneName": "S"}]})",
         "entries[0].Icon.top: must be a colour \"#rrggbb\" or \"#rrggbbaa\", not \"red\""},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "S", "levelToUnlock": 2.5}]})",
         "entries[0].levelToUnlock: must be a whole number, not number"},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "S", "levelToUnlock": -1}]})",
         "entries[0].levelToUnlock: must be from 0 to 10000, not -1"},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "S", "machine": "default"}]})",
         "entries[0].machine: only an entry whose sceneName is \"ZuzaziDiz\" plays a machine"},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "ZuzaziDiz", "machine": "../default"}]})",
         "entries[0].machine: must be a machine file's name without \".json\" (letters, digits, \"-\" and \"_\"), not "
         "\"../default\""},
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "ZuzaziDiz", "machine": "nowhere"}]})",
         nullptr},  // checked below: names the folder
        {R"({"entries": [{"Icon": {"name": "A", "glyph": "A"}, "sceneName": "S"}, {"Icon": {"name": "A", "glyph": "B"}, "sceneName": "S"}]})",
         "entries[1].Icon.name: \"A\" already names the other picture of entries[0]"},
    };
    for (const Fault& f : faults) {
        LobbyFile file = parseLobbyFile(f.json, "lobby.json", machines());
        // The check also fails when no fault was found, so the message looks for an empty list
        // before reading errors[0].
        ASSERT_EQ(file.errors.size(), 1u) << f.json << (file.errors.empty() ? "" : "\n" + file.errors[0]);
        // One fault drops the valid entries too: in the last row entries[0] is correct, yet it is
        // not kept.
        EXPECT_TRUE(file.entries.empty()) << f.json;
        if (f.error)
            EXPECT_EQ(file.errors[0], std::string("lobby.json:") + f.error) << f.json;
        else
            EXPECT_EQ(file.errors[0], "lobby.json:entries[0].machine: no machine file nowhere.json in " + machines());
    }
    // The same machine twice, and every fault of a file at once.
    LobbyFile twice = parseLobbyFile("{\"entries\": [" + good + ", " + good + "]}", "lobby.json", machines());
    ASSERT_EQ(twice.errors.size(), 1u);
    EXPECT_EQ(twice.errors[0], "lobby.json:entries[1].machine: \"default\" is already in the lobby");
    // Parsing goes on past a fault. The four are the Icon that is no object, the level that is no
    // number, and the unknown fields what and x.
    LobbyFile many = parseLobbyFile(R"({"entries": [{"Icon": 3, "levelToUnlock": "x", "what": 1}], "x": 2})",
                                    "lobby.json", machines());
    EXPECT_EQ(many.errors.size(), 4u);
}

TEST(LobbyFile, MoreThanFivePagesCannotBeShown) {
    std::string entries;
    // An entry with no fields is a valid empty place, so the number of entries is the only thing
    // that can be wrong here.
    for (int i = 0; i < 26; ++i) entries += std::string(i ? ", " : "") + "{}";
    LobbyFile f = parseLobbyFile("{\"entries\": [" + entries + "]}", "lobby.json", machines());
    ASSERT_EQ(f.errors.size(), 1u);
    EXPECT_EQ(f.errors[0], "lobby.json:entries: has 26 entries; the lobby's 5 pages show 25");
    // Dropping the first four characters, "{}, ", removes exactly one entry and leaves 25.
    LobbyFile full = parseLobbyFile("{\"entries\": [" + entries.substr(4) + "]}", "lobby.json", machines());
    EXPECT_TRUE(full.ok()) << "25 empty places are allowed";
}

TEST(LobbyFile, AMachineThatCannotBePlayedIsNamedWithItsFirstFault) {
    TempDir dir;
    dir.write("broken.json", R"({"iconsPerReel": 2})");
    LobbyFile f = parseLobbyFile(
        R"({"entries": [{"Icon": {"name": "B", "glyph": "B"}, "sceneName": "ZuzaziDiz", "machine": "broken"}]})",
        "lobby.json", dir.path().string());
    ASSERT_EQ(f.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test. The bracketed text that follows is not compared whole.
    EXPECT_EQ(f.errors[0].rfind("lobby.json:entries[0].machine: the machine file broken.json cannot be played (", 0),
              0u)
        << f.errors[0];
    // The nested fault carries the machine file's own path, leading the maker to broken.json and
    // not just to the lobby entry.
    EXPECT_NE(f.errors[0].find("; the first: " + dir.file("broken.json") + ":"), std::string::npos) << f.errors[0];
}

TEST(LobbyFile, AnUnreadableFileIsOneFault) {
    LobbyFile f = loadLobbyFile("/nonexistent/lobby.json", machines());
    ASSERT_EQ(f.errors.size(), 1u);
    // The error starts with the path as it was given, and a missing file comes back in the error
    // list like any other fault.
    EXPECT_EQ(f.errors[0], "/nonexistent/lobby.json: no such file");
}

}  // namespace
}  // namespace velmor::testing
