// The card's object template "MemoryCard": the card object with its
// collider and sound, the model with the turn animations, the shadow on the
// table and the winner's glow.
#pragma once

#include "platform/animation.h"

namespace velmor {
class Engine;
}

namespace velmor::Memory {

inline constexpr const char* kCardTemplate = "MemoryCard";
inline constexpr float kFlipSeconds = 0.5f;

void registerCardTemplate(Engine& engine);

// The model's turn over its long axis: up off the table, over, and down.
AnimationClip modelFlip(const char* name, bool toFace);
// The shadow narrows while the card is up on its edge, and falls farther off.
AnimationClip shadowFlip(const char* name);

}  // namespace velmor::Memory
