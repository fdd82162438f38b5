// BonusObjectValue: what one pickable item of the pick bonus pays, whether
// its value is drawn over it, and whether the player picked it.
#pragma once

#include "platform/component.h"

namespace velmor {

class BonusObjectValue : public Component {
public:
    float Value = 0;
    bool displayValue = false;
    bool picked = false;
};

}  // namespace velmor
