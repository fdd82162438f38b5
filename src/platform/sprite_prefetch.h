// SpritePrefetch: sprites the logic wants pictures of before they are first
// drawn, so that the frame that first shows them does not stall. A loading
// screen asks for the art of the scene that comes next; a backend that
// rasterises takes the requests in slices between frames, oldest first, and
// one that draws nothing leaves them be. Nothing waits on it: a sprite drawn
// while still queued gets its picture at once, as every sprite always does.
#pragma once

#include <cstddef>
#include <deque>
#include <span>
#include <unordered_set>

#include "platform/assets.h"

namespace velmor {

class SpritePrefetch {
public:
    // Queues the sprites, in order, leaving out those already queued.
    void request(std::span<const SpriteId> sprites);
    size_t waiting() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }
    void clear();

    // For backends: the oldest request, and its removal once it is prepared.
    SpriteId front() const { return queue_.empty() ? SpriteId{} : queue_.front(); }
    void pop();

private:
    std::deque<SpriteId> queue_;
    std::unordered_set<uint32_t> queued_;
};

}  // namespace velmor
