// CameraFollowHorse: on the race camera. Once it is given a horse it
// follows it along the track (camera_follow.h holds the rule) and turns
// itself off at the finish line. Only x changes.
#pragma once

#include "bonus/race/camera_follow.h"
#include "platform/behavior.h"

namespace velmor::race {

class CameraFollowHorse : public Behavior {
public:
    GameObject HorseTransform;
    Vec3 tmpVec{};
    CameraFollowState follow{};  // startFollowing, cameraSpeed, maxSpeedChange, currentSpeedChange

    void onStart() override;
    void onFrame() override;

private:
    GameObject finishLine_;
};

}  // namespace velmor::race
