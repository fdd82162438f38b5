// Material: what a renderer draws with — a texture, a tint and a shader name.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/math.h"

namespace velmor {

struct Material {
    SpriteId texture{};
    Color color = Color::white();
    std::string shader = "sprite";
};

// World-space axis-aligned box.
struct Bounds {
    Vec3 center{};
    Vec3 extents{};  // half sizes
    Vec3 size() const { return extents * 2; }
};

}  // namespace velmor
