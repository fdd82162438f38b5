/*
 * Turns a press and a release on one collider into a single message, swapping the sprite in
 * between.
 */
#include "platform/collider_button.h"

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor {

void ColliderButton::refresh() {
    // Without a `down` look, a held button keeps showing `up`.
    SpriteId look = held_ && down ? down : up;
    if (auto* r = object().get<SpriteRenderer>(); r && look) r->sprite = look;
}

void ColliderButton::onPointerDown() {
    if (!interactable) return;
    held_ = true;
    refresh();
}

void ColliderButton::onPointerUp() {
    if (!held_) return;
    // Cleared before the checks below, so a button disabled during the press does not stay down.
    held_ = false;
    refresh();
    if (!interactable || operation.empty()) return;
    // The release must be on this button too, as a player who slides off expects.
    Engine& e = engine();
    Camera* camera = e.mainCamera();
    if (!camera) return;
    // Only the nearest hit counts, so a collider in front of the button blocks the release.
    auto hit = raycast(e.world(), camera->screenPointToRay(e.input().pointerPosition), camera->farClip);
    if (!hit || hit->object != object()) return;
    e.sendMessage(target ? target : object(), operation, argument);
}

}  // namespace velmor
