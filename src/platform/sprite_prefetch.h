// SpritePrefetch: sprites the logic wants pictures of before they are first
// drawn, so that the frame that first shows them does not stall. A loading
// screen asks for the art of the scene that comes next; a backend that
// rasterises takes the requests between frames, oldest first, and one that
// draws nothing leaves them be. Nothing waits on it.
//
// A request may come with the size in screen pixels the sprite is expected
// to be drawn at (scene_art.h learns it), so that a backend makes the picture
// at that size and no larger.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <unordered_set>

#include "platform/assets.h"
#include "platform/math.h"

namespace velmor {

class SpritePrefetch {
public:
    // Queues the sprites, in order, leaving out those already queued.
    void request(std::span<const SpriteId> sprites);
    size_t waiting() const { return queue_.size(); }
    bool empty() const { return queue_.empty(); }
    // Forgets the requests and the expected sizes.
    void clear();

    // The larger of what is given and what was expected before, for each side.
    void expectSize(SpriteId sprite, Vec2 pixels);
    std::optional<Vec2> expectedSize(SpriteId sprite) const;

    // For backends: the oldest request, and its removal once it is prepared.
    SpriteId front() const { return queue_.empty() ? SpriteId{} : queue_.front(); }
    void pop();

private:
    std::deque<SpriteId> queue_;
    std::unordered_set<uint32_t> queued_;
    std::unordered_map<uint32_t, Vec2> sizes_;
};

}  // namespace velmor
