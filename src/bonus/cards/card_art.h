// The generated look of a standard deck: paper, a patterned back, the four
// suit symbols, the rank labels and twelve court pictures, each drawn from
// shapes and glyphs and packed into one atlas texture. Shape ids are the
// ones the standard deck looks up ("Heart", "A", "H-Queen"...).
#pragma once

#include <string>

#include "platform/assets.h"

namespace velmor {

class CardAtlas;
class CardStock;

inline constexpr const char* kPaperShape = "Paper";
inline constexpr const char* kBackShape = "Back";

// The suit's ink: a deep red for hearts and diamonds, near black otherwise.
Color suitInk(const std::string& symbol);
// The suit's character ("♥" for "Heart"); empty for an unknown suit.
const char* suitGlyph(const std::string& symbol);

// Draws the shapes (once per assets), packs them into one texture, fills
// the atlas with their rectangles and sets the stock's paper, back and
// material. `pixelsPerUnit` is the texture's detail per card unit.
SpriteId buildStandardCardAtlas(Assets& assets, CardAtlas& atlas, CardStock& stock, float pixelsPerUnit = 136);

}  // namespace velmor
