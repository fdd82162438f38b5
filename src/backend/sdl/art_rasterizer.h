// ArtRasterizer: turns sprite recipes into pictures. Shapes are drawn from
// signed distances (smooth edges, outlines and glows at any size), glyph
// layers through the font library, and derived looks (pulse, glow, rotate,
// brighten, darken, tint) from the base picture. A recipe's parts (other
// sprites in areas of it) are drawn over its layers.
#pragma once

#include <unordered_map>

#include "backend/sdl/image.h"
#include "platform/assets.h"

namespace velmor {

class FontLibrary;

class ArtRasterizer {
public:
    // Without fonts, glyph layers are left out.
    explicit ArtRasterizer(FontLibrary* fonts) : fonts_(fonts) {}

    // The picture of a sprite at its recipe's size; empty for an unknown id.
    Image rasterize(const Assets& assets, SpriteId id);
    // A recipe on its own (no base lookups).
    Image rasterize(const SpriteDesc& desc);

private:
    Image derive(const Assets& assets, const SpriteDesc& desc, int depth);
    Image rasterizeAt(const Assets& assets, SpriteId id, int depth);
    Image withParts(const Assets& assets, const SpriteDesc& desc, const Image& under, int depth);

    FontLibrary* fonts_;
    std::unordered_map<uint32_t, Image> bases_;
};

// Effects on a finished picture (used for derived looks and exposed for tests).
Image scaledAboutCentre(const Image& src, float scale);
Image rotatedAboutCentre(const Image& src, float degrees);
Image withGlow(const Image& src, float radius, Color color);

}  // namespace velmor
