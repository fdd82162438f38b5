/*
 * Registers the clip's end message as an operation that deactivates the object.
 */
#include "effects/anim_exit.h"

namespace velmor {

void AnimExit::OnAnimEnd() {
    object().setActive(false);
}

void AnimExit::declareOperations(Operations& ops) {
    ops.add(kEndMessage, [this] { OnAnimEnd(); });
}

}  // namespace velmor
