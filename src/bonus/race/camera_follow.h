// The race camera's rule along x: it waits until the followed horse
// reaches it, then follows with a speed that changes by at most 30 % of
// itself in a frame, and stops for good at the finish line.
#pragma once

namespace velmor::race {

struct CameraFollowState {
    float x = 0;  // the camera's x
    bool startFollowing = false;
    float cameraSpeed = 5;
    float maxSpeedChange = 0;
    float currentSpeedChange = 0;
    bool stopped = false;  // at the finish line; no further frames
};

inline constexpr float kCameraSpeedChange = 0.3f;

// One frame with the followed horse at horseX.
void followFrame(CameraFollowState& camera, float horseX, float dt, float finishLineX);

}  // namespace velmor::race
