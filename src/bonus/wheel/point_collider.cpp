/*
 * Passes a peg's touches on to the wheel with the peg's sprite, so that the wheel can sound the
 * tick and change the picture.
 */
#include "bonus/wheel/point_collider.h"

#include "bonus/wheel/spin_wheel.h"

namespace velmor::Quillon {

void PointCollider::onCreate() {
    if (!pointSprite) pointSprite = object().get<SpriteRenderer>();
}

void PointCollider::OnCollisionBegin() {
    if (SpinWheel* wheel = SpinWheel::Instance(world())) wheel->HitStart(pointSprite);
}

void PointCollider::OnCollisionEnd() {
    if (SpinWheel* wheel = SpinWheel::Instance(world())) wheel->HitEnd(pointSprite);
}

}  // namespace velmor::Quillon
