// TrackManager: on the track's parent. When the track first becomes
// active it lays its pieces edge to edge from where the first one stands,
// and measures the laid width: a horse stops once it has run that far.
#pragma once

#include "platform/behavior.h"

namespace velmor::race {

class TrackManager : public Behavior {
public:
    float trackWidth = 0;

    float TrackWidth() const { return trackWidth; }
    void onStart() override { layOut(); }
    void layOut();
};

}  // namespace velmor::race
