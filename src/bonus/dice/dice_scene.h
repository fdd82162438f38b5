// The dice table scene "demoDice", where the slot's dice trip leads.
#pragma once

namespace velmor {

class DiceTable;
class Engine;

void registerDiceScene(Engine& engine);
// Builds the table into the current scene (a scene builder, or a test).
DiceTable& buildDiceScene(Engine& engine);

}  // namespace velmor
