// The atlas a card is drawn from: small named shapes (paper, back, suit
// symbols, rank labels, court pictures), each a rectangle of a texture.
// Texture coordinates run from (0, 0) at the bottom-left to (1, 1) at the
// top-right of the texture, as meshes take them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

struct CardShape {
    std::string Id;  // the name looked up
    SpriteId Image{};
    Vec2 Min{0, 0};
    Vec2 Max{1, 1};

    Vec2 UV0() const { return {Min.x, Max.y}; }  // top-left
    Vec2 UV1() const { return {Max.x, Max.y}; }  // top-right
    Vec2 UV2() const { return {Max.x, Min.y}; }  // bottom-right
    Vec2 UV3() const { return {Min.x, Min.y}; }  // bottom-left
    // A point of the shape's rectangle, (0, 0) bottom-left to (1, 1) top-right.
    Vec2 UV(float tu, float tv) const { return {lerp(Min.x, Max.x, tu), lerp(Min.y, Max.y, tv)}; }
};

class CardAtlas : public Component {
public:
    std::vector<CardShape> ShapeList;

    // The first shape whose id is exactly `id`; none for an empty or unknown id.
    const CardShape* FindById(std::string_view id) const;
    // The atlas's name in messages: its object's.
    std::string name() const;
};

// How an atlas is packed: pictures laid side by side into one texture, each
// shape's rectangle inset by its border so neighbours never bleed into it.
struct AtlasItem {
    std::string AtlasShape;
    SpriteId Image{};
    float BorderPixels = 0;
};

class AtlasDesc : public Component {
public:
    CardAtlas* Atlas = nullptr;
    SpriteId Target{};  // the packed texture, once packed
    int32_t Padding = 2;
    std::vector<AtlasItem> List;

    // The first problem found, or an empty text.
    std::string Validate() const;
};

// Packs the pictures of `desc` into one texture named `textureName` (its
// parts are the pictures, each at its own size) and fills the atlas with
// one shape per item. A description that does not validate packs nothing:
// the problem is logged and the result is no texture.
SpriteId PackAtlas(Assets& assets, AtlasDesc& desc, const std::string& textureName);

}  // namespace velmor
