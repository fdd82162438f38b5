/*
 * Turns sizes, colours and symbol data into picture descriptions and hands them to Assets, which
 * answers with sprite ids. The sized plates and frames share one path: px turns world units into
 * pixels, a name is put together, layers are pushed from back to front, and addSprite takes the
 * description by move. Layer boxes are fractions of the sprite while outlines and glows are in
 * pixels, so several values are converted between the two. litSprite and motionBlurred push no
 * layers but apply an effect to a sprite that must already be added. No state is kept here between
 * calls.
 */
#include "slot/scene/slot_art.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "art/layers.h"
#include "art/sprites.h"

namespace velmor {

namespace {

// Rounds to the nearest pixel, so 0.85 units at 200 pixels per unit give 170. The floor of 4 keeps
// a tiny or zero size from reaching the divisions by width and height further down.
int px(float world, float ppu) {
    return std::max(4, static_cast<int>(std::lround(world * ppu)));
}

// A colour in a recipe's name: one name, one look, also when several
// machines are played in one run.
std::string hex(Color c) {
    // Six digits and the terminator fit for channels from 0 to 1. Alpha is left out, so colours
    // that differ in alpha alone give the same text.
    char b[10];
    // Adding 0.5 before the cast rounds instead of cutting off: a channel of 0.5 becomes 127.5,
    // then 128, written as 80.
    std::snprintf(b, sizeof b, "%02x%02x%02x", static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f),
                  static_cast<int>(c.b * 255 + 0.5f));
    return std::string(b);
}

}  // namespace

// The density is 128 / 0.85, about 150.6 pixels per unit, so the square tile spans exactly one
// reel cell in the world.
SpriteId symbolSprite(Assets& assets, const IconInfo& icon, int index) {
    const SymbolArt& a = icon.art;
    constexpr int kSize = 128;
    SpriteDesc d{"slot symbol " + std::to_string(index) + " " + icon.Name + " " + a.glyph + (a.emoji ? " e " : " t ") +
                     hex(a.top) + hex(a.bottom) + hex(a.border) + hex(a.glyphColor),
                 kSize, kSize, kSize / kCellWorldSize};
    // Wild pieces fill their cell edge to edge, so a stack reads as one tall symbol.
    const bool wild = icon.iconType == IconType::Wild;
    // On 128 pixels a pad of 0.035 leaves about 4.5 clear on each side, so ordinary neighbours
    // stand some 9 pixels apart.
    const float pad = wild ? 0.0f : 0.035f;
    ArtLayer body =
        layer(ArtShape::RoundedRect, {pad, pad, 1 - 2 * pad, 1 - 2 * pad}, a.top, a.bottom, wild ? 0.06f : 0.16f);
    body.outline = 4;
    body.outlineColor = a.border;
    d.layers.push_back(body);
    // Both ends of the gradient are the same colour, which makes this a flat, half-clear disc. It
    // goes in before the glyph so that it lightens only what lies behind it.
    ArtLayer well = layer(ArtShape::Ellipse, {0.16f, 0.16f, 0.68f, 0.68f}, lighter(a.top, 0.55f).withAlpha(0.45f),
                          lighter(a.top, 0.55f).withAlpha(0.45f));
    well.glow = 12;
    d.layers.push_back(well);
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.1f, 0.07f, 0.8f, 0.2f}, Color::white().withAlpha(0.3f),
                             Color::white().withAlpha(0), 0.5f));
    // An emoji does not use glyphColor, though the name above holds that colour in either case.
    if (a.emoji) {
        d.layers.push_back(glyph(a.glyph, {0.13f, 0.13f, 0.74f, 0.74f}, Color::white(), ArtFont::Emoji));
    } else {
        // Text glyphs: short words get the width, single characters the height.
        Rect area = a.glyph.size() > 2 ? Rect{0.08f, 0.3f, 0.84f, 0.4f} : Rect{0.18f, 0.1f, 0.64f, 0.8f};
        // The size compared is in bytes: "7" gets the tall box and "BAR" the wide one, but a
        // single character that takes three bytes in UTF-8 gets the wide one too.
        ArtLayer g = glyph(a.glyph, area, a.glyphColor, ArtFont::SansBold);
        g.gradient = true;
        g.color2 = darker(a.glyphColor, 0.7f);
        g.outline = 3;
        g.outlineColor = darker(a.bottom, 0.4f);
        d.layers.push_back(g);
    }
    return assets.addSprite(std::move(d));
}

// The style must match exactly, in lower case. Any other text, an empty one included, gives an
// empty list rather than a list holding the still, so callers must be ready for no frames.
std::vector<SpriteId> symbolFrames(Assets& assets, SpriteId still, const SymbolArt& art) {
    ArtEffect effect = art.animation == "glow"     ? ArtEffect::Glow
                       : art.animation == "rotate" ? ArtEffect::Rotate
                       : art.animation == "pulse"  ? ArtEffect::Pulse
                                                   : ArtEffect::None;
    if (effect == ArtEffect::None) return {};
    return animationFrames(assets, still, effect, art.frames);
}

