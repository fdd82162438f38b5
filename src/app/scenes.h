// The scenes of the game, registered by name.
#pragma once

#include <string>

#include "app/options.h"

namespace velmor {

class Engine;

// Registers every scene the executable can start or load.
void registerGameScenes(Engine& engine, const AppOptions& options);
// The scene a run starts in when --scene is not given.
std::string defaultStartScene(const Engine& engine);

}  // namespace velmor
