// The game's drawn looks, as sprite recipes: symbol tiles, buttons, panels,
// backgrounds, chests, the number box and animation frames made from a
// still. Every helper adds its recipe once (by name) and returns its id, so
// calling it again for the same look is cheap.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"

namespace velmor {

// Palette shared by the helpers, so screens built from them match.
namespace palette {
constexpr Color gold = Color::rgb8(255, 200, 40);
constexpr Color deepGold = Color::rgb8(190, 120, 10);
constexpr Color night = Color::rgb8(16, 10, 46);
constexpr Color plum = Color::rgb8(72, 20, 96);
constexpr Color ruby = Color::rgb8(210, 30, 60);
constexpr Color emerald = Color::rgb8(20, 170, 90);
constexpr Color sapphire = Color::rgb8(40, 110, 230);
constexpr Color ivory = Color::rgb8(255, 248, 225);
}  // namespace palette

// A reel symbol: `glyph` (an emoji, or text when `emoji` is false) on a
// rounded tile with a gradient and a soft inner glow, framed in `frame`.
SpriteId symbolTile(Assets& assets, std::string_view name, std::string_view glyph, Color frame, bool emoji = true,
                    int size = 128);

struct ButtonLooks {
    SpriteId up, down, lit;
};
// A pill button with a label: raised, pressed (darker, shifted) and lit (glowing).
ButtonLooks buttonLooks(Assets& assets, std::string_view name, std::string_view label, Color base, int width = 200,
                        int height = 80);

// A full-screen vertical gradient with faint diagonal light bands and a soft
// halo near the top. Made once per name.
SpriteId background(Assets& assets, std::string_view name, Color top, Color bottom, int width = 600, int height = 1024,
                    float pixelsPerUnit = 100);

// A panel: a dark translucent body with a gold frame.
SpriteId panelFrame(Assets& assets, std::string_view name, int width, int height, Color fill = palette::night,
                    Color border = palette::gold);

// The pick bonus's treasure chest, closed or opened.
SpriteId chest(Assets& assets, bool open);

// The small box a payline number sits in (tinted with the line's colour when drawn).
SpriteId numberBox(Assets& assets);

// The game's icon (window and desktop).
SpriteId appIcon(Assets& assets, int size = 256);

// `count` frames of a simple animation of a still: Pulse grows and shrinks
// once, Glow swells a halo, Rotate turns a full circle. Other styles give
// frames of increasing strength (brighten, darken) or the still tinted.
std::vector<SpriteId> animationFrames(Assets& assets, SpriteId base, ArtEffect style, int count);

const char* effectName(ArtEffect effect);

}  // namespace velmor
