// The lobby file is scene data a maker edits: any bytes must give entries
// or a list of faults, never a crash, and no entry's machine may name a file
// outside the machines folder.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "lobby/lobby_file.h"
#include "slot/machine/machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string machines = velmor::machinesDirectory();
    velmor::LobbyFile f =
        velmor::parseLobbyFile(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json", machines);
    if (!f.ok() && !f.entries.empty()) __builtin_trap();
    if (f.entries.size() > static_cast<size_t>(velmor::kLobbyPages * velmor::kLobbyPerPage)) __builtin_trap();
    for (const velmor::LobbyEntry& e : f.entries)
        if (e.machine.find('/') != std::string::npos || e.machine.find('.') != std::string::npos) __builtin_trap();
    return 0;
}
