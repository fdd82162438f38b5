/*
 * Advances a stride phase with time and speed and shows the matching frame.
 */
#include "bonus/race/gallop.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor::race {

void GallopAnimator::onFrame() {
    if (frames.empty()) return;
    phase_ += engine().deltaTime() * speed * stridesPerSecond;
    // Keeps only the fraction: 0.95 + 0.1 wraps to 0.05.
    phase_ -= std::floor(phase_);
    if (auto* r = object().get<SpriteRenderer>()) r->sprite = frames[frameIndex()];
}

size_t GallopAnimator::frameIndex() const {
    if (frames.empty()) return 0;
    const size_t i = static_cast<size_t>(phase_ * static_cast<float>(frames.size()));
    // With 8 frames, phase 0.5 gives frame 4; the clamp covers a phase that reaches 1 by rounding.
    return i < frames.size() ? i : frames.size() - 1;
}

}  // namespace velmor::race
