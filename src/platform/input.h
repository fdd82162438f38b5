// Input: the neutral per-frame state that backends fill and logic reads.
// Positions are screen pixels, origin bottom-left, y up (as cameras use).
#pragma once

#include <bitset>
#include <vector>

#include "platform/math.h"

namespace velmor {

enum class Key { Escape, Space, Enter, Left, Right, Up, Down, F11, M, P, S, Backspace, Count };

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int id = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::Began;
};

struct InputState {
    bool pointerDown = false;  // pressed this frame
    bool pointerUp = false;    // released this frame
    bool pointerHeld = false;
    Vec2 pointerPosition{};
    Vec2 pressPosition{};  // where the current or last press began
    std::vector<Touch> touches;
    std::bitset<static_cast<size_t>(Key::Count)> keysDown, keysHeld, keysUp;

    bool keyDown(Key k) const { return keysDown.test(static_cast<size_t>(k)); }
    bool keyHeld(Key k) const { return keysHeld.test(static_cast<size_t>(k)); }
    bool keyUp(Key k) const { return keysUp.test(static_cast<size_t>(k)); }
    // Clears the per-frame edges, keeping what is held.
    void nextFrame();
};

// Parses "escape", "space", "enter", "left", "right", "up", "down", "f11", "m", "p", "s", "backspace".
bool parseKey(const char* name, Key& out);
const char* keyName(Key k);

}  // namespace velmor
