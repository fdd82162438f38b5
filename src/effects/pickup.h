// Pickup: something lying about that a walking character collects by
// touching it. Its box collider becomes a trigger when it first becomes
// active; a character controller entering it makes it vanish.
#pragma once

#include "platform/behavior.h"

namespace velmor {

class Pickup : public Behavior {
public:
    void onStart() override;
    void onTriggerEnter(GameObject other) override;
};

}  // namespace velmor
