/*
 * Builds the memory game's sprites as stacks of layers and its sounds as lists of timed tones, and
 * registers them in Assets. Each picture or sound has a name: an asset already registered under it
 * is returned at once, and otherwise a description is filled and added. That lets all cards share
 * one back. Whatever can change a picture between calls must be part of its name, or the caller
 * gets the earlier drawing. Later layers lie over earlier ones, so the order of the pushes
 * matters.
 */
#include "bonus/memory/art/memory_art.h"

#include <cstdio>

#include "art/layers.h"
#include "art/sprites.h"

namespace velmor::Memory {

namespace {

constexpr Color kIvoryTop = Color::rgb8(255, 252, 242);
constexpr Color kIvoryBottom = Color::rgb8(238, 228, 206);
constexpr Color kBackTop = Color::rgb8(150, 22, 48);
constexpr Color kBackBottom = Color::rgb8(88, 8, 30);
constexpr Color kFeltTop = Color::rgb8(22, 112, 64);
constexpr Color kFeltBottom = Color::rgb8(8, 64, 36);
constexpr Color kWood = Color::rgb8(92, 48, 22);
constexpr Color kWoodDark = Color::rgb8(46, 22, 10);

// Rounds each channel to 0-255 and writes it as two hex digits: 0.5 gives 128, "80". Channels must
// lie within 0 to 1, as the buffer has room for six digits and the terminator. Alpha is left out,
// so colours that differ only in alpha give the same text.
std::string hex(Color c) {
    auto ch = [](float v) { return static_cast<int>(v * 255 + 0.5f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

ArtLayer framed(ArtLayer l, float outline, Color outlineColor) {
    l.outline = outline;
    l.outlineColor = outlineColor;
    return l;
}

ArtLayer glowing(ArtLayer l, float glow) {
    l.glow = glow;
    return l;
}

}  // namespace

SpriteId cardFace(Assets& assets, const MemoryPicture& p) {
    // Glyph, colour and value are in the name too, so a picture whose value changes gets a new
    // face instead of the one drawn with the old number.
    const std::string name =
        "memory-face:" + p.name + ":" + p.glyph + ":" + hex(p.color) + ":" + std::to_string(p.value);
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, kFacePixelsWide, kFacePixelsHigh, 100};
    const Color ink = darker(p.color, 0.75f);
    d.layers.push_back(
        framed(layer(ArtShape::RoundedRect, {0, 0, 1, 1}, kIvoryTop, kIvoryBottom, 0.09f), 3, darker(p.color, 0.6f)));
    // Both fills are clear, so this layer adds only its outline, a thin frame inside the ivory
    // border.
    d.layers.push_back(
        framed(layer(ArtShape::RoundedRect, {0.06f, 0.05f, 0.88f, 0.9f}, Color::clear(), Color::clear(), 0.07f), 2,
               p.color.withAlpha(0.55f)));
    // A soft well of the picture's colour, so every picture reads at a glance.
    const Color well = lighter(p.color, 0.72f).withAlpha(0.6f);
    d.layers.push_back(glowing(layer(ArtShape::Ellipse, {0.16f, 0.17f, 0.68f, 0.54f}, well, well), 10));
    d.layers.push_back(glyph(p.glyph, {0.2f, 0.2f, 0.6f, 0.48f}, Color::white(), ArtFont::Emoji));
    d.layers.push_back(glyph(p.glyph, {0.08f, 0.06f, 0.15f, 0.12f}, Color::white(), ArtFont::Emoji));
    ArtLayer corner = glyph(p.glyph, {0.77f, 0.06f, 0.15f, 0.12f}, Color::white(), ArtFont::Emoji);
    d.layers.push_back(corner);
    ArtLayer value = glyph(std::to_string(p.value), {0.18f, 0.75f, 0.64f, 0.14f}, ink, ArtFont::SansBold);
    d.layers.push_back(value);
    return assets.addSprite(std::move(d));
}

SpriteId cardBack(Assets& assets) {
    if (SpriteId existing = assets.findSprite("memory-back")) return existing;
    SpriteDesc d{"memory-back", kFacePixelsWide, kFacePixelsHigh, 100};
    d.layers.push_back(framed(layer(ArtShape::RoundedRect, {0, 0, 1, 1}, kIvoryTop, kIvoryBottom, 0.09f), 2,
                              Color::rgb8(120, 90, 60)));
    d.layers.push_back(framed(layer(ArtShape::RoundedRect, {0.06f, 0.05f, 0.88f, 0.9f}, kBackTop, kBackBottom, 0.07f),
                              3, palette::gold));
    // A lattice of small diamonds over the red.
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 5; ++col) {
            // Odd rows shift by 0.08, half the column step of 0.16, so their diamonds sit between
            // those of the even rows.
            const float x = 0.12f + col * 0.16f + (row % 2) * 0.08f, y = 0.1f + row * 0.12f;
            // A diamond is 0.1 wide and the red panel ends at 0.06 + 0.88 = 0.94, so one starting
            // past 0.84 would stick out over the ivory border.
            if (x > 0.84f) continue;
            const Color c = Color::rgb8(255, 200, 120, 46);
            d.layers.push_back(layer(ArtShape::Diamond, {x, y, 0.1f, 0.1f}, c, c));
        }
    }
    d.layers.push_back(
        framed(layer(ArtShape::Ellipse, {0.24f, 0.3f, 0.52f, 0.4f}, Color::rgb8(70, 4, 22), Color::rgb8(40, 0, 12)), 3,
               palette::gold));
    d.layers.push_back(
        glowing(layer(ArtShape::Star, {0.33f, 0.36f, 0.34f, 0.28f}, palette::gold, palette::deepGold), 6));
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.1f, 0.08f, 0.8f, 0.2f}, Color::white().withAlpha(0.16f),
                             Color::white().withAlpha(0), 0.4f));
    return assets.addSprite(std::move(d));
}

