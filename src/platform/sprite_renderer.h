// SpriteRenderer: draws a sprite at its object, tinted by colour x material colour.
#pragma once

#include "platform/component.h"
#include "platform/material.h"

namespace velmor {

class SpriteRenderer : public Component {
public:
    SpriteId sprite{};
    Color color = Color::white();
    Material material{};
    int sortingOrder = 0;
    bool flipX = false;
    bool flipY = false;

    // The drawn colour.
    Color tint() const { return color * material.color; }
    // World bounds of the drawn sprite (rotation ignored); zero size without a sprite.
    Bounds bounds() const;
};

}  // namespace velmor
