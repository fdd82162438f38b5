// BonusObjectValue: what one pickable item of the pick bonus pays, and
// whether its value is drawn over it.
#pragma once

#include "platform/component.h"

namespace velmor {

class BonusObjectValue : public Component {
public:
    float Value = 0;
    bool displayValue = false;
};

}  // namespace velmor
