/*
 * Runs engine frames with input that the caller queues between them. Queued input builds up in one
 * shared state, which a frame passes to the engine first and then to the GUI pass.
 */
#include "backend/headless/headless_runner.h"

namespace velmor {

HeadlessRunner::HeadlessRunner(Engine& engine, float step) : engine_(engine), step_(step) {}

void HeadlessRunner::frame() {
    engine_.runFrame(step_, input_);
    gui_.begin(engine_.screenWidth(), engine_.screenHeight(), engine_.input());
    engine_.runGui(gui_);
    gui_.end();
    input_.nextFrame();
}

void HeadlessRunner::frames(int n) {
    for (int i = 0; i < n; ++i) frame();
}

void HeadlessRunner::seconds(double s) {
    // Count frames rather than summing floats, so N seconds is an exact frame count.
    long n = static_cast<long>(s / step_ + 0.5);
    // At 1/60 a step, 0.5 s gives 30 frames; 0.001 s rounds to none and is raised to one.
    if (n < 1 && s > 0) n = 1;
    for (long i = 0; i < n; ++i) frame();
}

void HeadlessRunner::pointerDown(Vec2 p) {
    input_.pointerDown = true;
    input_.pointerHeld = true;
    input_.pointerPosition = p;
    input_.pressPosition = p;
}

void HeadlessRunner::pointerUp(Vec2 p) {
    input_.pointerUp = true;
    input_.pointerHeld = false;
    input_.pointerPosition = p;
}

void HeadlessRunner::pointerMove(Vec2 p) {
    input_.pointerPosition = p;
}

void HeadlessRunner::click(Vec2 p) {
    pointerDown(p);
    frame();
    pointerUp(p);
    frame();
}

void HeadlessRunner::key(Key k) {
    // Down and up fall in the same frame, so this is a tap and never a held key.
    input_.keysDown.set(static_cast<size_t>(k));
    input_.keysUp.set(static_cast<size_t>(k));
}

void HeadlessRunner::touch(int id, Vec2 p, TouchPhase phase) {
    // A second call for an id before the next frame replaces the first, phase included.
    for (Touch& t : input_.touches) {
        if (t.id == id) {
            t.position = p;
            t.phase = phase;
            return;
        }
    }
    input_.touches.push_back({id, p, phase});
}

}  // namespace velmor
