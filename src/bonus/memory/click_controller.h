// ClickController: on the main camera, turns the card under a press. The
// press is a ray from the camera through the pointer, up to 100 units;
// a press on a screen button, a face-up card or the bare table does nothing.
#pragma once

#include "platform/behavior.h"

namespace velmor::Memory {

inline constexpr float kPickDistance = 100;

class ClickController : public Behavior {
public:
    void onFrame() override;
};

// Whether the pointer is over a button of the screen-space UI, which is
// drawn above the table and takes the press.
bool pointerOnButton(const Engine& engine);

}  // namespace velmor::Memory
