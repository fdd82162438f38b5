// The memory game's scene "memorygame": a card table seen from above by a
// perspective camera, the dealer and the rules on that camera, the cards
// from their template, and the screen UI (title, back button, sound, the
// prize list and the end banner) under "UI Root".
#pragma once

#include <string>

#include "bonus/memory/memory_deck.h"

namespace velmor {
class Engine;
}

namespace velmor::Memory {

inline constexpr const char* kMemorySceneName = "memorygame";
inline constexpr const char* kReturnScene = "ZuzaziDiz";

// Reads the deck file and registers the scene and the card template. A
// broken deck is never dealt: its faults are logged, the table shows a
// closed notice with the back button, and the result is false.
bool registerMemoryScene(Engine& engine, const std::string& deckPath = defaultMemoryDeckPath());

// Builds the scene's objects into the current scene (a scene builder, or a
// test). An empty deck deals nothing; `closed` adds the closed notice.
void buildMemoryScene(Engine& engine, const MemoryDeck& deck, bool closed = false);

}  // namespace velmor::Memory
