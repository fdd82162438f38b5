// ArtRasterizer: turns sprite recipes into pictures. Shapes are drawn from
// signed distances (smooth edges, outlines and glows at any size), glyph
// layers through the font library, and derived looks (pulse, glow, rotate,
// brighten, darken, tint) from the base picture. A recipe's parts (other
// sprites in areas of it) are drawn over its layers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <vector>

#include "backend/sdl/image.h"
#include "platform/assets.h"

namespace velmor {

class FontLibrary;

// A sprite's recipe with the recipes it derives from, copied out of the
// assets so that it can be made anywhere (on a worker thread too).
struct ArtRecipe {
    std::vector<SpriteDesc> chain;  // the sprite first, then its base, the base's base...
    std::vector<uint32_t> ids;      // their sprite ids
    // The recipes of the parts drawn over any sprite of the chain.
    std::vector<uint32_t> partIds;
    std::vector<ArtRecipe> partRecipes;

    bool empty() const { return chain.empty(); }
    const SpriteDesc& sprite() const { return chain.front(); }
    const ArtRecipe* part(uint32_t id) const;
};

// Empty for an unknown id.
ArtRecipe recipeOf(const Assets& assets, SpriteId id, int depth = 0);

class ArtRasterizer {
public:
    // Without fonts, glyph layers are left out.
    explicit ArtRasterizer(FontLibrary* fonts) : fonts_(fonts) {}

    // The picture of a sprite at its recipe's size; empty for an unknown id.
    Image rasterize(const Assets& assets, SpriteId id);
    // At another size: shapes, outlines and glows are drawn for that size, not
    // resampled, so a sprite drawn small is made small.
    Image rasterize(const ArtRecipe& recipe, int width, int height);
    // A recipe on its own (no base lookups).
    Image rasterize(const SpriteDesc& desc);

private:
    struct Base {
        uint32_t id;
        int width, height;
        Image image;
    };
    Image make(const ArtRecipe& recipe, size_t at, int width, int height);
    const Image* findBase(uint32_t id, int width, int height);
    void keepBase(uint32_t id, const Image& image);
    Image withParts(const ArtRecipe& recipe, const SpriteDesc& desc, const Image& under);

    FontLibrary* fonts_;
    std::list<Base> bases_;  // most recently used first
    size_t baseBytes_ = 0;
    // Bases of derived looks are kept up to this many bytes, the least recently used going
    // first: the frames of an animation are made one after another from one base.
    static constexpr size_t kBaseBudget = 8u << 20;
};

// Effects on a finished picture (used for derived looks and exposed for tests).
Image scaledAboutCentre(const Image& src, float scale);
Image rotatedAboutCentre(const Image& src, float degrees);
Image withGlow(const Image& src, float radius, Color color);

}  // namespace velmor
