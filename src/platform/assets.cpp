/*
 * Keeps sprite and clip recipes in two growing vectors, each with a map from name to id. An id is
 * the vector index plus one, which leaves 0 free to mean "none", so lookups subtract one again.
 * Adding a name that is already stored returns its id and drops the new recipe.
 */
#include "platform/assets.h"

#include <stdexcept>

namespace velmor {

SpriteId Assets::addSprite(SpriteDesc desc) {
    if (auto it = spriteByName_.find(desc.name); it != spriteByName_.end()) return it->second;
    if (desc.width <= 0 || desc.height <= 0 || desc.pixelsPerUnit <= 0)
        throw std::invalid_argument("sprite '" + desc.name + "' needs a positive size and pixels per unit");
    sprites_.push_back(std::move(desc));
    // Taken after the push: the first sprite gets id 1 and is read back from index 0.
    SpriteId id{static_cast<uint32_t>(sprites_.size())};
    // desc has been moved from, so the name is read from the stored copy.
    spriteByName_.emplace(sprites_.back().name, id);
    return id;
}

std::vector<SpriteId> Assets::addSprites(const Assets& other) {
    // A base always comes before the looks derived from it, so its id here is known by then.
    std::vector<SpriteId> ids;
    ids.reserve(other.sprites_.size());
    for (const SpriteDesc& d : other.sprites_) {
        SpriteDesc copy = d;
        // Base 3 in the other store is the third entry of ids, index 2. If a base came later than
        // its look, at() would throw.
        if (copy.base) copy.base = ids.at(copy.base.value - 1);
        ids.push_back(addSprite(std::move(copy)));
    }
    return ids;
}

SpriteId Assets::findSprite(std::string_view name) const {
    auto it = spriteByName_.find(std::string(name));
    return it == spriteByName_.end() ? SpriteId{} : it->second;
}

const SpriteDesc& Assets::sprite(SpriteId id) const {
    if (!valid(id)) throw std::out_of_range("unknown sprite id " + std::to_string(id.value));
    // The reference holds until the next addSprite, which may move the vector's storage.
    return sprites_[id.value - 1];
}

Vec2 Assets::spriteSize(SpriteId id) const {
    // An unknown id gives a zero size instead of the throw in sprite().
    if (!valid(id)) return {};
    const SpriteDesc& d = sprite(id);
    return {d.width / d.pixelsPerUnit, d.height / d.pixelsPerUnit};
}

ClipId Assets::addClip(ClipDesc desc) {
    if (auto it = clipByName_.find(desc.name); it != clipByName_.end()) return it->second;
    clips_.push_back(std::move(desc));
    ClipId id{static_cast<uint32_t>(clips_.size())};
    clipByName_.emplace(clips_.back().name, id);
    return id;
}

ClipId Assets::findClip(std::string_view name) const {
    auto it = clipByName_.find(std::string(name));
    return it == clipByName_.end() ? ClipId{} : it->second;
}

const ClipDesc& Assets::clip(ClipId id) const {
    if (!valid(id)) throw std::out_of_range("unknown clip id " + std::to_string(id.value));
    return clips_[id.value - 1];
}

}  // namespace velmor
