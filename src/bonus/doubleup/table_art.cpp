/*
 * Draws the double-up table's sprites from layered shapes and text, and builds its sounds from
 * short tones. Each sprite function first forms a name from its inputs and returns the sprite
 * already registered under it; otherwise it fills a description and hands it to Assets. Layers are
 * listed from back to front, so their order matters. Boxes are {x, y, width, height} as fractions
 * of the sprite with y running down, while outlines and glows scale with pixel size.
 */
#include "bonus/doubleup/table_art.h"

#include <algorithm>
#include <initializer_list>

#include "art/layers.h"
#include "bonus/cards/card_art.h"

namespace velmor {

namespace {

constexpr Color kFeltTop = Color::rgb8(18, 104, 60);
constexpr Color kFeltBottom = Color::rgb8(8, 64, 38);
constexpr Color kPrint = Color::rgb8(236, 200, 110);
// Kept apart from the digit that follows it: in one literal, "\x97" and "4" would be read as a
// single longer hex escape.
constexpr const char* kTimes = "\xC3\x97";  // ×

// The name doubles as the cache key, so whatever changes a picture belongs in it. A felt with
// railTop 0.72 becomes "double-up felt:0.720000".
std::string named(const std::string& kind, const std::string& name) {
    return "double-up " + kind + ":" + name;
}

// Works on its own copy of the layer. Around a clear fill it leaves just the line, which is how
// the printed marks and the card frame are made.
ArtLayer withOutline(ArtLayer l, float width, Color color) {
    l.outline = width;
    l.outlineColor = color;
    return l;
}

}  // namespace

// The printed marks sit at fixed heights and only the rail moves with railTop. The deck spot ends
// at 0.433 + 0.254 = 0.687, so a smaller railTop would lay the rail over it.
SpriteId tableFelt(Assets& assets, float railTop) {
    const std::string name = named("felt", std::to_string(railTop));
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, 600, 1024, 100};
    d.layers.push_back(layer(ArtShape::Fill, {0, 0, 1, railTop}, kFeltTop, kFeltBottom));
    // Light falls on the dealt row.
    ArtLayer light = layer(ArtShape::Ellipse, {0.02f, 0.1f, 0.96f, 0.34f}, Color::rgb8(70, 170, 110).withAlpha(0.35f),
                           Color::rgb8(70, 170, 110).withAlpha(0.35f));
    light.glow = 90;
    d.layers.push_back(light);
    // The printed line around the dealer's row, and the spot the deck sits on.
    ArtLayer row =
        layer(ArtShape::RoundedRect, {0.012f, 0.128f, 0.976f, 0.262f}, Color::clear(), Color::clear(), 0.12f);
    d.layers.push_back(withOutline(row, 2, kPrint.withAlpha(0.45f)));
    ArtLayer spot = layer(ArtShape::RoundedRect, {0.03f, 0.433f, 0.31f, 0.254f}, Color::clear(), Color::clear(), 0.1f);
    d.layers.push_back(withOutline(spot, 2, kPrint.withAlpha(0.3f)));
    // The odds, printed on the cloth.
    d.layers.push_back(glyph("RED OR BLACK PAYS 2 TO 1", {0.4f, 0.603f, 0.56f, 0.026f}, kPrint.withAlpha(0.75f)));
    d.layers.push_back(glyph("THE SUIT PAYS 4 TO 1", {0.4f, 0.636f, 0.56f, 0.026f}, kPrint.withAlpha(0.75f)));
    // The rail: polished wood with a gold inlay along its edge.
    d.layers.push_back(
        layer(ArtShape::Fill, {0, railTop, 1, 1 - railTop}, Color::rgb8(86, 48, 24), Color::rgb8(36, 18, 8)));
    d.layers.push_back(
        layer(ArtShape::Fill, {0, railTop, 1, 0.006f}, Color::rgb8(255, 214, 110), Color::rgb8(190, 130, 40)));
    d.layers.push_back(
        layer(ArtShape::Fill, {0, railTop + 0.006f, 1, 0.012f}, Color::black().withAlpha(0.45f), Color::clear()));
    // Faint grain lines at 0.06, 0.15 and 0.24 below the rail's edge; the last stays on the sprite
    // while railTop is at most 0.757.
    for (int i = 0; i < 3; ++i)
        d.layers.push_back(layer(ArtShape::Fill, {0, railTop + 0.06f + i * 0.09f, 1, 0.003f},
                                 Color::white().withAlpha(0.04f), Color::white().withAlpha(0.04f)));
    return assets.addSprite(std::move(d));
}

