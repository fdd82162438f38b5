/*
 * Moves a position over the dealt cards with the arrow keys and turns the card there. Each frame
 * the keys move the position first; then the card at the new place is looked up, turned on Space
 * or Enter, and marked only while it is still face down. Keys count only while the ClickController
 * on the same object is enabled and no modal overlay is up.
 */
#include "bonus/memory/card_cursor.h"

#include <algorithm>

#include "bonus/memory/click_controller.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/memory_rules.h"
#include "bonus/memory/shuffle.h"
#include "platform/engine.h"
#include "platform/modal.h"

namespace velmor::Memory {

void CardCursor::move(int dx, int dz) {
    const auto* dealer = object().get<Shuffle>();
    const int count = dealer ? static_cast<int>(dealer->allMemoryCard.size()) : 0;
    if (count == 0) return;
    if (position < 0) {
        // The first key shows the cursor in the middle of the board.
        position = std::min(count - 1, (rowCount(count) / 2) * kColumns + 1);
        return;
    }
    // Column and row are clamped apart, so Left in the first column stays put instead of slipping
    // into the row before.
    const int col = std::clamp(position % kColumns + dx, 0, kColumns - 1);
    const int row = std::clamp(position / kColumns + dz, 0, rowCount(count) - 1);
    // A short last row lacks some columns; the cursor then lands on the last card.
    position = std::min(count - 1, row * kColumns + col);
}

void CardCursor::onFrame() {
    const auto* click = object().get<ClickController>();
    const bool playing = click && click->enabled() && !modalOverlayShown(world());
    const InputState& in = engine().input();
    if (playing) {
        // Screen up is up the table (+z): Up moves to the next row.
        if (in.keyDown(Key::Left)) move(-1, 0);
        if (in.keyDown(Key::Right)) move(1, 0);
        if (in.keyDown(Key::Up)) move(0, 1);
        if (in.keyDown(Key::Down)) move(0, -1);
    }
    auto* dealer = object().get<Shuffle>();
    MemoryCard* card = dealer && position >= 0 ? dealer->card(static_cast<size_t>(position)) : nullptr;
    if (playing && card && (in.keyDown(Key::Space) || in.keyDown(Key::Enter))) card->Show();
    if (!marker) return;
    const bool show = playing && card && !card->faceUp();
    if (marker.activeSelf() != show) marker.setActive(show);
    if (show) marker.setPosition(card->object().position() + Vec3{0, 0.002f, 0});
}

}  // namespace velmor::Memory
