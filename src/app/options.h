// The command line of `velmor`. Every value is checked here; a bad one is
// one line naming the problem (the caller prints it and exits with 2).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

// The longest run --seconds may ask for.
inline constexpr double kLongestRunSeconds = 1e7;

struct AppOptions {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool stats = false;  // print frame-work, start-up and memory figures at exit
    std::optional<double> seconds;
    std::optional<uint64_t> seed;  // none: a seed from the system, so every launch plays its own spins
    std::string scene;             // empty: the game's start scene
    std::string dataDir;           // empty: the default folder (dataFolder())
    std::string scriptPath;
    std::string dumpStatePath;
    std::string mixPath;     // headless: write what the game sounds like here (WAV)
    std::string configPath;  // kept for the slot configuration loader
};

struct ParsedOptions {
    AppOptions options;
    std::string error;  // non-empty: the problem, without the program name
};

ParsedOptions parseOptions(const std::vector<std::string>& args);
std::string usageText();

// $XDG_DATA_HOME/velmor-slots, else ~/.local/share/velmor-slots; empty when neither is known.
std::string defaultDataFolder();
// Makes sure the folder exists; the problem when it cannot be made or is not a folder.
std::string prepareDataFolder(const std::string& path);

}  // namespace velmor
