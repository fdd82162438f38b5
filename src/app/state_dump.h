// The game's state as one JSON object: the active scene's name, merged with
// what every Scriptable component adds (the profile, the slot controller...).
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <string>

namespace velmor {

class Engine;

nlohmann::json stateOf(const Engine& engine);
// Writes stateOf(engine) to a file; false (with a log line) when it cannot.
bool writeState(const Engine& engine, const std::string& path);

}  // namespace velmor
