/*
 * Joins the numeric run in HorseRun to its scene object: onStart takes the object's position,
 * finds the markers and starts the speed routine, and onFrame steps the run and writes newPos back
 * to the object.
 */
#include "bonus/race/horse.h"

#include "bonus/race/gallop.h"
#include "bonus/race/game.h"
#include "bonus/race/track_manager.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor::race {

void Horse::onStart() {
    newPos = object().position();
    collisionSphere.Center = newPos.xy();
    animator = object().get<GallopAnimator>();
    startLine_ = engine().findWithTag("StartLine");
    finishLine_ = engine().findWithTag("FinishLine");
    if (!startLine_ || !finishLine_) log::error("horse ", Name, ": the track has no start or finish line to run to");
    startRoutine(velocityRandomizer());
}

Routine Horse::velocityRandomizer() {
    for (;;) {
        // This runs before the race starts too, so a target speed is waiting at the first running
        // frame; Velocity itself stays untouched until then.
        newVelocity = drawSpeed(engine().random());
        co_await waitSeconds(drawRedrawWait(engine().random()));
    }
}

TrackMarks Horse::marks() const {
    TrackMarks m;
    m.startLineX = startLine_ ? startLine_.position().x : 0;
    m.finishLineX = finishLine_ ? finishLine_.position().x : 0;
    const GameObject parent = object().parent();
    const float scaleX = parent ? parent.lossyScale().x : 1;
    m.endX = (trackManager ? trackManager->TrackWidth() : 0) * scaleX;
    return m;
}

void Horse::onFrame() {
    if (!game || !game->IsStarted || !startLine_ || !finishLine_) return;
    const bool runsOn = runFrame(*this, engine().deltaTime(), marks());
    object().setPosition(newPos);
    // The position is written before the horse disables itself, so it rests at or just past endX.
    if (!runsOn) setEnabled(false);
    if (animator) animator->speed = gallopSpeed(*this);
}

}  // namespace velmor::race
