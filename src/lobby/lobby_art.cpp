/*
 * Builds the start-up and lobby pictures as stacks of layers and hands them to the asset store. A
 * recipe first looks its name up and returns the sprite found there, so calling it again, even on
 * each GUI pass as the lobby does with cardHighlight(), does not build the picture twice. Layers
 * are added from back to front, and their rectangles are fractions of the sprite's size.
 * lobbySkin() puts frames and button looks together with text settings into the styles that the
 * lobby draws with.
 */
#include "lobby/lobby_art.h"

#include <algorithm>

#include "art/layers.h"
#include "art/sprites.h"

namespace velmor {

namespace {

constexpr Color kNightTop = Color::rgb8(58, 18, 92);
constexpr Color kNightBottom = Color::rgb8(10, 4, 30);
constexpr Color kSteel = Color::rgb8(220, 226, 236);
constexpr Color kKeyhole = Color::rgb8(50, 24, 0);

// Works on its own copy of the layer and returns it, so a layer can be outlined in the same
// expression that adds it to a sprite.
ArtLayer outlined(ArtLayer l, float width, Color color) {
    l.outline = width;
    l.outlineColor = color;
    return l;
}

}  // namespace

SpriteId startBackdrop(Assets& assets) {
    return background(assets, "start-up", kNightTop, kNightBottom);
}

SpriteId gameLogo(Assets& assets) {
    if (SpriteId existing = assets.findSprite("start-up:logo")) return existing;
    SpriteDesc d{"start-up:logo", 480, 300, 100};
    // A gold star behind the machine emblem, then the name on a ribbon.
    ArtLayer star = layer(ArtShape::Star, {0.33f, 0.0f, 0.34f, 0.54f}, palette::gold, palette::deepGold);
    // Set before push_back, which stores a copy; a later change to star would not reach the
    // sprite.
    star.glow = 22;
    d.layers.push_back(star);
    d.layers.push_back(glyph("\xF0\x9F\x8E\xB0", {0.39f, 0.1f, 0.22f, 0.34f}, Color::white(), ArtFont::Emoji));
    // The ribbon runs from 0.52 to 0.82 of the height and so covers the foot of the star, which
    // ends at 0.54. The name has to be added after it to stay visible.
    d.layers.push_back(outlined(
        layer(ArtShape::RoundedRect, {0.03f, 0.52f, 0.94f, 0.3f}, palette::ruby, darker(palette::ruby, 0.45f), 0.5f), 5,
        palette::gold));
    ArtLayer name = glyph("VELMOR", {0.12f, 0.55f, 0.76f, 0.24f}, palette::ivory, ArtFont::SansBold);
    // glyph() is given one colour, so the second colour and the switch that uses it are set by
    // hand.
    name.gradient = true;
    name.color2 = palette::gold;
    d.layers.push_back(outlined(name, 3, Color::rgb8(90, 10, 30)));
    ArtLayer slots = glyph("S L O T S", {0.3f, 0.84f, 0.4f, 0.14f}, palette::gold, ArtFont::SansBold);
    d.layers.push_back(outlined(slots, 2, Color::rgb8(60, 20, 0)));
    return assets.addSprite(std::move(d));
}

// Track and fill are looked up separately, so if one is already in the store just the other is
// built. The fill is 12 pixels smaller each way than the track (428 x 32 against 440 x 44), which
// leaves a 6-pixel rim when it is centred.
LoadingBarArt loadingBarArt(Assets& assets) {
    LoadingBarArt art;
    if (!(art.track = assets.findSprite("start-up:bar-track"))) {
        SpriteDesc d{"start-up:bar-track", 440, 44, 100};
        d.layers.push_back(outlined(layer(ArtShape::RoundedRect, {0.01f, 0.05f, 0.98f, 0.9f}, Color::rgb8(8, 4, 22),
                                          Color::rgb8(30, 16, 52), 0.5f),
                                    3, palette::gold));
        art.track = assets.addSprite(std::move(d));
    }
    if (!(art.fill = assets.findSprite("start-up:bar-fill"))) {
        SpriteDesc d{"start-up:bar-fill", 428, 32, 100};
        d.layers.push_back(
            layer(ArtShape::RoundedRect, {0, 0, 1, 1}, Color::rgb8(255, 236, 120), Color::rgb8(230, 120, 20), 0.5f));
        // A pale strip over the upper part of the fill, fading from 0.55 to 0.05 opacity, gives
        // the bar its shine.
        d.layers.push_back(layer(ArtShape::RoundedRect, {0.01f, 0.1f, 0.98f, 0.32f}, Color::white().withAlpha(0.55f),
                                 Color::white().withAlpha(0.05f), 0.5f));
        art.fill = assets.addSprite(std::move(d));
    }
    return art;
}

// The sprite is stored under the icon's name alone, so a second icon with the same name but other
// colours would get the first one's picture. parseLobbyFile() refuses a file with such a pair.
SpriteId machineCard(Assets& assets, const LobbyIcon& icon) {
    const std::string name = "lobby-card:" + icon.name;
    if (SpriteId existing = assets.findSprite(name)) return existing;
    SpriteDesc d{name, 204, 288, 100};
    d.layers.push_back(outlined(
        layer(ArtShape::RoundedRect, {0.03f, 0.02f, 0.94f, 0.96f}, icon.top, icon.bottom, 0.14f), 6, icon.border));
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.1f, 0.05f, 0.8f, 0.16f}, Color::white().withAlpha(0.3f),
                             Color::white().withAlpha(0), 0.5f));
    // A pale well behind the glyph keeps dark emoji readable on a dark card.
    ArtLayer well = layer(ArtShape::Ellipse, {0.14f, 0.1f, 0.72f, 0.52f}, lighter(icon.top, 0.6f).withAlpha(0.45f),
                          lighter(icon.top, 0.6f).withAlpha(0.45f));
    well.glow = 16;
    d.layers.push_back(well);
    if (icon.emoji) {
        d.layers.push_back(glyph(icon.glyph, {0.18f, 0.14f, 0.64f, 0.44f}, Color::white(), ArtFont::Emoji));
    } else {
        // Text glyphs take the recipe's colour and a dark outline derived from the card's lower
        // colour; emoji are drawn with plain white and no outline.
        ArtLayer g = glyph(icon.glyph, {0.18f, 0.16f, 0.64f, 0.4f}, icon.glyphColor, ArtFont::SansBold);
        d.layers.push_back(outlined(g, 4, darker(icon.bottom, 0.5f)));
    }
    if (!icon.caption.empty()) {
        // The dark plate spans 0.69 to 0.91 of the height and the caption 0.72 to 0.88, so the
        // text keeps a margin inside it. Without a caption neither is drawn.
        d.layers.push_back(layer(ArtShape::RoundedRect, {0.08f, 0.69f, 0.84f, 0.22f}, Color::black().withAlpha(0.45f),
                                 Color::black().withAlpha(0.3f), 0.4f));
        ArtLayer caption = glyph(icon.caption, {0.12f, 0.72f, 0.76f, 0.16f}, palette::ivory, ArtFont::SansBold);
        d.layers.push_back(outlined(caption, 2, Color::black()));
    }
    return assets.addSprite(std::move(d));
}

