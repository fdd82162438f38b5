// Small builders of drawn layers and colours, shared by every recipe.
#pragma once

#include <string>
#include <string_view>

#include "platform/assets.h"

namespace velmor {

inline Color darker(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }
inline Color lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

// A shape filled top to bottom from `top` to `bottom` (flat when they match).
inline ArtLayer layer(ArtShape shape, Rect area, Color top, Color bottom, float radius = 0.2f) {
    ArtLayer l;
    l.shape = shape;
    l.area = area;
    l.color = top;
    l.color2 = bottom;
    l.gradient = !(top == bottom);
    l.radius = radius;
    return l;
}

// Text or an emoji drawn to fit `area`.
inline ArtLayer glyph(std::string_view text, Rect area, Color color, ArtFont font = ArtFont::SansBold) {
    ArtLayer l;
    l.shape = ArtShape::Glyph;
    l.area = area;
    l.color = color;
    l.text = std::string(text);
    l.font = font;
    return l;
}

}  // namespace velmor
