// Sprite recipes of the slot screen: symbol tiles drawn from a machine's
// SymbolArt, their win-animation frames, machine buttons, display plates,
// and the reel window. The number box and animation frames are the
// game's shared ones (art/sprites.h). Each recipe is added once by
// name, so building the scene again (every return from a bonus game) reuses it.
#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"
#include "slot/machine/slot_records.h"

namespace velmor {

// World size of one reel cell at iconSize 1; the reel geometry assumes it
// equals the rest window's row step (0.85).
constexpr float kCellWorldSize = 0.85f;

SpriteId symbolSprite(Assets& assets, const IconInfo& icon, int index);
// The win-animation frames of a symbol's still, in the style its art names.
std::vector<SpriteId> symbolFrames(Assets& assets, SpriteId still, const SymbolArt& art);

struct ButtonSprites {
    SpriteId up, down;
};
// A machine button `worldSize` units large with its label.
ButtonSprites machineButton(Assets& assets, const ButtonInfo& button, Vec2 worldSize, float pixelsPerUnit);

// A dark plate behind a display, `worldSize` units large.
SpriteId displayPlate(Assets& assets, Vec2 worldSize, float pixelsPerUnit);
// The window the reels are seen through: a dark well inside a frame.
SpriteId reelWindow(Assets& assets, Vec2 worldSize, float pixelsPerUnit, Color frame);
// A soft glow around the reel window while free spins run.
SpriteId freeSpinGlow(Assets& assets, Vec2 worldSize, float pixelsPerUnit);
// The frame of a reel that turns longer: a hot ring with a wide glow over a warm haze.
SpriteId anticipationFrame(Assets& assets, Vec2 worldSize, float pixelsPerUnit);
SpriteId screenBackground(Assets& assets, Color top, Color bottom, Vec2 worldSize, float pixelsPerUnit);
SpriteId coinSprite(Assets& assets);
SpriteId sparkleSprite(Assets& assets);

}  // namespace velmor

namespace velmor {

// A banner or overlay plate `worldSize` units large: a gradient body in a bright frame.
SpriteId bannerPlate(Assets& assets, const std::string& name, Vec2 worldSize, float pixelsPerUnit, Color top,
                     Color bottom, Color frame);
// The lit look of a button: its own sprite, brighter.
SpriteId litSprite(Assets& assets, SpriteId base);
// A symbol seen at speed: smeared up and down.
SpriteId motionBlurred(Assets& assets, SpriteId still);

}  // namespace velmor
