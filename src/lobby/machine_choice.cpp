/*
 * Keeps the player's choice of machine in the preferences and checks it against the lobby and the
 * stored level whenever it is read.
 */
#include "lobby/machine_choice.h"

#include "platform/preferences.h"
#include "slot/machine/machine.h"

namespace velmor {

int storedLevel(Preferences& prefs) {
    return prefs.getInt(kLevelKey, 0);
}

std::string chosenMachine(Preferences& prefs, const LobbyFile& lobby) {
    const std::string stored = prefs.getString(kMachineKey);
    const LobbyEntry* entry = lobby.entryOf(stored);
    // The level itself is enough: a machine with levelToUnlock 5 is open at 5 and not at 4.
    if (!entry || storedLevel(prefs) < entry->levelToUnlock) return {};
    return stored;
}

std::string chosenMachinePath(Preferences& prefs, const LobbyFile& lobby) {
    const std::string machine = chosenMachine(prefs, lobby);
    return machine.empty() ? defaultMachinePath() : machineFilePath(lobby.machinesDir, machine);
}

void rememberMachine(Preferences& prefs, const std::string& machine) {
    prefs.setString(kMachineKey, machine);
    prefs.flush();
}

}  // namespace velmor
