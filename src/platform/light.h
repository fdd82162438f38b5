// Light: data for decorative lighting (the backends draw a soft glow).
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

enum class LightKind { Directional, Point, Spot };

class Light : public Component {
public:
    LightKind kind = LightKind::Point;
    Color color = Color::white();
    float intensity = 1;
    float range = 2;
    float spotAngle = 30;
};

}  // namespace velmor
