/*
 * Builds the wheel's pictures from layers of simple shapes, and the peg's tick from two tones, and
 * registers them with Assets under fixed names. Apart from the backdrop, which is handed to a
 * shared helper, a builder first looks for its name and draws only when nothing is found, so
 * repeated calls return the same id. loadWheelSkins runs the themed builders for each entry of
 * kLooks and gathers the ids by theme index. Measures come from the wheel's layout and become
 * texture pixels through px, so pictures and layout change together.
 */
#include "bonus/wheel/wheel_art.h"

#include <algorithm>
#include <cmath>

#include "art/layers.h"
#include "art/sprites.h"
#include "bonus/wheel/wheel_layout.h"

namespace velmor::Quillon {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// The big round pieces are drawn at 1.5 texture pixels per reference pixel: sharp enough, and a
// fifth of the work of the slices' resolution.
constexpr float kRoundPerUnit = 1.5f * kRefPixelsPerUnit;

struct ThemeLook {
    const char* title;
    Color rimTop, rimBottom, rimEdge, bulb;
    Color peg, pegLit;
    Color litTop, litBottom;
    Color arrowTop, arrowBottom;
    std::array<Color, 4> slices;
};

// The row number is the theme's number, used both here and in skinName, so the rows must keep the
// order of WheelTheme. The values are positional and follow ThemeLook's fields. A row too many
// does not compile, but a missing one does, and leaves a null title and default colours.
const std::array<ThemeLook, kThemeCount> kLooks = {{
    {"Royal", Color::rgb8(255, 222, 110), Color::rgb8(170, 104, 8), Color::rgb8(92, 48, 0), Color::rgb8(255, 250, 215),
     Color::rgb8(255, 214, 90), Color::rgb8(255, 255, 230), Color::rgb8(255, 238, 150), Color::rgb8(236, 146, 8),
     Color::rgb8(235, 50, 80), Color::rgb8(130, 10, 40),
     {Color::rgb8(236, 56, 86), Color::rgb8(58, 128, 240), Color::rgb8(36, 190, 110), Color::rgb8(160, 80, 230)}},
    {"Ocean", Color::rgb8(236, 246, 255), Color::rgb8(110, 136, 170), Color::rgb8(24, 44, 78), Color::rgb8(200, 250, 255),
     Color::rgb8(210, 240, 255), Color::rgb8(240, 255, 255), Color::rgb8(200, 250, 255), Color::rgb8(30, 160, 226),
     Color::rgb8(40, 120, 230), Color::rgb8(10, 40, 120),
     {Color::rgb8(0, 178, 190), Color::rgb8(40, 90, 200), Color::rgb8(70, 206, 236), Color::rgb8(56, 196, 150)}},
    {"Candy", Color::rgb8(255, 186, 222), Color::rgb8(214, 70, 146), Color::rgb8(118, 16, 70), Color::rgb8(255, 255, 255),
     Color::rgb8(255, 240, 250), Color::rgb8(255, 255, 255), Color::rgb8(255, 232, 244), Color::rgb8(246, 100, 176),
     Color::rgb8(255, 90, 170), Color::rgb8(160, 20, 100),
     {Color::rgb8(255, 112, 176), Color::rgb8(84, 220, 172), Color::rgb8(110, 184, 250), Color::rgb8(176, 136, 244)}},
    {"Jungle", Color::rgb8(230, 172, 90), Color::rgb8(112, 64, 18), Color::rgb8(56, 28, 0), Color::rgb8(255, 236, 160),
     Color::rgb8(240, 190, 100), Color::rgb8(255, 250, 190), Color::rgb8(238, 255, 150), Color::rgb8(110, 190, 16),
     Color::rgb8(60, 170, 60), Color::rgb8(14, 80, 24),
     {Color::rgb8(44, 164, 66), Color::rgb8(160, 214, 50), Color::rgb8(244, 146, 40), Color::rgb8(190, 80, 44)}},
    {"Neon", Color::rgb8(90, 50, 130), Color::rgb8(24, 10, 50), Color::rgb8(255, 70, 210), Color::rgb8(120, 255, 255),
     Color::rgb8(110, 250, 255), Color::rgb8(230, 255, 255), Color::rgb8(255, 196, 255), Color::rgb8(226, 36, 196),
     Color::rgb8(40, 230, 255), Color::rgb8(10, 90, 150),
     {Color::rgb8(226, 44, 186), Color::rgb8(30, 204, 236), Color::rgb8(124, 64, 236), Color::rgb8(52, 52, 160)}},
}};

// The last part comes from the WheelTheme value, not from the title in kLooks, so retitling a
// theme leaves its sprite names as they are.
std::string skinName(const char* folder, int theme) {
    return std::string("Skins/") + folder + "/" + std::string(enumName(static_cast<WheelTheme>(theme)));
}

// Rounds to the nearest pixel instead of cutting off: a product that floating point leaves at
// 149.9999 still gives 150, not 149.
int px(float units, float perUnit) {
    return static_cast<int>(std::lround(units * perUnit));
}

// A wedge of one slice, its wide end at the top (under the rim) and its
// point below the picture, at the wheel's centre: the part under the hub is
// left out, which spares drawing it every frame.
SpriteDesc wedge(const std::string& name) {
    // Half the angle of a slice is pi / kSliceCount, so its tangent times the radius is half the
    // wide end. With 8 slices, say, that is 22.5 degrees and 0.414 of the radius. The extra 0.02
    // on each side makes neighbours overlap slightly, so no gap shows between them.
    const float half = kSliceRadius * std::tan(kPi / kSliceCount) + 0.02f;
    // The picture is shorter than the wedge, and kWedge makes up for it. With a radius of 3 and an
    // inset of 0.6, say, the picture is 2.4 high and kWedge 3 / 2.4 = 1.25 pictures high, which
    // puts the point a quarter of a picture below the edge, at the wheel's centre.
    return SpriteDesc{name, px(2 * half, kTexturePerUnit), px(kSliceRadius - kSliceInset, kTexturePerUnit),
                      kTexturePerUnit};
}

// The whole wedge's area in the picture, reaching down past its bottom edge to the centre.
constexpr Rect kWedge{0, 0, 1, kSliceRadius / (kSliceRadius - kSliceInset)};

// The drawing is the same for every theme and only the name differs; the themes' colours come in
// later, from sliceColors.
SpriteId slice(Assets& assets, int theme) {
    const std::string name = skinName("Chunk", theme);
    if (SpriteId s = assets.findSprite(name)) return s;
    SpriteDesc d = wedge(name);
    // Drawn pale and coloured by each slice; turned over, so `color2` is the wide end.
    ArtLayer body = layer(ArtShape::Triangle, kWedge, Color::rgb8(150, 150, 150), Color::white());
    body.rotation = 180;
    body.outline = 3;
    body.outlineColor = Color::rgb8(70, 70, 70);
    d.layers.push_back(body);
    ArtLayer sheen = layer(ArtShape::Triangle, {0.3f, 0.08f, 0.4f, 0.5f}, Color::white().withAlpha(0),
                           Color::white().withAlpha(0.22f));
    sheen.rotation = 180;
    d.layers.push_back(sheen);
    return assets.addSprite(std::move(d));
}

SpriteId litSlice(Assets& assets, int theme, const ThemeLook& look) {
    const std::string name = skinName("ChunkLit", theme);
    if (SpriteId s = assets.findSprite(name)) return s;
    SpriteDesc d = wedge(name);
    // The bottom colour goes first because the half turn below swaps the ends: litTop lands at the
    // wide end under the rim. Unlike the pale slice, this one has its theme's colours painted in
    // and needs a white tint to show them unchanged.
    ArtLayer body = layer(ArtShape::Triangle, kWedge, look.litBottom, look.litTop);
    body.rotation = 180;
    body.outline = 4;
    body.outlineColor = Color::white();
    d.layers.push_back(body);
    ArtLayer shine = layer(ArtShape::Ellipse, {0.2f, 0.1f, 0.6f, 0.22f}, Color::white().withAlpha(0.7f),
                           Color::white().withAlpha(0.7f));
    shine.glow = 14;
    d.layers.push_back(shine);
    return assets.addSprite(std::move(d));
}

SpriteId peg(Assets& assets, int theme, const ThemeLook& look, bool lit) {
    const std::string name = skinName(lit ? "DotLit" : "Dot", theme);
    if (SpriteId s = assets.findSprite(name)) return s;
    // Both looks share one frame and one dot size, so swapping them does not move the peg. The dot
    // takes 0.46 of 44 pixels, about 20, and leaves about 12 on each side where the lit look's
    // glow can spread.
    SpriteDesc d{name, 44, 44, kTexturePerUnit};
    const Color c = lit ? look.pegLit : look.peg;
    ArtLayer dot = layer(ArtShape::Ellipse, {0.27f, 0.27f, 0.46f, 0.46f}, lighter(c, 0.5f), darker(c, lit ? 0.9f : 0.6f));
    dot.outline = 2;
    dot.outlineColor = lit ? Color::white() : darker(look.rimEdge, 0.8f);
    if (lit) dot.glow = 9;
    d.layers.push_back(dot);
    d.layers.push_back(layer(ArtShape::Ellipse, {0.36f, 0.32f, 0.14f, 0.12f}, Color::white().withAlpha(0.8f),
                             Color::white().withAlpha(0.8f)));
    return assets.addSprite(std::move(d));
}

SpriteId rim(Assets& assets, int theme, const ThemeLook& look) {
    const std::string name = skinName("Border", theme);
    if (SpriteId s = assets.findSprite(name)) return s;
    // The 0.08 is a margin on each side of the rim. With kRimOuter at 3.92, say, the picture is 8
    // units wide and outer becomes 3.92 / 8 = 0.49, a fraction of the picture, as layer rectangles
    // need.
    const float size = 2 * (kRimOuter + 0.08f);
    SpriteDesc d{name, px(size, kRoundPerUnit), px(size, kRoundPerUnit), kRoundPerUnit};
    const float outer = kRimOuter / size, inner = kRimInner / size;
    const Rect all{0.5f - outer, 0.5f - outer, 2 * outer, 2 * outer};
    // A ring's thickness is given as a part of its own rectangle's width, hence the division by 2
    // * outer. With outer 0.49 and inner 0.44 it is 0.05 / 0.98, about 0.051.
    ArtLayer band = layer(ArtShape::Ring, all, look.rimTop, look.rimBottom, (outer - inner) / (2 * outer));
    d.layers.push_back(band);
    // The thickness grows inwards from the rectangle, so the extra 0.004, half of the line's
    // 0.008, centres the inner line on the band's edge.
    for (float edge : {outer, inner + 0.004f}) {
        ArtLayer line = layer(ArtShape::Ring, {0.5f - edge, 0.5f - edge, 2 * edge, 2 * edge}, look.rimEdge,
                              look.rimEdge, 0.008f / (2 * edge));
        if (theme == static_cast<int>(WheelTheme::Theme5)) line.glow = 6;
        d.layers.push_back(line);
    }
    // Lamps round the rim.
    const float middle = (outer + inner) / 2, lamp = 0.022f;
    for (int i = 0; i < 24; ++i) {
        // Angles run clockwise from the top in steps of 15 degrees. The added half step puts the
        // first lamp at 7.5 degrees, so the very top falls between two lamps.
        const float a = 2 * kPi * (i + 0.5f) / 24;
        const float x = 0.5f + middle * std::sin(a), y = 0.5f - middle * std::cos(a);
        ArtLayer bulb = layer(ArtShape::Ellipse, {x - lamp, y - lamp, 2 * lamp, 2 * lamp}, look.bulb,
                              lighter(look.bulb, 0.2f));
        bulb.glow = 5;
        d.layers.push_back(bulb);
    }
    return assets.addSprite(std::move(d));
}

SpriteId arrow(Assets& assets, int theme, const ThemeLook& look) {
    const std::string name = skinName("BgArrow", theme);
    if (SpriteId s = assets.findSprite(name)) return s;
    SpriteDesc d{name, 150, 190, kTexturePerUnit};
    // Turned over to point down, so the colours are passed bottom first. The cap is added
    // afterwards and covers the tip's wide end: it reaches down to 0.68 of the picture, while the
    // tip starts at 0.3.
    ArtLayer tip = layer(ArtShape::Triangle, {0.2f, 0.3f, 0.6f, 0.66f}, look.arrowBottom, look.arrowTop);
    tip.rotation = 180;
    tip.outline = 4;
    tip.outlineColor = look.rimEdge;
    d.layers.push_back(tip);
    ArtLayer cap = layer(ArtShape::Ellipse, {0.08f, 0.02f, 0.84f, 0.66f}, lighter(look.arrowTop, 0.2f), look.arrowBottom);
    cap.outline = 4;
    cap.outlineColor = look.rimEdge;
    d.layers.push_back(cap);
    d.layers.push_back(layer(ArtShape::Ellipse, {0.22f, 0.08f, 0.56f, 0.2f}, Color::white().withAlpha(0.45f),
                             Color::white().withAlpha(0)));
    return assets.addSprite(std::move(d));
}

// There is no default case, so a compiler's switch warning can point at a new RewardType without
// an icon; until it gets one, it falls through to the question mark.
const char* kindIcon(RewardType t) {
    switch (t) {
        case RewardType::Coin:
            return "\xF0\x9F\x92\xB0";  // money bag
        case RewardType::Diamond:
            return "\xF0\x9F\x92\x8E";
        case RewardType::Time:
            return "\xE2\x8F\xB0";
        case RewardType::Magnet:
            return "\xF0\x9F\xA7\xB2";
        case RewardType::Shield:
            return "\xF0\x9F\x9B\xA1\xEF\xB8\x8F";
    }
    return "?";
}

// Whether a text starts with a pictograph (drawn from the colour emoji font) rather than letters.
bool pictograph(const std::string& s) {
    // Tests the first UTF-8 byte: ASCII lies below 0x80 and two-byte letters start below 0xE0,
    // while 0xE2 and up begins characters from U+2000 on. "5" is 0x35 and counts as letters. The
    // cast matters where char is signed, since such bytes would be negative and fail the
    // comparison.
    return !s.empty() && static_cast<unsigned char>(s[0]) >= 0xE2;
}

}  // namespace

