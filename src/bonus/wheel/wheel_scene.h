// The wheel of fortune's scene "demo": the wheel with its 16 slices, pegs,
// rim and pointer on a 600 x 1024 portrait screen, the wheel's coin
// counter and skin chooser above it, and the spin, collect and timer below.
#pragma once

#include <string>

#include "bonus/wheel/wheel_setup.h"

namespace velmor {
class Engine;
}

namespace velmor::Quillon {

class SpinWheel;

inline constexpr const char* kWheelSceneName = "demo";

// Registers the scene; its settings are read from `setupPath` the first
// time the scene is built (a missing or broken file gives the defaults).
void registerWheelScene(Engine& engine, const std::string& setupPath = defaultWheelSetupPath());

// Builds the scene's objects into the current scene (a scene builder, or a test).
SpinWheel& buildWheelScene(Engine& engine);

}  // namespace velmor::Quillon
