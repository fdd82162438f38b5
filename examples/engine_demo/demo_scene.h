// The engine demo: two small scenes that exercise objects, a routine, an
// operation called by name and a scene change.
#pragma once

namespace velmor {

class Engine;

void registerDemoScenes(Engine& engine);

}  // namespace velmor
