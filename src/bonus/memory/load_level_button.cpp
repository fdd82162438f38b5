/*
 * Loads the scene named in LevelName, whether asked by the "Back" operation or by Escape, and
 * reports where its button stands on the screen.
 */
#include "bonus/memory/load_level_button.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/ui_layout.h"

namespace velmor::Memory {

void LoadLevelButton::Back() {
    if (LevelName.empty()) return;
    log::info("memory game: back to '", LevelName, "'");
    engine().loadScene(LevelName);
}

void LoadLevelButton::onFrame() {
    // An open overlay keeps Escape from leaving the game underneath it.
    if (escapeKey && engine().input().keyDown(Key::Escape) && !modalOverlayShown(world())) Back();
}

std::optional<Vec2> LoadLevelButton::controlScreenPoint(std::string_view control) const {
    if (control != object().name() || !object().activeInHierarchy()) return std::nullopt;
    const Engine& e = engine();
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight())) {
        if (!(item.object == object())) continue;
        const Vec2 c = item.screenRect.center();
        // The layout counts y from the top; the result counts from the bottom, as the pointer
        // does.
        return Vec2{c.x, static_cast<float>(e.screenHeight()) - c.y};
    }
    return std::nullopt;
}

void LoadLevelButton::declareOperations(Operations& ops) {
    ops.add("Back", [this] { Back(); });
}

}  // namespace velmor::Memory