SpriteId prizeChip(Assets& assets, const MemoryPicture& p, int width, int height) {
    // The size is in the name, so one picture can have chips of several sizes at the same time.
    const std::string name = "memory-chip:" + p.name + ":" + p.glyph + ":" + hex(p.color) + ":" +
                             std::to_string(p.value) + ":" + std::to_string(width) + "x" + std::to_string(height);
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, width, height, 100};
    d.layers.push_back(framed(layer(ArtShape::RoundedRect, {0.02f, 0.04f, 0.96f, 0.92f}, lighter(kFeltTop, 0.08f),
                                    darker(kFeltBottom, 0.8f), 0.4f),
                              2, p.color));
    d.layers.push_back(glyph(p.glyph, {0.06f, 0.14f, 0.26f, 0.72f}, Color::white(), ArtFont::Emoji));
    // The literal is split after the multiplication sign because a hex escape takes in every hex
    // digit that follows: joined up, the 3 would be read as part of the escape.
    d.layers.push_back(
        glyph("\xC3\x97"
              "3",
              {0.31f, 0.34f, 0.15f, 0.34f}, lighter(p.color, 0.45f), ArtFont::SansBold));
    ArtLayer value = glyph(std::to_string(p.value), {0.48f, 0.22f, 0.46f, 0.56f}, palette::gold, ArtFont::SansBold);
    value.outline = 1.5f;
    value.outlineColor = Color::rgb8(40, 20, 0);
    d.layers.push_back(value);
    return assets.addSprite(std::move(d));
}

SpriteId tableFelt(Assets& assets) {
    if (SpriteId existing = assets.findSprite("memory-felt")) return existing;
    SpriteDesc d{"memory-felt", 600, 1024, 100};
    // The wood fills the whole sprite and the felt is laid over it later, leaving a rail of 0.035
    // x 600 = 21 pixels at the sides and 0.022 x 1024, about 22.5, at top and bottom.
    d.layers.push_back(layer(ArtShape::Fill, {0, 0, 1, 1}, kWood, kWoodDark));
    // The grain of the rail: faint long strokes.
    for (int i = 0; i < 9; ++i) {
        const Color grain = Color::rgb8(255, 220, 170, 14);
        // A stroke starts at -0.05 and is 1.1 tall, so its rounded ends fall outside the picture.
        d.layers.push_back(layer(ArtShape::RoundedRect, {-0.1f + 0.14f * i, -0.05f, 0.03f, 1.1f}, grain, grain, 0.5f));
    }
    d.layers.push_back(
        framed(layer(ArtShape::RoundedRect, {0.035f, 0.022f, 0.93f, 0.956f}, kFeltTop, kFeltBottom, 0.07f), 5,
               Color::rgb8(24, 12, 4)));
    const Color light = lighter(kFeltTop, 0.3f).withAlpha(0.28f);
    d.layers.push_back(glowing(layer(ArtShape::Ellipse, {0.2f, 0.28f, 0.6f, 0.44f}, light, light), 130));
    return assets.addSprite(std::move(d));
}