ButtonSprites machineButton(Assets& assets, const ButtonInfo& button, Vec2 size, float ppu) {
    const Color base = button.layout.color;
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    const std::string name = "slot button " + std::string(enumName(button.functionType)) + " " + std::to_string(w) +
                             "x" + std::to_string(h) + " " + hex(base) + " " + button.layout.label;
    // Paints one state of the button. The shift moves body, gloss and label together, by 6 pixels
    // on a button 200 high. The pressed body then ends at 0.04 + 0.03 + 0.9 = 0.97 of the height,
    // still inside the sprite.
    auto make = [&](const char* state, Color top, Color bottom, float shift) {
        SpriteDesc d{name + " " + state, w, h, ppu};
        ArtLayer body = layer(ArtShape::RoundedRect, {0.03f, 0.04f + shift, 0.94f, 0.9f}, top, bottom, 0.35f);
        // Grows with the button, 5 pixels at a height of 110; the minimum of 2 takes over below
        // 44.
        body.outline = std::max(2.0f, h / 22.0f);
        body.outlineColor = darker(base, 0.4f);
        d.layers.push_back(body);
        d.layers.push_back(layer(ArtShape::RoundedRect, {0.09f, 0.1f + shift, 0.82f, 0.28f},
                                 Color::white().withAlpha(0.38f), Color::white().withAlpha(0.04f), 0.5f));
        const bool big = button.functionType == ButtonFunction::Spin;
        ArtLayer label = glyph(button.layout.label,
                               big ? Rect{0.14f, 0.24f + shift, 0.72f, 0.5f} : Rect{0.1f, 0.26f + shift, 0.8f, 0.46f},
                               Color::rgb8(255, 250, 235), ArtFont::SansBold);
        label.outline = std::max(1.0f, h / 30.0f);
        label.outlineColor = darker(base, 0.3f);
        d.layers.push_back(label);
        return assets.addSprite(std::move(d));
    };
    // The order follows the fields of ButtonSprites, up before down. The pressed gradient starts
    // at the colour where the raised one ends, so the button darkens as a whole.
    return {make("up", lighter(base, 0.3f), darker(base, 0.7f), 0),
            make("down", darker(base, 0.7f), darker(base, 0.45f), 0.03f)};
}

// The colours are fixed, so the pixel size is enough to tell plates apart. The density is not in
// the name: callers that arrive at the same pixel size must also pass the same ppu.
SpriteId displayPlate(Assets& assets, Vec2 size, float ppu) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    SpriteDesc d{"slot display plate " + std::to_string(w) + "x" + std::to_string(h), w, h, ppu};
    ArtLayer body = layer(ArtShape::RoundedRect, {0.02f, 0.03f, 0.96f, 0.94f}, Color::rgb8(12, 6, 32, 235),
                          Color::rgb8(30, 14, 60, 235), 0.25f);
    body.outline = 3;
    body.outlineColor = Color::rgb8(200, 150, 60);
    d.layers.push_back(body);
    return assets.addSprite(std::move(d));
}

SpriteId reelWindow(Assets& assets, Vec2 size, float ppu, Color frame) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    SpriteDesc d{"slot reel window " + std::to_string(w) + "x" + std::to_string(h) + " " + hex(frame), w, h, ppu};
    ArtLayer rim = layer(ArtShape::RoundedRect, {0, 0, 1, 1}, lighter(frame, 0.2f), darker(frame, 0.55f), 0.05f);
    rim.outline = 3;
    rim.outlineColor = darker(frame, 0.35f);
    d.layers.push_back(rim);
    // A rim of 10 pixels as a fraction of each side, so it looks equally thick whatever the
    // proportions: 400 x 200 gives 0.025 and 0.05. The window must be more than 20 pixels each
    // way, or no well is left.
    const float mx = 10.0f / w, my = 10.0f / h;
    d.layers.push_back(layer(ArtShape::RoundedRect, {mx, my, 1 - 2 * mx, 1 - 2 * my}, Color::rgb8(18, 8, 36),
                             Color::rgb8(6, 2, 16), 0.03f));
    return assets.addSprite(std::move(d));
}

SpriteId freeSpinGlow(Assets& assets, Vec2 size, float ppu) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    SpriteDesc d{"slot free spin glow " + std::to_string(w) + "x" + std::to_string(h), w, h, ppu};
    // The fill has zero alpha, leaving the outline and its glow to be seen while the reels show
    // through.
    ArtLayer ring = layer(ArtShape::RoundedRect, {0.02f, 0.02f, 0.96f, 0.96f}, Color::rgb8(255, 120, 40, 0),
                          Color::rgb8(255, 120, 40, 0), 0.06f);
    ring.outline = 6;
    ring.outlineColor = Color::rgb8(255, 170, 50);
    ring.glow = 18;
    d.layers.push_back(ring);
    return assets.addSprite(std::move(d));
}