WheelSkins loadWheelSkins(Assets& assets) {
    WheelSkins s;
    for (int t = 0; t < kThemeCount; ++t) {
        const ThemeLook& look = kLooks[static_cast<size_t>(t)];
        const auto i = static_cast<size_t>(t);
        s.chunk[i] = slice(assets, t);
        s.chunkLit[i] = litSlice(assets, t, look);
        s.dot[i] = peg(assets, t, look, false);
        s.dotLit[i] = peg(assets, t, look, true);
        s.border[i] = rim(assets, t, look);
        s.arrow[i] = arrow(assets, t, look);
        s.sliceColors[i] = look.slices;
    }
    return s;
}

const char* themeTitle(int theme) {
    return theme >= 0 && theme < kThemeCount ? kLooks[static_cast<size_t>(theme)].title : "?";
}

Color sliceColor(const WheelSkins& skins, int theme, int index) {
    // Clamped before the cast, so theme -1 uses the first skin instead of turning into a huge
    // index.
    const auto t = static_cast<size_t>(std::clamp(theme, 0, kThemeCount - 1));
    // The four colours repeat round the wheel: slice 5 gets colour 1. A negative index stays in
    // range as well, since -1 becomes the largest size_t, whose remainder by 4 is 3.
    return skins.sliceColors[t][static_cast<size_t>(index) % 4];
}

