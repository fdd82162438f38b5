// One horse's run as numbers: its speed easing towards the drawn one, its
// position along the track and its progress from the start line to the
// finish line. The scene's Horse carries this state and the simulator
// steps it the same way.
#pragma once

#include <cstdint>

#include "bonus/race/race_rules.h"
#include "bonus/race/sphere2.h"
#include "platform/math.h"

namespace velmor::race {

// Where the race is run: the two markers' x and where the track ends (its
// laid width times the x scale of the horses' parent).
struct TrackMarks {
    float startLineX = 0;
    float finishLineX = 1;
    float endX = 1;
};

struct HorseRun {
    float Velocity = 0;  // world units per second
    float AnimationSpeedDelta = 0.5f;
    int32_t Place = kUnplaced;
    Vec3 newPos{};
    Sphere2 collisionSphere{};
    float trackCompletionPercentage = 0;  // 0..1
    float newVelocity = 0;                // the speed being eased towards

    float TrackCompletionPercentage() const { return trackCompletionPercentage; }
    bool placed() const { return Place != kUnplaced; }
};

// Progress of a horse whose circle has `radius` and whose centre is at x:
// 1 once the circle's front reaches the finish line.
float trackCompletion(float radius, float x, float startLineX, float finishLineX);

// One frame of running: the speed eases, the horse moves, its circle and
// progress follow. Returns false when the horse has reached the end of the
// track: it runs no further frames.
bool runFrame(HorseRun& horse, float dt, const TrackMarks& marks);

// The speed of the gallop animation at the horse's speed.
inline float gallopSpeed(const HorseRun& horse) {
    return horse.Velocity * horse.AnimationSpeedDelta;
}

}  // namespace velmor::race
