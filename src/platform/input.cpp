/*
 * Rolls input state over from one frame to the next, and converts keys to and from names through
 * one table indexed by Key.
 */
#include "platform/input.h"

#include <cstring>

namespace velmor {

void InputState::nextFrame() {
    // Run this before the new frame's events are written, or their edges are wiped.
    pointerDown = false;
    pointerUp = false;
    keysDown.reset();
    keysUp.reset();
    // Finished touches go away; the rest become stationary.
    std::vector<Touch> kept;
    for (Touch t : touches) {
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) continue;
        t.phase = TouchPhase::Stationary;
        kept.push_back(t);
    }
    touches.swap(kept);
}

namespace {
// The order must match Key: the assert below compares only the counts, so swapped names would
// still compile.
constexpr const char* kKeyNames[] = {"escape", "space", "enter", "left", "right", "up",
                                     "down",   "f11",   "m",     "p",    "s",     "backspace"};
static_assert(sizeof(kKeyNames) / sizeof(kKeyNames[0]) == static_cast<size_t>(Key::Count));
}  // namespace

// The match is exact and case-sensitive; an unknown name leaves out untouched.
bool parseKey(const char* name, Key& out) {
    for (size_t i = 0; i < static_cast<size_t>(Key::Count); ++i) {
        if (std::strcmp(name, kKeyNames[i]) == 0) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

const char* keyName(Key k) {
    size_t i = static_cast<size_t>(k);
    return i < static_cast<size_t>(Key::Count) ? kKeyNames[i] : "?";
}

}  // namespace velmor
