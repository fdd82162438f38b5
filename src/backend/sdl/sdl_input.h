// SDL events to the engine's neutral input. The game's screen is the
// portrait area letterboxed inside the window; pointer and touch positions
// are turned into that area's pixels (bottom-left origin, y up).
#pragma once

#include <SDL2/SDL.h>

#include <optional>

#include "platform/input.h"

namespace velmor {

// The game's area inside a drawable of w x h pixels, at the 600:1024 aspect.
struct Letterbox {
    int x = 0, y = 0, width = 1, height = 1;
};
Letterbox fitPortrait(int drawableWidth, int drawableHeight);

std::optional<Key> keyFor(SDL_Keycode code);

class InputCollector {
public:
    // Window pixels to drawable pixels (high-DPI), and where the game's area is.
    void setGeometry(Letterbox box, float pixelScaleX, float pixelScaleY);
    // Returns true when the event was input.
    bool handle(const SDL_Event& e);
    InputState& state() { return state_; }
    // Clears the edges of the frame just run.
    void nextFrame() { state_.nextFrame(); }

private:
    Vec2 toScreen(float windowX, float windowY) const;
    Vec2 fingerToScreen(float nx, float ny) const;

    InputState state_;
    Letterbox box_;
    float scaleX_ = 1, scaleY_ = 1;
    int drawableW_ = 1, drawableH_ = 1;
};

}  // namespace velmor