SpriteId rewardIcon(Assets& assets, const RewardItem& reward) {
    const std::string text = reward.icon.empty() ? kindIcon(reward.rewardType) : reward.icon;
    // Named after the text, not the reward, so rewards with the same icon share one sprite
    // whatever their amounts.
    const std::string name = "wheel icon " + text;
    if (SpriteId s = assets.findSprite(name)) return s;
    SpriteDesc d{name, 88, 88, kTexturePerUnit};
    const bool emoji = pictograph(text);
    ArtLayer g = glyph(text, {0.06f, 0.06f, 0.88f, 0.88f}, emoji ? Color::white() : palette::ivory,
                       emoji ? ArtFont::Emoji : ArtFont::SansBold);
    g.outline = 3;
    g.outlineColor = Color::rgb8(30, 10, 40).withAlpha(0.85f);
    d.layers.push_back(g);
    return assets.addSprite(std::move(d));
}

SpriteId wheelBackdrop(Assets& assets) {
    return background(assets, "wheel of fortune", Color::rgb8(70, 22, 110), Color::rgb8(12, 6, 36));
}

SpriteId wheelHalo(Assets& assets) {
    if (SpriteId s = assets.findSprite("wheel halo")) return s;
    SpriteDesc d{"wheel halo", 360, 360, 50};
    const Color glow = Color::rgb8(255, 200, 120).withAlpha(0.16f);
    ArtLayer disc = layer(ArtShape::Ellipse, {0.15f, 0.15f, 0.7f, 0.7f}, glow, glow);
    disc.glow = 50;
    d.layers.push_back(disc);
    return assets.addSprite(std::move(d));
}

