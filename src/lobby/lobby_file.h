// The lobby's machines as data/lobby.json describes them, and the reader
// that checks the file.
//
// Every fault is reported at once, one line each, as
// "<file>:<field.path>: <what is wrong>", and a file with any fault gives no
// entries: the lobby then says it is closed and shows the faults, and the
// slot plays the default machine.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"
#include "slot/machine/slot_records.h"

namespace velmor {

// An entry's picture, drawn from this recipe: a card in a gradient with a
// border, a large glyph and a caption beneath it.
struct LobbyIcon {
    std::string name;  // "ComingSoon Logo" marks an entry that is never locked and never opens
    std::string glyph;
    bool emoji = true;  // false: the glyph is bold text in glyphColor
    std::string caption;
    Color top = Color::rgb8(70, 40, 120);
    Color bottom = Color::rgb8(30, 15, 60);
    Color border = Color::rgb8(255, 215, 90);
    Color glyphColor = Color::white();
};

inline constexpr const char* kComingSoonIcon = "ComingSoon Logo";

// One machine of the lobby: the slot's lobby record (its Icon is made from
// `icon` when the scene is built) and what the lobby shows and plays.
struct LobbyEntry : LevelInfo {
    bool hasIcon = false;  // without one, the entry draws nothing but keeps its place
    LobbyIcon icon;
    std::string machine;               // a machine file of the machines folder, without ".json"; empty: none
    std::string title;                 // the machine's own name, shown under the row
    std::string about;                 // one line about it
    std::vector<std::string> preview;  // glyphs of the machine's best-paying symbols

    bool comingSoon() const { return hasIcon && icon.name == kComingSoonIcon; }
};

struct LobbyFile {
    std::vector<LobbyEntry> entries;
    Vec2 buttonSize{68, 96};
    Vec2 lockSize{40, 44};
    Vec2 lockOffset{14, 18};
    std::string machinesDir;          // where the entries' machine files are
    std::vector<std::string> errors;  // with any, `entries` is empty

    bool ok() const { return errors.empty(); }
    // The entry that plays this machine, or null.
    const LobbyEntry* entryOf(std::string_view machine) const;
};

// Five pages of five machines.
inline constexpr int kLobbyPages = 5;
inline constexpr int kLobbyPerPage = 5;

// `file` names the source in messages; machine names are looked up in `machinesDir`.
LobbyFile parseLobbyFile(std::string_view jsonText, const std::string& file, const std::string& machinesDir);
LobbyFile loadLobbyFile(const std::string& path, const std::string& machinesDir);

// The shipped lobby.json.
std::string defaultLobbyPath();
// Where a machine of the lobby lives: <machinesDir>/<machine>.json.
std::string machineFilePath(const std::string& machinesDir, const std::string& machine);

}  // namespace velmor
