// The double-up scene "Blackjack": a card table on the 600 x 1024 portrait
// screen — the dealt row across the top of the felt, the deck and the stake
// below it, and on the rail the colour, suit, joker and collect buttons.
#pragma once

namespace velmor {

class Engine;
class CardGame;

inline constexpr const char* kDoubleUpSceneName = "Blackjack";

void registerDoubleUpScene(Engine& engine);

// Builds the scene's objects into the current scene (a scene builder, or a
// test); the controller's start runs at the next frame.
CardGame& buildDoubleUpScene(Engine& engine);

}  // namespace velmor
