/*
 * Turns a pointer press into a turned card. The press is dropped while a modal overlay is up or an
 * active button lies under the pointer; otherwise a ray from the camera on this object is cast,
 * and a MemoryCard on the object it hits is shown.
 */
#include "bonus/memory/click_controller.h"

#include "bonus/memory/memory_card.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/modal.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor::Memory {

bool pointerOnButton(const Engine& engine) {
    const Vec2 p = engine.input().pointerPosition;
    // The pointer's y counts up from the bottom, the layout's rectangles down from the top.
    const Vec2 top{p.x, static_cast<float>(engine.screenHeight()) - p.y};
    for (const UiItem& item : layoutUi(engine.world(), engine.screenWidth(), engine.screenHeight())) {
        const auto* b = item.object.get<UiButton>();
        if (b && b->enabled() && b->interactable && item.screenRect.contains(top)) return true;
    }
    return false;
}

void ClickController::onFrame() {
    const InputState& in = engine().input();
    if (!in.pointerDown || modalOverlayShown(world()) || pointerOnButton(engine())) return;
    const auto* cam = object().get<Camera>();
    if (!cam) return;
    auto hit = raycast(world(), cam->screenPointToRay(in.pointerPosition), kPickDistance);
    if (!hit) return;
    if (auto* card = hit->object.get<MemoryCard>()) card->Show();
}

}  // namespace velmor::Memory
