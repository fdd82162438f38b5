/*
 * Builds layered sprite recipes and registers them in Assets under a name that doubles as a cache
 * key. The still helpers look that name up first and return the id they find; otherwise they push
 * layers from back to front, placed in fractions of the sprite's size, and add the recipe.
 * Animation frames push no layers of their own but point at a base sprite, which must be added
 * before them.
 */
#include "art/sprites.h"

#include "art/layers.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velmor {

namespace {

constexpr float kPi = 3.14159265358979323846f;

// Gives "tile:seven" for "tile" and "seven"; the prefix lets a tile and a panel share a name
// without sharing a recipe.
std::string key(std::string_view kind, std::string_view name) {
    std::string k(kind);
    k += ':';
    k += name;
    return k;
}

}  // namespace

// The text becomes part of the frame names made by animationFrames, so two effects must not share
// one.
const char* effectName(ArtEffect e) {
    switch (e) {
        case ArtEffect::None:
            return "none";
        case ArtEffect::Pulse:
            return "pulse";
        case ArtEffect::Glow:
            return "glow";
        case ArtEffect::Rotate:
            return "rotate";
        case ArtEffect::Brighten:
            return "brighten";
        case ArtEffect::Darken:
            return "darken";
        case ArtEffect::Tint:
            return "tint";
        case ArtEffect::MotionBlur:
            return "motion blur";
    }
    return "?";
}

// Only the name decides whether a tile is reused: asking again for "seven" with another frame,
// text or size returns the first tile unchanged.
SpriteId symbolTile(Assets& assets, std::string_view name, std::string_view text, Color frame, bool emoji, int size) {
    std::string n = key("tile", name);
    if (SpriteId existing = assets.findSprite(n)) return existing;
    SpriteDesc d{n, size, size, 100};
    ArtLayer body =
        layer(ArtShape::RoundedRect, {0.04f, 0.04f, 0.92f, 0.92f}, lighter(frame, 0.25f), darker(frame, 0.35f), 0.18f);
    body.outline = std::max(2.0f, size / 32.0f);
    body.outlineColor = palette::gold;
    d.layers.push_back(body);
    // A pale well behind the symbol, so dark emoji stand out on any frame colour.
    ArtLayer well = layer(ArtShape::Ellipse, {0.17f, 0.17f, 0.66f, 0.66f}, lighter(frame, 0.7f).withAlpha(0.55f),
                          lighter(frame, 0.7f).withAlpha(0.55f));
    well.glow = size / 10.0f;
    d.layers.push_back(well);
    ArtLayer sheen = layer(ArtShape::RoundedRect, {0.1f, 0.08f, 0.8f, 0.22f}, Color::white().withAlpha(0.35f),
                           Color::white().withAlpha(0), 0.5f);
    d.layers.push_back(sheen);
    ArtLayer g = glyph(text, {0.14f, 0.14f, 0.72f, 0.72f}, emoji ? Color::white() : palette::gold,
                       emoji ? ArtFont::Emoji : ArtFont::SansBold);
    // Emoji bring their own colours and stay on plain white; text has none, so it gets a gold
    // gradient and a dark outline, 3.2 wide at size 128.
    if (!emoji) {
        g.gradient = true;
        g.color2 = palette::deepGold;
        g.outline = size / 40.0f;
        g.outlineColor = Color::rgb8(60, 20, 0);
    }
    d.layers.push_back(g);
    return assets.addSprite(d);
}

ButtonLooks buttonLooks(Assets& assets, std::string_view name, std::string_view label, Color base, int w, int h) {
    ButtonLooks looks;
    // One recipe per state, named like "button-up:spin". Label, colour and size aren't in the
    // name, so the first call for a name settles them for all three.
    auto make = [&](const char* state, Color top, Color bottom, float glow, float shift) {
        std::string n = key(std::string("button-") + state, name);
        if (SpriteId existing = assets.findSprite(n)) return existing;
        SpriteDesc d{n, w, h, 100};
        // A glowing button gets twice the margin, shrinking the body from 0.92 to 0.84 of the
        // sprite to leave more room for the halo around it.
        float pad = glow > 0 ? 0.08f : 0.04f;
        ArtLayer body = layer(ArtShape::RoundedRect, {pad, pad + shift, 1 - 2 * pad, 1 - 2 * pad}, top, bottom, 0.5f);
        body.outline = std::max(2.0f, h / 26.0f);
        body.outlineColor = darker(base, 0.45f);
        body.glow = glow;
        d.layers.push_back(body);
        // Highlight and label take the same shift as the body, so a pressed button moves as one
        // piece.
        d.layers.push_back(layer(ArtShape::RoundedRect, {pad + 0.06f, pad + shift + 0.06f, 1 - 2 * pad - 0.12f, 0.3f},
                                 Color::white().withAlpha(0.4f), Color::white().withAlpha(0.05f), 0.5f));
        ArtLayer text = glyph(label, {0.15f, 0.22f + shift, 0.7f, 0.56f}, palette::ivory, ArtFont::SansBold);
        text.outline = std::max(1.0f, h / 40.0f);
        text.outlineColor = darker(base, 0.3f);
        d.layers.push_back(text);
        return assets.addSprite(d);
    };
    looks.up = make("up", lighter(base, 0.35f), darker(base, 0.75f), 0, 0);
    // The shift of 0.03 is 2.4 pixels at height 80; with the 0.04 margin and 0.92 body it ends at
    // 0.99, just inside the sprite.
    looks.down = make("down", darker(base, 0.7f), darker(base, 0.5f), 0, 0.03f);
    looks.lit = make("lit", lighter(base, 0.6f), base, h / 8.0f, 0);
    return looks;
}

