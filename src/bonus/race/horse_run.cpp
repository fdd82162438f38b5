/*
 * Steps a run by one frame in a fixed order: speed, then position, then the circle and progress
 * read from that new position.
 */
#include "bonus/race/horse_run.h"

namespace velmor::race {

float trackCompletion(float radius, float x, float startLineX, float finishLineX) {
    return clamp01((radius + x - startLineX) / (finishLineX - startLineX));
}

bool runFrame(HorseRun& h, float dt, const TrackMarks& marks) {
    // A dt of 0.02 closes 1% of the gap; the clamp stops a long frame from overshooting the
    // target.
    h.Velocity = lerp(h.Velocity, h.newVelocity, clamp01(dt * 0.5f));
    h.newPos.x += h.Velocity * dt;
    const bool runsOn = h.newPos.x < marks.endX;
    h.collisionSphere.Center = h.newPos.xy();
    h.trackCompletionPercentage =
        trackCompletion(h.collisionSphere.Radius, h.newPos.x, marks.startLineX, marks.finishLineX);
    return runsOn;
}

}  // namespace velmor::race
