// Which machine the slot scene plays: the one the player last chose in the
// lobby, kept in the store, so that every trip away from the slot (a bonus
// game, the lobby itself) comes back to the same machine.
#pragma once

#include <string>

#include "lobby/lobby_file.h"

namespace velmor {

class Preferences;

inline constexpr const char* kMachineKey = "Machine";
// The player's level, as the profile stores it.
inline constexpr const char* kLevelKey = "Level";

// The stored level; 0 when none is stored yet.
int storedLevel(Preferences& prefs);

// The file of the machine to play: the stored choice while it is one of the
// lobby's machines and open at the stored level (the store is outside input
// and may hold anything); otherwise the default machine.
std::string chosenMachinePath(Preferences& prefs, const LobbyFile& lobby);
// The stored choice when it stands (see above), else empty.
std::string chosenMachine(Preferences& prefs, const LobbyFile& lobby);
void rememberMachine(Preferences& prefs, const std::string& machine);

}  // namespace velmor