SpriteId background(Assets& assets, std::string_view name, Color top, Color bottom, int w, int h, float ppu) {
    std::string n = key("background", name);
    if (SpriteId existing = assets.findSprite(n)) return existing;
    SpriteDesc d{n, w, h, ppu};
    d.layers.push_back(layer(ArtShape::Fill, {0, 0, 1, 1}, top, bottom));
    // The bands start at -0.35, 0.05, 0.45 and 0.85 across. Each is 1.4 tall from -0.2, past both
    // edges, to allow for the tilt set below.
    for (int i = 0; i < 4; ++i) {
        ArtLayer band = layer(ArtShape::RoundedRect, {-0.35f + 0.4f * i, -0.2f, 0.16f, 1.4f},
                              Color::white().withAlpha(0.045f), Color::white().withAlpha(0), 0.5f);
        band.rotation = 24;
        d.layers.push_back(band);
    }
    const Color haloColor = lighter(top, 0.35f).withAlpha(0.2f);
    ArtLayer halo = layer(ArtShape::Ellipse, {0.05f, 0.08f, 0.9f, 0.45f}, haloColor, haloColor);
    halo.glow = w / 7.0f;
    d.layers.push_back(halo);
    return assets.addSprite(std::move(d));
}

SpriteId panelFrame(Assets& assets, std::string_view name, int w, int h, Color fill, Color border) {
    std::string n = key("panel", name);
    if (SpriteId existing = assets.findSprite(n)) return existing;
    SpriteDesc d{n, w, h, 100};
    // Turns a 24-pixel corner into a fraction of the shorter side, 0.08 for 600 by 300, so large
    // panels don't get rounder corners. Both sides must be above zero.
    float r = 24.0f / std::min(w, h);
    ArtLayer body = layer(ArtShape::RoundedRect, {0.01f, 0.01f, 0.98f, 0.98f}, fill.withAlpha(0.94f),
                          darker(fill, 0.6f).withAlpha(0.94f), r);
    body.outline = 5;
    body.outlineColor = border;
    d.layers.push_back(body);
    ArtLayer inner = layer(ArtShape::RoundedRect, {0.03f, 0.03f, 0.94f, 0.94f}, Color::clear(), Color::clear(), r);
    inner.outline = 1.5f;
    inner.outlineColor = lighter(border, 0.4f).withAlpha(0.6f);
    d.layers.push_back(inner);
    return assets.addSprite(d);
}

SpriteId chest(Assets& assets, bool open) {
    std::string n = open ? "chest:open" : "chest:closed";
    if (SpriteId existing = assets.findSprite(n)) return existing;
    SpriteDesc d{n, 160, 140, 100};
    const Color wood = Color::rgb8(150, 80, 30), woodDark = Color::rgb8(90, 44, 14);
    if (open) {
        // The lid stands up behind; the inside shines with coins.
        d.layers.push_back(layer(ArtShape::RoundedRect, {0.14f, 0.02f, 0.72f, 0.34f}, woodDark, wood, 0.25f));
        ArtLayer shine = layer(ArtShape::Ellipse, {0.12f, 0.28f, 0.76f, 0.3f}, palette::gold, palette::gold);
        shine.glow = 18;
        d.layers.push_back(shine);
        // Coins are 0.14 wide at steps of 0.12, so neighbours overlap. Odd ones sit 0.06 lower and
        // reach 0.48, where the body, pushed later from 0.42 down, hides their lower edge.
        for (int i = 0; i < 5; ++i) {
            ArtLayer coin = layer(ArtShape::Ellipse, {0.2f + i * 0.12f, 0.3f + (i % 2) * 0.06f, 0.14f, 0.12f},
                                  Color::rgb8(255, 230, 120), palette::deepGold);
            coin.outline = 1.5f;
            coin.outlineColor = palette::deepGold;
            d.layers.push_back(coin);
        }
    } else {
        ArtLayer lid = layer(ArtShape::RoundedRect, {0.06f, 0.08f, 0.88f, 0.38f}, wood, woodDark, 0.35f);
        lid.outline = 3;
        lid.outlineColor = Color::rgb8(60, 28, 8);
        d.layers.push_back(lid);
    }
    ArtLayer body = layer(ArtShape::RoundedRect, {0.06f, 0.42f, 0.88f, 0.54f}, wood, woodDark, 0.12f);
    body.outline = 3;
    body.outlineColor = Color::rgb8(60, 28, 8);
    d.layers.push_back(body);
    // Straps run from 0.08 to 0.96 over the closed lid and body, but start at 0.42 when open,
    // since the lid is then behind the coins.
    for (float x : {0.2f, 0.72f})
        d.layers.push_back(layer(ArtShape::Fill, {x, open ? 0.42f : 0.08f, 0.08f, open ? 0.54f : 0.88f}, palette::gold,
                                 palette::deepGold));
    ArtLayer lock = layer(ArtShape::RoundedRect, {0.42f, 0.38f, 0.16f, 0.2f}, palette::gold, palette::deepGold, 0.3f);
    lock.outline = 2;
    lock.outlineColor = Color::rgb8(90, 50, 0);
    d.layers.push_back(lock);
    return assets.addSprite(d);
}

