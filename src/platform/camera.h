// Camera: projects the world onto the screen.
//
// Screen points are in pixels with the origin at the bottom-left corner and
// y pointing up; z of a screen point is the distance in front of the camera.
// The camera looks along its local +z (rotate it to look elsewhere).
#pragma once

#include <cstdint>

#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

struct Ray {
    Vec3 origin{};
    Vec3 direction{0, 0, 1};  // unit length
    Vec3 at(float t) const { return origin + direction * t; }
};

class Camera : public Component {
public:
    bool orthographic = true;
    float orthographicSize = 5;  // half the view height, world units
    float fieldOfView = 60;      // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000;
    float aspect = 0;  // width / height; 0 = the screen's
    float depth = 0;   // cameras draw in increasing depth
    Color background = Color::black();
    bool clearBackground = true;
    // Bit n set: objects on layer n are drawn through this camera.
    uint32_t cullingMask = 0xFFFFFFFFu;

    bool sees(int layer) const { return layer >= 0 && layer < 32 && (cullingMask >> layer) & 1u; }

    float effectiveAspect() const;
    Mat4 viewMatrix() const;        // world -> camera (camera looks along -z in view space)
    Mat4 projectionMatrix() const;  // camera -> clip space

    Vec3 worldToScreenPoint(Vec3 world) const;
    Vec3 screenToWorldPoint(Vec3 screen) const;  // screen.z = distance in front
    Ray screenPointToRay(Vec2 screen) const;
};

}  // namespace velmor
