// The slot scene "ZuzaziDiz": one machine, laid out on the 600 x 1024
// portrait screen — the profile's title bar at the top, the reels behind
// their window, the info line, the displays and the buttons below.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "slot/machine/machine.h"

namespace velmor {

class Engine;
class VelmorSlots;

inline constexpr const char* kSlotSceneName = "ZuzaziDiz";

// Loads the machine file and registers the scene. A broken machine is never
// played: every fault is logged, the scene shows an out-of-order notice
// instead of the reels, and the result is false.
bool registerSlotScene(Engine& engine, const std::string& machinePath = defaultMachinePath());

// The machine file the scene plays, asked each time the scene is built
// (the player may have chosen another machine meanwhile).
using MachineChoice = std::function<std::string(Engine&)>;
// The same for a machine chosen at every build; each file is read once. The
// result says whether the machine chosen now can be played.
bool registerSlotScene(Engine& engine, MachineChoice choose);

// Builds the scene's objects for a machine into the current scene (a scene
// builder, or a test); the controller's creation runs when the builder's
// batch closes.
VelmorSlots& buildSlotScene(Engine& engine, const MachineInfo& machine);

// The notice a broken machine shows in place of the reels.
void buildOutOfOrderScene(Engine& engine, const std::string& machinePath, const std::vector<std::string>& faults);

}  // namespace velmor
