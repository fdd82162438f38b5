// ModalOverlay: marks full-screen UI that holds the game under it (a consent
// panel, a full-screen ad). UI buttons under it never see a press, because
// the overlay's own button takes it; controllers that read the pointer or
// the keyboard themselves ask modalOverlayShown before acting on input.
#pragma once

#include "platform/component.h"
#include "platform/world.h"

namespace velmor {

class ModalOverlay : public Component {};

// Whether an active object carries an enabled ModalOverlay.
inline bool modalOverlayShown(const World& world) {
    for (const ModalOverlay* m : world.findComponents<ModalOverlay>())
        if (m->enabled()) return true;
    return false;
}

}  // namespace velmor
