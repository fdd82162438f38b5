/*
 * Sets the track's child pieces in a row along x and adds their widths up.
 */
#include "bonus/race/track_manager.h"

#include "platform/engine.h"
#include "platform/sprite_renderer.h"

namespace velmor::race {

void TrackManager::layOut() {
    // Cleared first, so laying out again does not count the pieces twice.
    trackWidth = 0;
    const std::vector<GameObject> pieces = object().children();
    if (pieces.empty()) return;
    Vec2 p = pieces.front().localPosition().xy();
    for (GameObject piece : pieces) {
        piece.setLocalPosition({p.x, p.y, 0});
        const auto* sprite = piece.get<SpriteRenderer>();
        const float w = sprite ? sprite->bounds().size().x : 0;
        p.x += w;
        trackWidth += w;
    }
}

}  // namespace velmor::race