SpriteId numberBox(Assets& assets) {
    if (SpriteId existing = assets.findSprite("number-box")) return existing;
    SpriteDesc d{"number-box", 64, 64, 100};
    // White so the line's colour tints it; a darker rim keeps the box readable on any colour.
    ArtLayer box =
        layer(ArtShape::RoundedRect, {0.06f, 0.06f, 0.88f, 0.88f}, Color::white(), Color::rgb8(215, 215, 215), 0.28f);
    box.outline = 3;
    box.outlineColor = Color::rgb8(120, 120, 120);
    d.layers.push_back(box);
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.16f, 0.12f, 0.68f, 0.24f}, Color::white().withAlpha(0.7f),
                             Color::white().withAlpha(0), 0.5f));
    return assets.addSprite(d);
}

SpriteId appIcon(Assets& assets, int size) {
    // Size is in the name here, so each size gets its own recipe; the outlines and glow below are
    // divided from it to keep the proportions.
    std::string n = "app-icon:" + std::to_string(size);
    if (SpriteId existing = assets.findSprite(n)) return existing;
    SpriteDesc d{n, size, size, 100};
    ArtLayer body = layer(ArtShape::RoundedRect, {0.03f, 0.03f, 0.94f, 0.94f}, palette::plum, palette::night, 0.22f);
    body.outline = size / 28.0f;
    body.outlineColor = palette::gold;
    d.layers.push_back(body);
    ArtLayer star = layer(ArtShape::Star, {0.16f, 0.12f, 0.68f, 0.68f}, palette::gold, palette::deepGold);
    star.glow = size / 14.0f;
    d.layers.push_back(star);
    ArtLayer seven = glyph("7", {0.3f, 0.3f, 0.4f, 0.36f}, palette::ruby, ArtFont::SansBold);
    seven.outline = size / 64.0f;
    seven.outlineColor = palette::ivory;
    d.layers.push_back(seven);
    ArtLayer word = glyph("SLOTS", {0.14f, 0.76f, 0.72f, 0.16f}, palette::ivory, ArtFont::SansBold);
    d.layers.push_back(word);
    return assets.addSprite(d);
}

std::vector<SpriteId> animationFrames(Assets& assets, SpriteId base, ArtEffect style, int count) {
    // Checked before the count, so a bad base throws even when no frames are asked for.
    if (!assets.valid(base)) throw std::invalid_argument("animationFrames: unknown base sprite");
    if (count <= 0) return {};
    // A copy, so the values read in the loop don't depend on what addSprite does to the stored
    // recipes.
    const SpriteDesc baseDesc = assets.sprite(base);
    std::vector<SpriteId> frames;
    frames.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Phase stops short of 1: four frames give 0, 0.25, 0.5 and 0.75, so Rotate ends at 270
        // and a loop doesn't show the starting pose twice in a row.
        float phase = static_cast<float>(i) / count;
        float wave = std::sin(kPi * phase);  // 0 -> 1 -> 0 over the frames
        SpriteDesc d;
        // For example "chest:open@pulse:2/8". The count is included because frame 2 of 8 differs
        // from frame 2 of 4.
        d.name = baseDesc.name + "@" + effectName(style) + ":" + std::to_string(i) + "/" + std::to_string(count);
        d.width = baseDesc.width;
        d.height = baseDesc.height;
        d.pixelsPerUnit = baseDesc.pixelsPerUnit;
        d.base = base;
        d.effect = style;
        switch (style) {
            case ArtEffect::Pulse:
                d.amount = 0.14f * wave;
                break;
            case ArtEffect::Glow:
                // Starts at 2% of the width and peaks at 10%, 2.56 to 12.8 for a 128 tile, so even
                // the first frame has a faint halo.
                d.amount = baseDesc.width * (0.02f + 0.08f * wave);
                d.tint = palette::gold;
                break;
            case ArtEffect::Rotate:
                d.amount = 360.0f * phase;
                break;
            case ArtEffect::Brighten:
            case ArtEffect::Darken:
                // Strength climbs to 0.6 halfway and falls again, so the sequence can loop without
                // a jump.
                d.amount = 0.6f * wave;
                break;
            case ArtEffect::Tint:
                d.tint = lerp(Color::white(), palette::gold, wave);
                break;
            case ArtEffect::MotionBlur:
                d.amount = baseDesc.height * 0.1f * wave;
                break;
            case ArtEffect::None:
                break;
        }
        frames.push_back(assets.addSprite(d));
    }
    return frames;
}

}  // namespace velmor
