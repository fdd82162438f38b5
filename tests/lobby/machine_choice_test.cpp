// The machine the slot plays: the stored choice only while it is one of the
// lobby's machines and open at the stored level.
#include "lobby/machine_choice.h"

#include <gtest/gtest.h>

#include "platform/preferences.h"
#include "slot/machine/machine.h"

namespace velmor::testing {
namespace {

// Level 3 opens harbour-lights and level 2 does not, so those two rows pin the limit from both
// sides. The rows at level 9 are far above it, so the name alone must be what sends them to the
// default machine.
TEST(MachineChoice, TheStoreIsTrustedOnlyForAnOpenMachineOfTheLobby) {
    const LobbyFile lobby = loadLobbyFile(defaultLobbyPath(), machinesDirectory());
    ASSERT_TRUE(lobby.ok());
    const std::string harbour = machineFilePath(machinesDirectory(), "harbour-lights");
    struct Case {
        const char* stored;  // null: nothing stored
        int level;
        std::string expected;
    } cases[] = {
        {nullptr, 1, defaultMachinePath()},
        {"harbour-lights", 3, harbour},
        {"harbour-lights", 2, defaultMachinePath()},  // not open at this level
        {"harbour-lights", 0, defaultMachinePath()},
        {"../machines/harbour-lights", 9, defaultMachinePath()},
        {"/etc/passwd", 9, defaultMachinePath()},
        {"no-such-machine", 9, defaultMachinePath()},
        {"", 9, defaultMachinePath()},
        {"default", 0, machineFilePath(machinesDirectory(), "default")},
    };
    // Each case gets a store of its own, so a name kept by one row cannot leak into the next.
    for (const Case& c : cases) {
        MemoryPreferences prefs;
        prefs.setInt(kLevelKey, c.level);
        // A null row leaves the key absent, which is a different state from the row that stores an
        // empty name.
        if (c.stored) prefs.setString(kMachineKey, c.stored);
        EXPECT_EQ(chosenMachinePath(prefs, lobby), c.expected) << (c.stored ? c.stored : "(none)") << " at " << c.level;
    }
}

TEST(MachineChoice, ABrokenLobbyPlaysTheDefaultMachine) {
    MemoryPreferences prefs;
    prefs.setInt(kLevelKey, 9);
    // Remembering writes the name and flushes once by itself; the caller has no flush to add.
    rememberMachine(prefs, "harbour-lights");
    EXPECT_EQ(prefs.getString(kMachineKey), "harbour-lights");
    EXPECT_EQ(prefs.flushes(), 1);
    // An empty object parses to a LobbyFile value rather than throwing. The stored name opens at
    // level 3 above and the level here is 9, so the lobby is what causes the fallback.
    LobbyFile broken = parseLobbyFile("{}", "lobby.json", machinesDirectory());
    EXPECT_EQ(chosenMachinePath(prefs, broken), defaultMachinePath());
}

}  // namespace
}  // namespace velmor::testing