// At 120 x 132 the picture is three times the lobby's default lockSize of 40 x 44 and has the same
// proportions, so it is not stretched there.
SpriteId padlock(Assets& assets) {
    if (SpriteId existing = assets.findSprite("lobby:padlock")) return existing;
    SpriteDesc d{"lobby:padlock", 120, 132, 100};
    // The shackle: a thick ring whose lower half the body covers.
    ArtLayer shackle = layer(ArtShape::Ring, {0.2f, 0.04f, 0.6f, 0.62f}, kSteel, kSteel);
    shackle.radius = 0.16f;
    d.layers.push_back(outlined(shackle, 2, Color::rgb8(70, 76, 90)));
    // The body starts at 0.4 of the height while the ring reaches down to 0.66, so it must be
    // added after the ring to hide the lower part.
    d.layers.push_back(
        outlined(layer(ArtShape::RoundedRect, {0.08f, 0.4f, 0.84f, 0.56f}, palette::gold, palette::deepGold, 0.2f), 4,
                 Color::rgb8(110, 60, 0)));
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.16f, 0.45f, 0.68f, 0.12f}, Color::white().withAlpha(0.5f),
                             Color::white().withAlpha(0), 0.5f));
    d.layers.push_back(layer(ArtShape::Ellipse, {0.4f, 0.55f, 0.2f, 0.18f}, kKeyhole, kKeyhole));
    // The triangle begins at 0.64, inside the ellipse that ends at 0.73, and has the same colour,
    // so the two join into one keyhole.
    d.layers.push_back(layer(ArtShape::Triangle, {0.42f, 0.64f, 0.16f, 0.2f}, kKeyhole, kKeyhole));
    return assets.addSprite(std::move(d));
}

