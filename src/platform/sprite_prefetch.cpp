/*
 * Keeps a first-in, first-out queue of sprite ids, a set of the same ids for a quick duplicate
 * check, and a map of expected sizes that outlives the requests, since pop leaves it alone.
 */
#include "platform/sprite_prefetch.h"

#include <algorithm>

namespace velmor {

void SpritePrefetch::request(std::span<const SpriteId> sprites) {
    for (SpriteId id : sprites)
        if (id && queued_.insert(id.value).second) queue_.push_back(id);
}

void SpritePrefetch::clear() {
    queue_.clear();
    queued_.clear();
    sizes_.clear();
}

void SpritePrefetch::expectSize(SpriteId sprite, Vec2 pixels) {
    // Written as !(x > 0) so that a NaN side is refused along with zero and negative ones.
    if (!sprite || !(pixels.x > 0) || !(pixels.y > 0)) return;
    auto [it, added] = sizes_.try_emplace(sprite.value, pixels);
    if (!added) it->second = {std::max(it->second.x, pixels.x), std::max(it->second.y, pixels.y)};
}

std::optional<Vec2> SpritePrefetch::expectedSize(SpriteId sprite) const {
    auto it = sizes_.find(sprite.value);
    if (it == sizes_.end()) return std::nullopt;
    return it->second;
}

void SpritePrefetch::pop() {
    if (queue_.empty()) return;
    queued_.erase(queue_.front().value);
    queue_.pop_front();
}

}  // namespace velmor
