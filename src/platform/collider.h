// BoxCollider: a box in the object's local space that rays can hit.
#pragma once

#include <optional>

#include "platform/camera.h"
#include "platform/component.h"

namespace velmor {

class World;

class BoxCollider : public Component {
public:
    Vec3 center{};
    Vec3 size{1, 1, 1};
    bool isTrigger = false;
};

struct RaycastHit {
    GameObject object;
    BoxCollider* collider = nullptr;
    float distance = 0;
    Vec3 point{};
};

// The nearest enabled collider on an active object that the ray enters
// within maxDistance (a ray starting inside a box hits it at distance 0).
std::optional<RaycastHit> raycast(const World& world, const Ray& ray, float maxDistance);

}  // namespace velmor
