// AnimExit: hides its object when its animation says it has ended (a banner
// that plays once and goes). Give the clip the end message "OnAnimEnd".
#pragma once

#include "platform/behavior.h"

namespace velmor {

class AnimExit : public Behavior {
public:
    static constexpr const char* kEndMessage = "OnAnimEnd";

    void OnAnimEnd();

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor
