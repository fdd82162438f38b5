/*
 * Answers a press on the object's collider by playing a shared sound, unless screen UI covers the
 * spot.
 */
#include "effects/button_click.h"

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "platform/world.h"

namespace velmor {

// Whether a pressable or visible piece of screen UI lies under the press.
static bool uiUnderPress(const Engine& e) {
    const Vec2 pointer = e.input().pointerPosition;
    // The pointer's y runs opposite to the UI rectangles' y: 100 on a screen 800 high becomes 700.
    const Vec2 p{pointer.x, static_cast<float>(e.screenHeight()) - pointer.y};
    for (const UiItem& item : layoutUi(e.world(), e.screenWidth(), e.screenHeight())) {
        if (!item.object.activeInHierarchy() || !item.screenRect.contains(p)) continue;
        if (auto* b = item.object.get<UiButton>(); b && b->enabled()) return true;
        // A disabled button still covers the press if its image is enabled and not fully
        // transparent.
        if (auto* i = item.object.get<UiImage>(); i && i->enabled() && i->color.a > 0) return true;
    }
    return false;
}

void ButtonClick::onPointerDown() {
    if (!SoundSource || uiUnderPress(engine())) return;
    if (auto* audio = SoundSource.get<AudioSource>()) audio->play();
}

}  // namespace velmor
