#include "bonus/cards/card_art.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "art/layers.h"
#include "bonus/cards/card_atlas.h"
#include "bonus/cards/card_mesh.h"
#include "bonus/cards/card_stock.h"

namespace velmor {

namespace {

constexpr Color kPaper = Color::rgb8(252, 250, 243);
constexpr Color kRedInk = Color::rgb8(206, 18, 34);
constexpr Color kBlackInk = Color::rgb8(22, 22, 30);
// Labels are drawn light and tinted by the card's suit colour; a light grey
// keeps the tinted red deep rather than glaring.
constexpr Color kLabelInk = Color::rgb8(210, 210, 210);
constexpr Color kGold = Color::rgb8(226, 176, 52);

struct SuitInfo {
    const char* symbol;
    const char* prefix;
    const char* glyph;
    Color robe;  // the court figures' dress
};
constexpr SuitInfo kSuits[] = {{"Heart", "H-", "\xE2\x99\xA5", Color::rgb8(178, 22, 42)},
                               {"Spade", "S-", "\xE2\x99\xA0", Color::rgb8(30, 52, 140)},
                               {"Diamond", "D-", "\xE2\x99\xA6", Color::rgb8(112, 40, 142)},
                               {"Club", "C-", "\xE2\x99\xA3", Color::rgb8(18, 112, 62)}};

// A glyph's line box is taller than its ink and its ink sits above the
// middle; these place the ink of a suit character or a capital in `ink`.
ArtLayer glyphInk(std::string_view text, Rect ink, Color color, float lineToInk = 1.55f, float raise = 0) {
    const float h = ink.height * lineToInk;
    const float w = ink.width * lineToInk;
    const Vec2 c = ink.center();
    return glyph(text, {c.x - w / 2, c.y - h / 2 - raise * h, w, h}, color, ArtFont::SansBold);
}

ArtLayer outlined(ArtLayer l, float width, Color color) {
    l.outline = width;
    l.outlineColor = color;
    return l;
}

SpriteId addShape(Assets& assets, const std::string& name, int w, int h, std::vector<ArtLayer> layers) {
    SpriteDesc d{"card shape:" + name + "@" + std::to_string(w) + "x" + std::to_string(h), std::max(1, w),
                 std::max(1, h), 100};
    d.layers = std::move(layers);
    return assets.addSprite(std::move(d));
}

SpriteId paperShape(Assets& assets) {
    return addShape(assets, kPaperShape, 16, 16, {layer(ArtShape::Fill, {0, 0, 1, 1}, kPaper, kPaper)});
}

// The upper half of the back; the card shows it again turned by 180° below,
// so everything meeting the bottom edge (the card's middle) continues there.
SpriteId backShape(Assets& assets, int w, int h) {
    const Color deep = Color::rgb8(128, 8, 24), light = Color::rgb8(168, 22, 40);
    std::vector<ArtLayer> l{layer(ArtShape::Fill, {0, 0, 1, 1}, deep, Color::rgb8(150, 12, 30))};
    const int columns = 9;
    const float dx = 1.0f / columns, dy = dx * w / h;
    for (int k = 0; 1 - (k + 0.5f) * dy > -dy / 2; ++k)
        for (int j = 0; j < columns; ++j) {
            const float cx = (j + 0.5f) * dx, cy = 1 - (k + 0.5f) * dy;
            l.push_back(
                layer(ArtShape::Diamond, {cx - dx * 0.42f, cy - dy * 0.42f, dx * 0.84f, dy * 0.84f}, light, light));
            l.push_back(layer(ArtShape::Ellipse, {cx - dx * 0.1f, cy - dy * 0.1f, dx * 0.2f, dy * 0.2f},
                              kGold.withAlpha(0.55f), kGold.withAlpha(0.55f)));
        }
    ArtLayer frame = layer(ArtShape::RoundedRect, {0.05f, 0.07f, 0.9f, 1.4f}, Color::clear(), Color::clear(), 0.06f);
    l.push_back(outlined(frame, std::max(2.0f, w / 90.0f), kGold));
    ArtLayer inner = layer(ArtShape::RoundedRect, {0.08f, 0.11f, 0.84f, 1.4f}, Color::clear(), Color::clear(), 0.05f);
    l.push_back(outlined(inner, std::max(1.0f, w / 220.0f), kGold.withAlpha(0.7f)));
    // The medallion, centred on the card's middle.
    const float r = 0.2f * h;
    const float rx = r / w, ry = r / h;
    ArtLayer disc =
        layer(ArtShape::Ellipse, {0.5f - rx, 1 - ry, 2 * rx, 2 * ry}, Color::rgb8(96, 4, 18), Color::rgb8(96, 4, 18));
    l.push_back(outlined(disc, std::max(2.0f, w / 70.0f), kGold));
    l.push_back(layer(ArtShape::Diamond, {0.5f - rx * 0.55f, 1 - ry * 0.8f, rx * 1.1f, ry * 1.6f},
                      Color::rgb8(255, 222, 120), kGold));
    return addShape(assets, kBackShape, w, h, std::move(l));
}

SpriteId suitShape(Assets& assets, const SuitInfo& suit, int size) {
    const Color ink = suitInk(suit.symbol);
    return addShape(assets, suit.symbol, size, size,
                    {glyphInk(suit.glyph, {0.02f, 0.02f, 0.96f, 0.96f}, ink, 1.415f, -0.012f)});
}

SpriteId labelShape(Assets& assets, const std::string& text, int size) {
    std::vector<ArtLayer> l;
    if (text == "10") {
        // Two narrow digits, as printed cards do, so the ten reads as large as the others.
        l.push_back(glyphInk("1", {0.0f, 0.08f, 0.36f, 0.84f}, kLabelInk, 1.4f));
        l.push_back(glyphInk("0", {0.42f, 0.08f, 0.56f, 0.84f}, kLabelInk, 1.4f));
    } else if (text == "J" || text == "Q") {
        // A hook or a tail hangs below the line: smaller, and set higher.
        const bool j = text == "J";
        l.push_back(glyphInk(text, {0.06f, 0.08f, 0.88f, 0.84f}, kLabelInk, j ? 1.3f : 1.45f, j ? 0.07f : 0.03f));
    } else {
        l.push_back(glyphInk(text, {0.06f, 0.08f, 0.88f, 0.84f}, kLabelInk));
    }
    return addShape(assets, text, size, size, std::move(l));
}

// The upper half of a court picture: a framed panel, the figure from the
// waist up, its suit and what it holds. The lower half is this turned round.
SpriteId courtShape(Assets& assets, const SuitInfo& suit, const char* court, int w, int h) {
    const std::string rank = court;
    const Color ink = suitInk(suit.symbol);
    const Color robe = suit.robe, trim = kGold;
    std::vector<ArtLayer> l;
    // The panel keeps clear of the corner labels on both sides.
    ArtLayer panel = layer(ArtShape::RoundedRect, {0.1f, 0.04f, 0.8f, 1.3f}, Color::rgb8(255, 246, 214),
                           Color::rgb8(244, 222, 170), 0.07f);
    l.push_back(outlined(panel, std::max(2.0f, w / 100.0f), darker(robe, 0.8f)));
    ArtLayer halo = layer(ArtShape::Ellipse, {0.3f, 0.08f, 0.4f, 0.6f}, lighter(robe, 0.8f).withAlpha(0.55f),
                          lighter(robe, 0.8f).withAlpha(0.55f));
    halo.glow = w / 30.0f;
    l.push_back(halo);
    // The body: shoulders and robe, running into the card's middle.
    l.push_back(outlined(
        layer(ArtShape::RoundedRect, {0.25f, 0.62f, 0.5f, 0.6f}, lighter(robe, 0.15f), darker(robe, 0.7f), 0.3f),
        std::max(1.5f, w / 160.0f), darker(robe, 0.5f)));
    if (rank == "King") {
        // An ermine cape over the shoulders.
        l.push_back(outlined(
            layer(ArtShape::RoundedRect, {0.23f, 0.6f, 0.54f, 0.16f}, Color::white(), Color::rgb8(236, 236, 236), 0.5f),
            1.5f, Color::rgb8(120, 120, 120)));
        for (float x : {0.3f, 0.4f, 0.6f, 0.7f})
            l.push_back(layer(ArtShape::Ellipse, {x - 0.012f, 0.66f, 0.024f, 0.04f}, kBlackInk, kBlackInk));
    } else if (rank == "Queen") {
        l.push_back(layer(ArtShape::Ellipse, {0.37f, 0.58f, 0.26f, 0.12f}, Color::white(), Color::rgb8(230, 230, 240)));
        for (float x : {0.4f, 0.5f, 0.6f})
            l.push_back(layer(ArtShape::Ellipse, {x - 0.015f, 0.69f, 0.03f, 0.04f}, trim, trim));
    } else {
        // A striped tunic.
        for (int i = 0; i < 5; ++i)
            l.push_back(layer(ArtShape::Fill, {0.3f + i * 0.09f, 0.7f, 0.035f, 0.3f}, trim.withAlpha(0.85f),
                              trim.withAlpha(0.85f)));
    }
    // A gold belt where the two halves meet.
    l.push_back(layer(ArtShape::Fill, {0.25f, 0.93f, 0.5f, 0.07f}, trim, darker(trim, 0.8f)));
    const char* figure = rank == "King"    ? "\xF0\x9F\xA4\xB4"
                         : rank == "Queen" ? "\xF0\x9F\x91\xB8"
                                           : "\xF0\x9F\x92\x82";
    l.push_back(glyph(figure, {0.3f, 0.08f, 0.4f, 0.56f}, Color::white(), ArtFont::Emoji));
    // The suit, large, in the upper corner of the panel.
    l.push_back(glyphInk(suit.glyph, {0.14f, 0.1f, 0.15f, 0.15f * w / h}, ink, 1.415f, -0.012f));
    // What the figure holds, on the other side.
    if (rank == "King") {
        l.push_back(layer(ArtShape::Fill, {0.765f, 0.22f, 0.022f, 0.78f}, trim, darker(trim, 0.7f)));
        l.push_back(
            outlined(layer(ArtShape::Star, {0.72f, 0.08f, 0.11f, 0.11f * w / h}, Color::rgb8(255, 226, 110), trim), 1,
                     darker(trim, 0.6f)));
    } else if (rank == "Queen") {
        l.push_back(
            layer(ArtShape::Fill, {0.77f, 0.4f, 0.014f, 0.6f}, Color::rgb8(40, 120, 50), Color::rgb8(40, 120, 50)));
        l.push_back(glyph("\xF0\x9F\x8C\xB9", {0.7f, 0.24f, 0.15f, 0.2f}, Color::white(), ArtFont::Emoji));
    } else {
        l.push_back(
            layer(ArtShape::Fill, {0.772f, 0.2f, 0.018f, 0.8f}, Color::rgb8(120, 80, 40), Color::rgb8(90, 60, 30)));
        l.push_back(outlined(layer(ArtShape::Triangle, {0.735f, 0.07f, 0.09f, 0.16f}, Color::rgb8(230, 232, 240),
                                   Color::rgb8(150, 155, 170)),
                             1, Color::rgb8(80, 80, 90)));
    }
    // The line across the card's middle.
    l.push_back(layer(ArtShape::Fill, {0.1f, 0.985f, 0.8f, 0.015f}, darker(robe, 0.8f), darker(robe, 0.8f)));
    return addShape(assets, std::string(suit.prefix) + court, w, h, std::move(l));
}

int pixels(float units, float ppu) {
    return std::max(4, static_cast<int>(std::lround(units * ppu)));
}

}  // namespace

Color suitInk(const std::string& symbol) {
    return symbol == "Heart" || symbol == "Diamond" ? kRedInk : kBlackInk;
}

const char* suitGlyph(const std::string& symbol) {
    for (const SuitInfo& s : kSuits)
        if (symbol == s.symbol) return s.glyph;
    return "";
}

SpriteId buildStandardCardAtlas(Assets& assets, CardAtlas& atlas, CardStock& stock, float ppu) {
    stock.Paper = kPaperShape;
    stock.Back = kBackShape;
    if (!stock.DefaultMaterial) stock.DefaultMaterial = std::make_shared<Material>();

    // Each picture at the size it covers on the card.
    const float innerW = stock.Size.x - 2 * stock.Border.x, halfH = stock.Size.y / 2 - stock.Border.y;
    const int pictureW = pixels(innerW, ppu), pictureH = pixels(halfH, ppu);
    const int symbolSize = pixels(2 * kPipHalfSize * kAcePipScale, ppu);
    const int labelSize = pixels(2 * kLabelHalfSize * 1.3f, ppu);

    AtlasDesc desc;
    desc.Atlas = &atlas;
    desc.Padding = 3;
    auto add = [&](const std::string& id, SpriteId picture, float border) {
        desc.List.push_back({id, picture, border});
    };
    add(kPaperShape, paperShape(assets), 2);
    add(kBackShape, backShape(assets, pictureW, pictureH), 0.5f);
    for (const SuitInfo& suit : kSuits) add(suit.symbol, suitShape(assets, suit, symbolSize), 0.5f);
    for (const char* text : {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"})
        add(text, labelShape(assets, text, labelSize), 0.5f);
    for (const SuitInfo& suit : kSuits)
        for (const char* court : {"Jack", "Queen", "King"})
            add(std::string(suit.prefix) + court, courtShape(assets, suit, court, pictureW, pictureH), 0.5f);
    const std::string name = "card atlas " + std::to_string(pictureW) + "x" + std::to_string(pictureH);
    return PackAtlas(assets, desc, name);
}

}  // namespace velmor