SpriteId anticipationFrame(Assets& assets, Vec2 size, float ppu) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    SpriteDesc d{"slot anticipation frame " + std::to_string(w) + "x" + std::to_string(h), w, h, ppu};
    // The glow spreads from each bar of the frame, inwards and out; the inside stays clear but for the haze.
    const float margin = 0.1f, bar = 14.0f;  // of the width; pixels
    const float bx = bar / static_cast<float>(w), by = bar / static_cast<float>(h);
    // Scaled by the proportions so that the margin is the same number of pixels on every side: at
    // 200 x 600, 0.1 of the width and 0.033 of the height are both 20.
    const float my = margin * static_cast<float>(w) / static_cast<float>(h);
    d.layers.push_back(layer(ArtShape::RoundedRect, {margin, my, 1 - 2 * margin, 1 - 2 * my},
                             Color::rgb8(255, 200, 80, 56), Color::rgb8(255, 130, 30, 56), 0.08f));
    const Rect bars[] = {{margin, my, 1 - 2 * margin, by},
                         {margin, 1 - my - by, 1 - 2 * margin, by},
                         {margin, my, bx, 1 - 2 * my},
                         {1 - margin - bx, my, bx, 1 - 2 * my}};
    for (const Rect& r : bars) {
        ArtLayer b = layer(ArtShape::Fill, r, Color::rgb8(255, 176, 60), Color::rgb8(255, 176, 60));
        // The glow is as wide as the margin in pixels, the room each bar has to the sprite's edge:
        // 20 for a width of 200.
        b.glow = margin * static_cast<float>(w);
        d.layers.push_back(b);
    }
    return assets.addSprite(std::move(d));
}

SpriteId screenBackground(Assets& assets, Color top, Color bottom, Vec2 size, float ppu) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    // Named by its colours too: the free-spin and bonus backdrops share the size of the machine's own.
    return background(assets,
                      "slot " + std::to_string(w) + "x" + std::to_string(h) + " " + hex(top) + "-" + hex(bottom), top,
                      bottom, w, h, ppu);
}

// The size is fixed, 64 pixels at 200 per unit or 0.32 units across, so a constant name is enough.
SpriteId coinSprite(Assets& assets) {
    SpriteDesc d{"slot coin", 64, 64, 200};
    ArtLayer face =
        layer(ArtShape::Ellipse, {0.05f, 0.05f, 0.9f, 0.9f}, Color::rgb8(255, 228, 110), Color::rgb8(210, 140, 20));
    face.outline = 2;
    face.outlineColor = Color::rgb8(140, 84, 6);
    d.layers.push_back(face);
    return assets.addSprite(std::move(d));
}

SpriteId sparkleSprite(Assets& assets) {
    SpriteDesc d{"slot sparkle", 48, 48, 200};
    ArtLayer star = layer(ArtShape::Star, {0, 0, 1, 1}, Color::white(), Color::rgb8(150, 220, 255));
    star.glow = 4;
    d.layers.push_back(star);
    return assets.addSprite(std::move(d));
}

}  // namespace velmor

namespace velmor {

// The colours are not part of the recipe's name, so plates of one size that differ in colour need
// a different `name` from the caller.
SpriteId bannerPlate(Assets& assets, const std::string& name, Vec2 size, float ppu, Color top, Color bottom,
                     Color frame) {
    const int w = px(size.x, ppu), h = px(size.y, ppu);
    SpriteDesc d{"slot plate " + name + " " + std::to_string(w) + "x" + std::to_string(h), w, h, ppu};
    // The last value is 24 pixels as a fraction of the shorter side, 0.1 for a plate of 600 x 240,
    // so it does not grow with the plate.
    ArtLayer body = layer(ArtShape::RoundedRect, {0.01f, 0.01f, 0.98f, 0.98f}, top, bottom, 24.0f / std::min(w, h));
    body.outline = std::max(3.0f, std::min(w, h) / 40.0f);
    body.outlineColor = frame;
    d.layers.push_back(body);
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.04f, 0.03f, 0.92f, 0.22f}, Color::white().withAlpha(0.18f),
                             Color::white().withAlpha(0), 0.5f));
    return assets.addSprite(std::move(d));
}

// Everything needed from `b` is copied before addSprite runs, so nothing relies on that reference
// once the assets take in a new sprite. The name is built on the base's, which keeps the lit looks
// of different buttons apart.
SpriteId litSprite(Assets& assets, SpriteId base) {
    const SpriteDesc& b = assets.sprite(base);
    SpriteDesc d{b.name + " lit", b.width, b.height, b.pixelsPerUnit};
    d.base = base;
    d.effect = ArtEffect::Brighten;
    d.amount = 0.45f;
    return assets.addSprite(std::move(d));
}

// The smear follows the still's own height, 16.64 pixels for a symbol tile of 128.
SpriteId motionBlurred(Assets& assets, SpriteId still) {
    const SpriteDesc& b = assets.sprite(still);
    SpriteDesc d{b.name + " moving", b.width, b.height, b.pixelsPerUnit};
    d.base = still;
    d.effect = ArtEffect::MotionBlur;
    // About half the way a cell moves in a frame at full speed, each way.
    d.amount = static_cast<float>(b.height) * 0.13f;
    return assets.addSprite(std::move(d));
}

}  // namespace velmor
