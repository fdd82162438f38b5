// Horse: one runner of the race. From the frame the race starts it eases
// towards a speed redrawn at random intervals, moves along the track,
// gallops at a pace that follows its speed, and reports its progress from
// the start line to the finish line; at the track's end it stops.
#pragma once

#include <string>

#include "bonus/race/horse_run.h"
#include "platform/behavior.h"

namespace velmor::race {

class Game;
class TrackManager;
class GallopAnimator;

class Horse : public Behavior, public HorseRun {
public:
    Color MinimapColor = Color::white();
    std::string Name;
    GallopAnimator* animator = nullptr;
    Game* game = nullptr;
    TrackManager* trackManager = nullptr;
    int colour = 0;  // index into kColours

    void onStart() override;
    void onFrame() override;
    Routine velocityRandomizer();

    // The markers' x and the track's end, as this frame sees them.
    TrackMarks marks() const;

private:
    GameObject startLine_, finishLine_;
};

}  // namespace velmor::race