SpriteId shadeBand(Assets& assets, int width, int height) {
    const std::string name = "memory-band:" + std::to_string(width) + "x" + std::to_string(height);
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, width, height, 100};
    d.layers.push_back(framed(layer(ArtShape::RoundedRect, {0.01f, 0.03f, 0.98f, 0.94f}, Color::rgb8(10, 30, 18, 200),
                                    Color::rgb8(4, 16, 8, 220), 0.3f),
                              2, palette::gold.withAlpha(0.8f)));
    return assets.addSprite(std::move(d));
}

SpriteId bannerPlate(Assets& assets, int width, int height) {
    const std::string name = "memory-banner:" + std::to_string(width) + "x" + std::to_string(height);
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, width, height, 100};
    d.layers.push_back(
        framed(layer(ArtShape::RoundedRect, {0.01f, 0.03f, 0.98f, 0.94f}, palette::plum, palette::night, 0.2f), 5,
               palette::gold));
    d.layers.push_back(
        framed(layer(ArtShape::RoundedRect, {0.025f, 0.08f, 0.95f, 0.84f}, Color::clear(), Color::clear(), 0.18f), 1.5f,
               lighter(palette::gold, 0.4f).withAlpha(0.6f)));
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.05f, 0.1f, 0.9f, 0.3f}, Color::white().withAlpha(0.12f),
                             Color::white().withAlpha(0), 0.4f));
    return assets.addSprite(std::move(d));
}

// A soft rounded shape laid flat under a card: its shadow, or a light around it.
SpriteId underCard(Assets& assets, const char* name, int width, int height, Rect body, Color color, float glow) {
    // The name alone decides: size, body, colour and glow are not in it, so each light must pass a
    // name of its own or it would get the other's sprite.
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, width, height, 100};
    d.layers.push_back(glowing(layer(ArtShape::RoundedRect, body, color, color, 0.12f), glow));
    return assets.addSprite(std::move(d));
}

// The lights reach a little past the card on every side.
SpriteId winnerGlow(Assets& assets) {
    // The body is 0.74 x 160, about 118 pixels wide, which leaves about 21 on each side for the
    // glow to fade out in.
    return underCard(assets, "memory-winner", 160, 184, {0.13f, 0.12f, 0.74f, 0.76f}, Color::rgb8(255, 214, 70, 235),
                     22);
}

SpriteId cursorGlow(Assets& assets) {
    return underCard(assets, "memory-cursor", 160, 184, {0.13f, 0.12f, 0.74f, 0.76f}, Color::rgb8(140, 220, 255, 230),
                     16);
}

ClipId flipSound(Assets& assets) {
    if (ClipId existing = assets.findClip("memory-flip")) return existing;
    ClipDesc c{"memory-flip", 0.22f, {}};
    // A short swish of the card through the air, then the soft tap as it lands.
    c.tones.push_back({Wave::Noise, 0, 0.12f, 2400, 900, 0.16f, 0.02f, 0.08f});
    // The tap begins at 0.13, just after the swish ends at 0.12, and its longer tone stops at 0.13
    // + 0.08 = 0.21, inside the clip's 0.22 seconds.
    c.tones.push_back({Wave::Triangle, 0.13f, 0.06f, 660, 520, 0.28f, 0.002f, 0.05f});
    c.tones.push_back({Wave::Sine, 0.13f, 0.08f, 1320, 0, 0.1f, 0.002f, 0.06f});
    return assets.addClip(std::move(c));
}

ClipId dealSound(Assets& assets) {
    if (ClipId existing = assets.findClip("memory-deal")) return existing;
    ClipDesc c{"memory-deal", 0.9f, {}};
    // Cards riffled onto the table: quick soft taps.
    for (int i = 0; i < 9; ++i) c.tones.push_back({Wave::Noise, 0.08f * i, 0.05f, 3000, 1500, 0.09f, 0.002f, 0.03f});
    // The last tap runs from 0.08 x 8 = 0.64 to 0.69, so this closing note at 0.75 stands alone,
    // and it ends at 0.87, inside the clip's 0.9 seconds.
    c.tones.push_back({Wave::Sine, 0.75f, 0.12f, 784, 0, 0.12f, 0.005f, 0.08f});
    return assets.addClip(std::move(c));
}

}  // namespace velmor::Memory
