/*
 * Composes the felt and the die shadow from stacked layers on first request and registers them
 * under a name. Later calls find that name and return early, so a sprite is built once per name.
 * Layer rectangles are fractions of the sprite's size, which lets one recipe serve different
 * felts.
 */
#include "bonus/dice/dice_art.h"

#include <string>

#include "art/layers.h"
#include "art/sprites.h"

namespace velmor {

SpriteId diceFelt(Assets& assets, int width, int height) {
    // The size is part of the name, so felts of different sizes never share a sprite.
    const std::string name = "dice felt " + std::to_string(width) + "x" + std::to_string(height);
    if (SpriteId s = assets.findSprite(name)) return s;
    SpriteDesc d{name, width, height, 100};
    const float r = 0.22f;
    ArtLayer rail = layer(ArtShape::RoundedRect, {0, 0, 1, 1}, palette::gold, palette::deepGold, r);
    rail.outline = 3;
    rail.outlineColor = Color::rgb8(90, 50, 0);
    d.layers.push_back(rail);
    // The inset leaves the rail showing: on a 564 by 310 felt, about 14 at the sides and 12 at top
    // and bottom.
    ArtLayer felt = layer(ArtShape::RoundedRect, {0.025f, 0.04f, 0.95f, 0.92f}, Color::rgb8(22, 132, 78),
                          Color::rgb8(8, 70, 42), r * 0.9f);
    felt.outline = 2;
    felt.outlineColor = Color::rgb8(4, 40, 24);
    d.layers.push_back(felt);
    // A pool of light in the middle, where the dice come to rest.
    ArtLayer pool = layer(ArtShape::Ellipse, {0.2f, 0.16f, 0.6f, 0.6f}, Color::rgb8(120, 240, 170).withAlpha(0.22f),
                          Color::rgb8(120, 240, 170).withAlpha(0.22f));
    // The glow grows with the felt; a width of 564 gives about 63.
    pool.glow = width / 9.0f;
    d.layers.push_back(pool);
    ArtLayer stitch =
        layer(ArtShape::RoundedRect, {0.06f, 0.1f, 0.88f, 0.8f}, Color::clear(), Color::clear(), r * 0.75f);
    stitch.outline = 1.5f;
    stitch.outlineColor = Color::rgb8(190, 240, 200).withAlpha(0.45f);
    d.layers.push_back(stitch);
    return assets.addSprite(std::move(d));
}

SpriteId dieShadow(Assets& assets) {
    if (SpriteId s = assets.findSprite("dice shadow")) return s;
    SpriteDesc d{"dice shadow", 140, 60, 100};
    const Color dark = Color::black().withAlpha(0.45f);
    ArtLayer blot = layer(ArtShape::Ellipse, {0.14f, 0.2f, 0.72f, 0.6f}, dark, dark);
    blot.glow = 10;
    d.layers.push_back(blot);
    return assets.addSprite(std::move(d));
}

}  // namespace velmor
