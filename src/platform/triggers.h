// Triggers: trigger boxes notice the characters that walk into them.
//
// A CharacterController is the body of something that walks (an upright
// capsule). Once a frame the engine's TriggerSystem finds which of them
// overlap which enabled trigger boxes (a BoxCollider with isTrigger) and
// tells the behaviours on the box's object of each entry and exit. Overlap
// is tested between world-space bounding boxes, which is exact for boxes
// that are not rotated and generous by a little for those that are.
#pragma once

#include <utility>
#include <vector>

#include "platform/component.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace velmor {

class World;

class CharacterController : public Component {
public:
    Vec3 center{};        // local space
    float radius = 0.5f;  // local units
    float height = 2;     // the capsule's full height, local units
};

class TriggerSystem {
public:
    // Sends onTriggerEnter / onTriggerExit for what changed since the last step.
    void step(World& world);
    // Pairs (trigger object, character object) overlapping after the last step.
    const std::vector<std::pair<ObjectId, ObjectId>>& inside() const { return inside_; }

private:
    std::vector<std::pair<ObjectId, ObjectId>> inside_;
};

}  // namespace velmor
