/*
 * Connects the follow rule to scene objects: each frame copies the camera's x into the state,
 * advances it and writes it back, idling until a horse is assigned.
 */
#include "bonus/race/camera_follow_horse.h"

#include "platform/engine.h"

namespace velmor::race {

void CameraFollowHorse::onStart() {
    finishLine_ = engine().findWithTag("FinishLine");
}

void CameraFollowHorse::onFrame() {
    if (!HorseTransform || !finishLine_) return;
    tmpVec = object().position();
    follow.x = tmpVec.x;
    followFrame(follow, HorseTransform.position().x, engine().deltaTime(), finishLine_.position().x);
    tmpVec.x = follow.x;
    object().setPosition(tmpVec);
    if (follow.stopped) setEnabled(false);
}

}  // namespace velmor::race
