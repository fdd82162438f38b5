/*
 * Fits a portrait picture into the drawable area and turns SDL mouse, touch and key events into
 * one input state in that picture's coordinates. setGeometry() must have been given the current
 * box and scales before handle() runs, because both position conversions depend on them. Positions
 * are measured in pixels from the box's lower left corner, with y going up, and may fall outside
 * the box when the pointer is over a bar.
 */
#include "backend/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/ui.h"

namespace velmor {

// Sizes below 1 are raised to 1, which avoids dividing by zero and keeps the box from being empty.
// An area wider than the reference shape gets bars left and right, any other gets them above and
// below or none; the unused offset stays at its default.
Letterbox fitPortrait(int dw, int dh) {
    dw = std::max(1, dw);
    dh = std::max(1, dh);
    const double aspect = kReferenceWidth / kReferenceHeight;
    Letterbox b;
    if (static_cast<double>(dw) / dh > aspect) {
        b.height = dh;
        b.width = std::max(1, static_cast<int>(std::lround(dh * aspect)));
        b.x = (dw - b.width) / 2;
    } else {
        b.width = dw;
        b.height = std::max(1, static_cast<int>(std::lround(dw / aspect)));
        b.y = (dh - b.height) / 2;
    }
    return b;
}

std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Enter;
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_F11:
            return Key::F11;
        case SDLK_m:
            return Key::M;
        case SDLK_p:
            return Key::P;
        case SDLK_s:
            return Key::S;
        case SDLK_BACKSPACE:
            return Key::Backspace;
        default:
            return std::nullopt;
    }
}

void InputCollector::setGeometry(Letterbox box, float sx, float sy) {
    box_ = box;
    scaleX_ = sx;
    scaleY_ = sy;
    // The full drawable size is worked out from the box, counting the bars on both sides as equal;
    // fingerToScreen() needs it.
    drawableW_ = box.width + 2 * box.x;
    drawableH_ = box.height + 2 * box.y;
}

// Window units are scaled to drawable pixels before the bar is taken off. With scale 2, a box at x
// 100, y 0 and height 1000, the point (150, 200) becomes (200, 600).
Vec2 InputCollector::toScreen(float wx, float wy) const {
    float x = wx * scaleX_ - box_.x, y = wy * scaleY_ - box_.y;
    return {x, box_.height - y};
}

// SDL gives finger positions as fractions of the window, so they are multiplied by the drawable
// size and the window scale plays no part.
Vec2 InputCollector::fingerToScreen(float nx, float ny) const {
    float x = nx * drawableW_ - box_.x, y = ny * drawableH_ - box_.y;
    return {x, box_.height - y};
}

bool InputCollector::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEMOTION:
            state_.pointerPosition = toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
            return true;
        case SDL_MOUSEBUTTONDOWN:
            // Other buttons count as handled but leave the state alone.
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            state_.pointerPosition = state_.pressPosition =
                toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            state_.pointerDown = state_.pointerHeld = true;
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return true;
            state_.pointerPosition = toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
            state_.pointerUp = true;
            state_.pointerHeld = false;
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int id = static_cast<int>(e.tfinger.fingerId);
            Vec2 p = fingerToScreen(e.tfinger.x, e.tfinger.y);
            TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                               : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
            auto it =
                std::find_if(state_.touches.begin(), state_.touches.end(), [&](const Touch& t) { return t.id == id; });
            // An unknown finger is added whatever its phase, so a motion or release without a
            // recorded start still shows up.
            if (it == state_.touches.end()) {
                state_.touches.push_back({id, p, phase});
            } else {
                it->position = p;
                // A touch that began this frame stays "began" so the press is not lost.
                if (!(it->phase == TouchPhase::Began && phase == TouchPhase::Moved)) it->phase = phase;
            }
            return true;
        }
        case SDL_KEYDOWN: {
            auto k = keyFor(e.key.keysym.sym);
            if (!k) return false;
            size_t i = static_cast<size_t>(*k);
            // Auto-repeat keeps a key held but does not count as a new press.
            if (!e.key.repeat) state_.keysDown.set(i);
            state_.keysHeld.set(i);
            return true;
        }
        case SDL_KEYUP: {
            auto k = keyFor(e.key.keysym.sym);
            if (!k) return false;
            size_t i = static_cast<size_t>(*k);
            state_.keysUp.set(i);
            state_.keysHeld.reset(i);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace velmor
