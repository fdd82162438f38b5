/*
 * Moves the race camera's state by one frame: waiting, following with a limited change of speed,
 * then stopped for good.
 */
#include "bonus/race/camera_follow.h"

#include <algorithm>

namespace velmor::race {

void followFrame(CameraFollowState& c, float horseX, float dt, float finishLineX) {
    if (c.stopped) return;
    if (c.startFollowing) {
        c.maxSpeedChange = c.cameraSpeed * kCameraSpeedChange;
        // At speed 5 the limit is 1.5. A horse 0.2 ahead with dt 0.02 asks for 10 - 5 = 5, so the
        // speed rises only to 6.5.
        const float wanted = (horseX - c.x) / dt - c.cameraSpeed;
        c.currentSpeedChange = std::max(-c.maxSpeedChange, std::min(wanted, c.maxSpeedChange));
        c.cameraSpeed += c.currentSpeedChange;
        c.x += c.cameraSpeed * dt;
    } else if (horseX >= c.x) {
        c.startFollowing = true;
        c.x = horseX;
    }
    if (c.x >= finishLineX) {
        c.x = finishLineX;
        c.stopped = true;
    }
}

}  // namespace velmor::race
