// StrobeLight: a light that flickers off and on for as long as it lives
// (marquee bulbs, a lamp over a table). It starts dark.
#pragma once

#include "platform/behavior.h"

namespace velmor {

class StrobeLight : public Behavior {
public:
    float time = 0.5f;  // seconds off, then as long on; a negative one counts as 0

    void onStart() override;
    // The endless routine: off, wait `time`, on, wait `time`, ...
    Routine Flicker();

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor
