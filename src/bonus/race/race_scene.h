// The horse race scene "HorseRaceGame": the track seen from the side with
// six lanes on the 600 x 1024 portrait screen, the stands behind the outer
// rail, the race camera, the betting panel with the six colour buttons,
// the results board and the minimap band at the top.
#pragma once

#include <string>

#include "bonus/race/race_definition.h"

namespace velmor {
class Engine;
}

namespace velmor::race {

class Game;

// Reads the race file and registers the scene (and the finish-label
// template). A race file with faults is never raced: every fault is logged,
// no scene is registered (the slot then keeps the player), and the result is false.
bool registerRaceScene(Engine& engine, const std::string& racePath = defaultRacePath());

// Builds the scene's objects into the current scene (a scene builder, or a test).
Game& buildRaceScene(Engine& engine, const RaceDefinition& race);

}  // namespace velmor::race
