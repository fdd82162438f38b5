#include "platform/sprite_prefetch.h"

namespace velmor {

void SpritePrefetch::request(std::span<const SpriteId> sprites) {
    for (SpriteId id : sprites)
        if (id && queued_.insert(id.value).second) queue_.push_back(id);
}

void SpritePrefetch::clear() {
    queue_.clear();
    queued_.clear();
}

void SpritePrefetch::pop() {
    if (queue_.empty()) return;
    queued_.erase(queue_.front().value);
    queue_.pop_front();
}

}  // namespace velmor