// The key holds state, caption and note but neither colour nor size, so a given caption and note
// must always come with the same base, w and h.
ButtonLooks tableButton(Assets& assets, const std::string& caption, const std::string& note, Color base, int w, int h) {
    auto make = [&](const char* state, Color top, Color bottom, float shift) {
        const std::string name = named(std::string("button-") + state, caption + note);
        if (SpriteId existing = assets.findSprite(name)) return existing;
        SpriteDesc d{name, w, h, 100};
        const float pad = 0.04f;
        // The pressed look moves everything down by 0.03. The body then ends at 0.04 + 0.03 + 0.92
        // = 0.99, still inside the sprite.
        ArtLayer body = layer(ArtShape::RoundedRect, {pad, pad + shift, 1 - 2 * pad, 1 - 2 * pad}, top, bottom, 0.45f);
        // Outlines grow with the button but keep a minimum: a height of 96 gives 4, and anything
        // up to 48 gives 2.
        d.layers.push_back(withOutline(body, std::max(2.0f, h / 24.0f), Color::rgb8(255, 214, 110)));
        d.layers.push_back(layer(ArtShape::RoundedRect, {pad + 0.05f, pad + shift + 0.07f, 1 - 2 * pad - 0.1f, 0.28f},
                                 Color::white().withAlpha(0.35f), Color::white().withAlpha(0.04f), 0.5f));
        // With a note the caption's box narrows to end at 0.66, leaving room for the note from
        // 0.68 on; without one it spans 0.08 to 0.92.
        ArtLayer text = glyph(caption, {0.08f, 0.24f + shift, note.empty() ? 0.84f : 0.58f, 0.52f}, palette::ivory);
        text.outline = std::max(1.0f, h / 36.0f);
        text.outlineColor = darker(base, 0.3f);
        d.layers.push_back(text);
        if (!note.empty()) {
            ArtLayer pay = glyph(note, {0.68f, 0.28f + shift, 0.24f, 0.44f}, Color::rgb8(255, 222, 120));
            pay.outline = std::max(1.0f, h / 40.0f);
            pay.outlineColor = darker(base, 0.3f);
            d.layers.push_back(pay);
        }
        return assets.addSprite(std::move(d));
    };
    ButtonLooks looks;
    looks.up = make("up", lighter(base, 0.3f), darker(base, 0.7f), 0);
    looks.down = make("down", darker(base, 0.75f), darker(base, 0.5f), 0.03f);
    // There is no separate lit picture; the same sprite id serves both states.
    looks.lit = looks.up;
    return looks;
}

// Here the key is state and symbol alone, so each suit has one size for as long as its sprites are
// registered.
ButtonLooks suitButton(Assets& assets, const std::string& symbol, int w, int h) {
    const Color ink = suitInk(symbol);
    auto make = [&](const char* state, Color top, Color bottom, float shift) {
        const std::string name = named(std::string("suit-") + state, symbol);
        if (SpriteId existing = assets.findSprite(name)) return existing;
        SpriteDesc d{name, w, h, 100};
        const float pad = 0.05f;
        ArtLayer body = layer(ArtShape::RoundedRect, {pad, pad + shift, 1 - 2 * pad, 1 - 2 * pad}, top, bottom, 0.28f);
        d.layers.push_back(withOutline(body, std::max(2.0f, h / 26.0f), Color::rgb8(190, 140, 50)));
        d.layers.push_back(glyph(suitGlyph(symbol), {0.1f, 0.02f + shift, 0.5f, 0.96f}, ink, ArtFont::SansBold));
        d.layers.push_back(glyph(std::string(kTimes) + "4", {0.58f, 0.3f + shift, 0.32f, 0.4f}, darker(ink, 0.9f)));
        return assets.addSprite(std::move(d));
    };
    ButtonLooks looks;
    looks.up = make("up", Color::rgb8(255, 252, 240), Color::rgb8(226, 214, 180), 0);
    looks.down = make("down", Color::rgb8(206, 198, 176), Color::rgb8(180, 168, 140), 0.03f);
    looks.lit = looks.up;
    return looks;
}