SpriteId wheelHub(Assets& assets) {
    if (SpriteId s = assets.findSprite("wheel hub")) return s;
    // The hub covers the hole that kSliceInset leaves at the slices' points, so its cap must reach
    // beyond that inset. The cap fills 0.88 of the picture: with a hub radius of 0.6, say, the
    // picture is 1.3 wide and the cap's radius 0.572.
    const int size = px(2 * kHubRadius + 0.1f, kTexturePerUnit);
    SpriteDesc d{"wheel hub", size, size, kTexturePerUnit};
    ArtLayer cap = layer(ArtShape::Ellipse, {0.06f, 0.06f, 0.88f, 0.88f}, Color::rgb8(255, 232, 140), palette::deepGold);
    cap.outline = 6;
    cap.outlineColor = Color::rgb8(96, 50, 0);
    cap.glow = 8;
    d.layers.push_back(cap);
    d.layers.push_back(layer(ArtShape::Ellipse, {0.2f, 0.2f, 0.6f, 0.6f}, palette::plum, palette::night));
    ArtLayer star = layer(ArtShape::Star, {0.26f, 0.24f, 0.48f, 0.48f}, palette::gold, palette::deepGold);
    star.glow = 6;
    d.layers.push_back(star);
    d.layers.push_back(layer(ArtShape::Ellipse, {0.2f, 0.12f, 0.6f, 0.22f}, Color::white().withAlpha(0.4f),
                             Color::white().withAlpha(0)));
    return assets.addSprite(std::move(d));
}