// Drawn over the card rather than under it, which is why the body has an opacity of just 0.02. The
// lobby stretches the picture to the card's size plus 6 pixels on each side.
SpriteId cardHighlight(Assets& assets) {
    if (SpriteId existing = assets.findSprite("lobby:highlight")) return existing;
    SpriteDesc d{"lobby:highlight", 120, 160, 100};
    // The outline and its halo show; the all but clear body lets the card through.
    const Color gold = Color::rgb8(255, 226, 110).withAlpha(0.02f);
    ArtLayer frame = outlined(layer(ArtShape::RoundedRect, {0.06f, 0.05f, 0.88f, 0.9f}, gold, gold, 0.16f), 6,
                              Color::rgb8(255, 240, 160));
    frame.glow = 10;
    d.layers.push_back(frame);
    return assets.addSprite(std::move(d));
}

LobbySkin lobbySkin(Assets& assets) {
    LobbySkin skin;
    skin.box.background = panelFrame(assets, "lobby-row", 380, 116);
    // The looks are made without a caption, because the text is given when the button is drawn;
    // one picture then serves both "<" and ">".
    skin.pageButton.background = buttonLooks(assets, "lobby-page", "", palette::sapphire, 80, 200).up;
    skin.pageButton.alignment = TextAnchor::MiddleCenter;
    skin.pageButton.fontSize = 30;
    skin.pageButton.bold = true;
    skin.pageButton.textColor = palette::ivory;
    skin.levelLabel.alignment = TextAnchor::MiddleCenter;
    skin.levelLabel.fontSize = 15;
    skin.levelLabel.bold = true;
    skin.levelLabel.textColor = Color::rgb8(255, 236, 140);
    // A copy, so the level label's alignment and weight must be set above this line to carry over;
    // size and colour are then replaced.
    skin.emptyPage = skin.levelLabel;
    skin.emptyPage.fontSize = 20;
    skin.emptyPage.textColor = Color::rgb8(200, 190, 230);
    skin.heading.alignment = TextAnchor::MiddleCenter;
    skin.heading.fontSize = 34;
    skin.heading.bold = true;
    skin.heading.textColor = Color::rgb8(255, 214, 90);
    skin.body.alignment = TextAnchor::UpperCenter;
    skin.body.fontSize = 22;
    skin.body.textColor = palette::ivory;
    skin.body.wordWrap = true;
    skin.playButton.background = buttonLooks(assets, "lobby-play", "", palette::emerald, 320, 96).up;
    skin.playButton.alignment = TextAnchor::MiddleCenter;
    skin.playButton.fontSize = 34;
    skin.playButton.bold = true;
    skin.playButton.textColor = palette::ivory;
    // Starts as a copy of the finished play button and changes the background and the font size,
    // so later edits to the play style above reach this one too.
    skin.backButton = skin.playButton;
    skin.backButton.background = buttonLooks(assets, "lobby-back", "", Color::rgb8(85, 96, 112), 240, 80).up;
    skin.backButton.fontSize = 28;
    skin.card = panelFrame(assets, "lobby-featured", 520, 600);
    return skin;
}

}  // namespace velmor
