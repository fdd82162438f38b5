// Decoration that clears itself away: after a set time, or once its
// particles have all died out (a coin shower, a burst of confetti).
#pragma once

#include "platform/behavior.h"

namespace velmor {

// Destroys its own object `delay` seconds after it first becomes active.
class DelayDestroy : public Behavior {
public:
    float delay = 1;  // seconds; a negative one counts as 0

    void onStart() override;
};

// Destroys its own object in the first frame in which none of its particle
// emitters (on the object and its active children) is alive any more.
class DestroyParticle : public Behavior {
public:
    void onFrame() override;

private:
    bool warned_ = false;
};

}  // namespace velmor
