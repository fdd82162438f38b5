// HeadlessRunner: drives an engine frame by frame on a virtual clock with
// scripted input, and keeps what the last frame would have shown.
#pragma once

#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/input.h"

namespace velmor {

class HeadlessRunner {
public:
    explicit HeadlessRunner(Engine& engine, float step = 1.0f / 60.0f);

    Engine& engine() { return engine_; }
    float step() const { return step_; }
    void setStep(float s) { step_ = s; }

    // One frame with the input queued so far; then the per-frame edges clear.
    void frame();
    void frames(int n);
    // Frames until at least `s` seconds of virtual time have passed.
    void seconds(double s);
    // Frames until `done` is true or `maxSeconds` pass; returns done().
    template <class F>
    bool until(F done, double maxSeconds) {
        double end = engine_.time() + maxSeconds;
        while (!done()) {
            if (engine_.time() >= end) return false;
            frame();
        }
        return true;
    }

    // Input for the next frame. Positions are screen pixels, bottom-left origin.
    void pointerDown(Vec2 screen);
    void pointerUp(Vec2 screen);
    // Moves the pointer without a press (a mouse hovering).
    void pointerMove(Vec2 screen);
    // Press in the next frame, release in the one after (two frames run).
    void click(Vec2 screen);
    // Same, with a top-left-origin point (as GUI rects are given).
    void clickGui(Vec2 gui) { click({gui.x, engine_.screenHeight() - gui.y}); }
    void key(Key k);
    void touch(int id, Vec2 screen, TouchPhase phase);

    // The GUI commands of the last frame.
    const Gui& gui() const { return gui_; }
    const InputState& pendingInput() const { return input_; }

private:
    Engine& engine_;
    float step_;
    InputState input_;
    Gui gui_;
};

}  // namespace velmor