SpriteId cardFrame(Assets& assets, Vec2 size, float radius, float ppu) {
    const float margin = 0.02f;
    // Adding 0.5 before the cast rounds to the nearest pixel. A card 1 unit wide at 100 pixels per
    // unit gives 1.04 * 100 = 104 pixels.
    const int w = static_cast<int>((size.x + 2 * margin) * ppu + 0.5f),
              h = static_cast<int>((size.y + 2 * margin) * ppu + 0.5f);
    const std::string name = named("card frame", std::to_string(w) + "x" + std::to_string(h));
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, w, h, ppu};
    // Turns the margin into a fraction of the sprite, 2 / 104 in that example, so the outline
    // falls on the card's own edge and the margin leaves room for its width.
    const float mx = margin * ppu / w, my = margin * ppu / h;
    ArtLayer edge = layer(ArtShape::RoundedRect, {mx, my, 1 - 2 * mx, 1 - 2 * my}, Color::clear(), Color::clear(),
                          radius / std::min(size.x, size.y));
    d.layers.push_back(withOutline(edge, 1.6f, Color::rgb8(120, 110, 96, 230)));
    return assets.addSprite(std::move(d));
}

// Same construction as cardFrame, with a margin wide enough for the blur. The key is the pixel
// size, so radius and ppu must not vary between calls that give equal sizes.
SpriteId cardShadow(Assets& assets, Vec2 size, float radius, float ppu) {
    const float margin = 0.18f;
    const int w = static_cast<int>((size.x + 2 * margin) * ppu + 0.5f),
              h = static_cast<int>((size.y + 2 * margin) * ppu + 0.5f);
    const std::string name = named("card shadow", std::to_string(w) + "x" + std::to_string(h));
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, w, h, ppu};
    const float mx = margin * ppu / w, my = margin * ppu / h;
    // Offset down and to the right, as from a light above the table.
    ArtLayer shade =
        layer(ArtShape::RoundedRect, {mx + 0.025f, my + 0.02f, 1 - 2 * mx, 1 - 2 * my}, Color::black().withAlpha(0.35f),
              Color::black().withAlpha(0.35f), radius / std::min(size.x, size.y));
    // The blur takes 60% of the margin, 10.8 of 18 pixels at 100 per unit, leaving space for the
    // offset before the sprite's edge would cut it off.
    shade.glow = margin * ppu * 0.6f;
    d.layers.push_back(shade);
    return assets.addSprite(std::move(d));
}

SpriteId tablePlate(Assets& assets, const std::string& name, int w, int h, Color fill) {
    return panelFrame(assets, "double-up " + name, w, h, fill, palette::gold);
}

// Tones as {wave, start, length, frequency, glide to, volume, attack, release}.
ClipId dealClip(Assets& assets) {
    // A card snapped off the deck: a short rasp and a soft knock.
    ClipDesc c{"double-up deal", 0.14f, {}};
    // The knock starts at 0.02 s, while the rasp still sounds, and ends at 0.10 s, within the
    // clip's 0.14 s.
    c.tones = {{Wave::Noise, 0, 0.06f, 0, 0, 0.16f, 0.004f, 0.04f},
               {Wave::Sine, 0.02f, 0.08f, 900, 500, 0.12f, 0.004f, 0.05f}};
    return assets.addClip(std::move(c));
}

// A rising C major arpeggio, each note a square wave for bite over a longer sine for body.
ClipId doubleWinClip(Assets& assets) {
    ClipDesc c{"double-up win", 0.7f, {}};
    float t = 0;
    for (float f : {523.25f, 659.25f, 783.99f, 1046.5f}) {
        c.tones.push_back({Wave::Square, t, 0.16f, f, 0, 0.12f, 0.004f, 0.1f});
        c.tones.push_back({Wave::Sine, t, 0.3f, f, 0, 0.18f, 0.004f, 0.18f});
        // Notes start 0.08 s apart and overlap. The last begins at 0.24 s and its sine ends at
        // 0.54 s, so a longer step or note must still fit the 0.7 s clip.
        t += 0.08f;
    }
    return assets.addClip(std::move(c));
}

ClipId dealerWinsClip(Assets& assets) {
    // Three falling notes, the last one sagging.
    ClipDesc c{"double-up dealer wins", 1.0f, {}};
    // Each note starts as the one before ends. The third glides from 261.63 down to 196 Hz and
    // stops at 0.94 s, just inside the one-second clip.
    c.tones = {{Wave::Triangle, 0, 0.22f, 392.0f, 0, 0.3f, 0.004f, 0.13f},
               {Wave::Triangle, 0.22f, 0.22f, 329.63f, 0, 0.3f, 0.004f, 0.13f},
               {Wave::Triangle, 0.44f, 0.5f, 261.63f, 196.0f, 0.32f, 0.004f, 0.3f}};
    return assets.addClip(std::move(c));
}

}  // namespace velmor