SpriteId pointerGem(Assets& assets) {
    if (SpriteId s = assets.findSprite("wheel pointer gem")) return s;
    SpriteDesc d{"wheel pointer gem", 64, 64, kTexturePerUnit};
    ArtLayer gem = layer(ArtShape::Diamond, {0.18f, 0.14f, 0.64f, 0.72f}, Color::rgb8(200, 250, 255),
                         Color::rgb8(40, 140, 230));
    gem.outline = 2;
    gem.outlineColor = Color::white();
    gem.glow = 6;
    d.layers.push_back(gem);
    return assets.addSprite(std::move(d));
}

SpriteId coinIcon(Assets& assets) {
    if (SpriteId s = assets.findSprite("wheel coin icon")) return s;
    SpriteDesc d{"wheel coin icon", 96, 96, 100};
    ArtLayer face = layer(ArtShape::Ellipse, {0.06f, 0.06f, 0.88f, 0.88f}, Color::rgb8(255, 232, 120), palette::deepGold);
    face.outline = 4;
    face.outlineColor = Color::rgb8(130, 74, 0);
    d.layers.push_back(face);
    ArtLayer mark = glyph("W", {0.28f, 0.26f, 0.44f, 0.48f}, Color::rgb8(150, 90, 0));
    d.layers.push_back(mark);
    return assets.addSprite(std::move(d));
}

// Kept apart from coinIcon by its own name: smaller, and without the mark on its face.
SpriteId wheelCoin(Assets& assets) {
    if (SpriteId s = assets.findSprite("wheel shower coin")) return s;
    SpriteDesc d{"wheel shower coin", 40, 40, kTexturePerUnit};
    ArtLayer face = layer(ArtShape::Ellipse, {0.05f, 0.05f, 0.9f, 0.9f}, Color::rgb8(255, 232, 120), palette::deepGold);
    face.outline = 2;
    face.outlineColor = Color::rgb8(130, 74, 0);
    d.layers.push_back(face);
    return assets.addSprite(std::move(d));
}

// At 50 milliseconds a tick ends before the next begins as long as no more than 20 pegs pass in a
// second.
ClipId pegTick(Assets& assets) {
    if (ClipId c = assets.findClip("wheel peg tick")) return c;
    // A short knock: a click of noise over a falling wooden tone.
    ClipDesc c{"wheel peg tick", 0.05f, {}};
    // Designated initialisers must follow the order in which the tone's fields are declared, so a
    // new one has to go in its place, not at the end.
    c.tones.push_back({.wave = Wave::Noise, .length = 0.012f, .volume = 0.22f, .attack = 0.001f, .release = 0.01f});
    c.tones.push_back({.wave = Wave::Triangle, .length = 0.04f, .frequency = 1760, .frequencyEnd = 1200, .volume = 0.3f,
                       .attack = 0.001f, .release = 0.03f});
    return assets.addClip(std::move(c));
}

}  // namespace velmor::Quillon
