/*
 * Computes a sprite's world box from its size and scale; fabs keeps mirrored objects' half sizes
 * positive.
 */
#include "platform/sprite_renderer.h"

#include <cmath>

#include "platform/engine.h"

namespace velmor {

Bounds SpriteRenderer::bounds() const {
    Vec2 size = engine().assets().spriteSize(sprite);
    Vec3 s = object().lossyScale();
    return {object().position(), {std::fabs(size.x * s.x) / 2, std::fabs(size.y * s.y) / 2, 0}};
}

}  // namespace velmor
