// PointCollider: one peg of a slice. The pointer knocking against it ticks
// and lights it; the knock is worked out from the wheel's angle.
#pragma once

#include "platform/behavior.h"
#include "platform/sprite_renderer.h"

namespace velmor::Quillon {

class PointCollider : public Behavior {
public:
    // The peg's display; left empty, it is the one on the peg's own object.
    SpriteRenderer* pointSprite = nullptr;

    void onCreate() override;
    // The pointer's collision with the peg begins / ends.
    void OnCollisionBegin();
    void OnCollisionEnd();
};

}  // namespace velmor::Quillon
