// Scenery that moves with the race: distant hills drifting behind the
// stands more slowly than the track, and the dirt a horse's hooves kick up
// while it gallops.
#pragma once

#include "platform/behavior.h"

namespace velmor::race {

class Horse;

// On a child of the camera: slides its picture against the camera's travel
// at `factor` of its speed, wrapping every `period` world units (the
// picture repeats with that period).
class Parallax : public Behavior {
public:
    float factor = 0.3f;
    float period = 6;
    void onFrame() override;
};

// On a child of a horse with a particle emitter: kicks up dust in
// proportion to the horse's speed while it runs.
class HoofDust : public Behavior {
public:
    Horse* horse = nullptr;
    float perUnitOfSpeed = 9;  // particles a second for each unit of speed
    void onFrame() override;
};

}  // namespace velmor::race
