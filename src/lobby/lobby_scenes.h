// The start-up flow and the lobby as scenes: "loading" (the first scene),
// the first-run consent screen "GDPR", the loading bar "AdsDemo" and the
// lobby "Lobby".
#pragma once

#include <memory>
#include <string>

#include "lobby/lobby_file.h"

namespace velmor {

class Engine;

// Reads the lobby file (its faults are logged; the lobby then shows them)
// and registers the four scenes. The file read is returned: the slot scene
// chooses its machine by it.
std::shared_ptr<const LobbyFile> registerLobbyScenes(Engine& engine, const std::string& lobbyPath,
                                                     const std::string& machinesDir);
// The shipped lobby file and machines folder.
std::shared_ptr<const LobbyFile> registerLobbyScenes(Engine& engine);

}  // namespace velmor
