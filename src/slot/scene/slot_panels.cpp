/*
 * Builds the game's screen-space panels and top buttons, and the small badges and countdowns that
 * sit in the machine's world. buildSlotPanels makes one canvas and runs the builders in drawing
 * order; each assembles its panel from the small helpers, leaves it inactive and stores its root
 * in VelmorSlots. Buttons hold no code: a press names an operation, as a string, on the
 * controller's object, so these strings must match what the controller answers to. Rectangles are
 * in reference pixels with y going down, and a child's rectangle is measured from its parent's
 * corner. Texts that change are reached through a stored handle or by object name.
 */
#include "slot/scene/slot_panels.h"

#include <algorithm>
#include <string>

#include "art/layers.h"
#include "art/sprites.h"
#include "platform/animation.h"
#include "platform/ui.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {

// An alpha of 170 out of 255 is about two thirds opaque, so the machine still shows behind a
// dimmed panel.
constexpr Color kDim = Color::rgb8(4, 2, 14, 170);
constexpr Color kTitle = Color::rgb8(255, 214, 90);
constexpr Color kBody = Color::rgb8(240, 232, 255);
constexpr Color kQuiet = Color::rgb8(190, 176, 220);
constexpr Color kGo = Color::rgb8(40, 170, 80);
constexpr Color kBack = Color::rgb8(110, 70, 160);
constexpr Color kBoost = Color::rgb8(230, 120, 30);
constexpr Color kRow = Color::rgb8(44, 30, 86, 235);

// ---- art ------------------------------------------------------------------------

// The 3X button: idle it reads "3X" over its whole face; running it keeps
// the top half for "3X" and leaves the bottom to the countdown.
SpriteId tripleLook(Assets& assets, bool running) {
    // Twice the 100 by 56 pixels of the button in the top row. Both states have the same size, so
    // swapping the sprite never moves the button.
    SpriteDesc d{running ? "slot triple running" : "slot triple idle", 200, 112, 100};
    const Color top = running ? Color::rgb8(255, 120, 60) : Color::rgb8(255, 226, 110);
    const Color bottom = running ? Color::rgb8(170, 30, 30) : Color::rgb8(200, 120, 10);
    ArtLayer body = layer(ArtShape::RoundedRect, {0.03f, 0.04f, 0.94f, 0.92f}, top, bottom, 0.45f);
    body.outline = 4;
    body.outlineColor = Color::rgb8(90, 30, 0);
    d.layers.push_back(body);
    // A pale sheen across the top, stronger at its upper edge.
    d.layers.push_back(layer(ArtShape::RoundedRect, {0.1f, 0.1f, 0.8f, 0.28f}, Color::white().withAlpha(0.45f),
                             Color::white().withAlpha(0.05f), 0.5f));
    // When running, the glyph's area ends at 0.52 of the height, and the countdown text begins at
    // 27 of 56 pixels, about 0.48; the two areas barely touch.
    ArtLayer text =
        glyph("3X", running ? Rect{0.3f, 0.1f, 0.4f, 0.42f} : Rect{0.2f, 0.16f, 0.6f, 0.68f}, palette::ivory);
    text.outline = 3;
    text.outlineColor = Color::rgb8(110, 40, 0);
    d.layers.push_back(text);
    return assets.addSprite(std::move(d));
}

// A soft ring around the 3X button; its pulse says the button can be pressed.
SpriteId tripleGlow(Assets& assets) {
    // Twice the 112 by 68 rectangle the glow is given, which is the button with 6 more pixels on
    // each side.
    SpriteDesc d{"slot triple glow", 224, 136, 100};
    ArtLayer ring = layer(ArtShape::RoundedRect, {0.05f, 0.08f, 0.9f, 0.84f}, Color::clear(), Color::clear(), 0.45f);
    ring.outline = 5;
    ring.outlineColor = Color::rgb8(255, 240, 150);
    ring.glow = 10;
    ring.color = Color::rgb8(255, 240, 150).withAlpha(0.01f);
    d.layers.push_back(ring);
    return assets.addSprite(std::move(d));
}

// Drawn at 64 by 64 for a badge shown at 32 by 32.
SpriteId roundBadge(Assets& assets, Color color) {
    SpriteDesc d{"slot round badge", 64, 64, 100};
    ArtLayer dot = layer(ArtShape::Ellipse, {0.04f, 0.04f, 0.92f, 0.92f}, color, color);
    dot.outline = 3;
    dot.outlineColor = Color::white();
    d.layers.push_back(dot);
    return assets.addSprite(std::move(d));
}

// The glyph needs ArtFont::Emoji, unlike the other captions here, which use the default font.
SpriteId emojiIcon(Assets& assets, const char* name, const char* emoji) {
    SpriteDesc d{std::string("slot icon ") + name, 96, 96, 100};
    d.layers.push_back(glyph(emoji, {0.06f, 0.06f, 0.88f, 0.88f}, Color::white(), ArtFont::Emoji));
    return assets.addSprite(std::move(d));
}

// A world badge: a framed gradient plate with a bold caption.
// `refSize` is in reference pixels; the texture has kSlotTextureScale pixels for each.
SpriteId worldBadge(Assets& assets, const std::string& name, const std::string& caption, Rect captionArea, Vec2 refSize,
                    float texturePpu, Color top, Color bottom) {
    // Fractions of a texel are dropped. `texturePpu` must be the density that goes with
    // kSlotTextureScale, or the badge comes out at a different world size from `refSize`.
    const int w = static_cast<int>(refSize.x * kSlotTextureScale), h = static_cast<int>(refSize.y * kSlotTextureScale);
    SpriteDesc d{"slot badge " + name, w, h, texturePpu};
    ArtLayer body = layer(ArtShape::RoundedRect, {0.02f, 0.04f, 0.96f, 0.92f}, top, bottom, 0.5f);
    body.outline = 3;
    body.outlineColor = Color::rgb8(255, 236, 170);
    d.layers.push_back(body);
    // `captionArea` is in fractions of the plate, not in pixels, so a caption can leave part of
    // the plate free for something else.
    ArtLayer text = glyph(caption, captionArea, palette::ivory);
    text.outline = 2;
    text.outlineColor = Color::rgb8(40, 10, 0);
    d.layers.push_back(text);
    return assets.addSprite(std::move(d));
}

// ---- screen-space pieces ----------------------------------------------------------

GameObject box(Engine& e, const std::string& name, GameObject parent, Rect r, Color color, float radius = 0) {
    // With no sprite set, the image is a plain block of colour. A radius of 0 keeps its corners
    // square.
    GameObject o = e.create(name, parent);
    o.add<UiRect>(r);
    auto& image = o.add<UiImage>();
    image.color = color;
    image.cornerRadius = radius;
    return o;
}

GameObject picture(Engine& e, const std::string& name, GameObject parent, Rect r, SpriteId sprite) {
    GameObject o = e.create(name, parent);
    o.add<UiRect>(r);
    o.add<UiImage>().sprite = sprite;
    return o;
}

GameObject text(Engine& e, const std::string& name, GameObject parent, Rect r, const std::string& words, float size,
                Color color = kBody, TextAlign align = TextAlign::Center, bool bold = true) {
    GameObject o = e.create(name, parent);
    o.add<UiRect>(r);
    auto& t = o.add<UiText>();
    t.text = words;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    t.bold = bold;
    // Weight and outline go together: bold text gets a 1.5 outline, and the lighter text used for
    // longer messages gets none.
    t.outline = bold ? 1.5f : 0;
    return o;
}

// A pill button with its caption drawn in; its object is named by the caption.
GameObject button(Engine& e, GameObject parent, Rect r, const std::string& caption, Color base, GameObject target,
                  const std::string& operation) {
    // The art is made at twice the rectangle's size; a button of 240 by 66 has 480 by 132 texels.
    ButtonLooks looks = buttonLooks(e.assets(), "slot panel " + caption, caption, base, static_cast<int>(r.width * 2),
                                    static_cast<int>(r.height * 2));
    GameObject o = picture(e, caption, parent, r, looks.up);
    auto& b = o.add<UiButton>();
    // The press is passed on by name, so the compiler can't catch a misspelt operation.
    b.target = target;
    b.operation = operation;
    return o;
}

// A button whose caption changes: a plain rounded plate with a text on it.
GameObject valueButton(Engine& e, const std::string& name, GameObject parent, Rect r, GameObject target,
                       const std::string& operation) {
    // The text sits on the same object as the plate and the button, so the one handle returned
    // here is enough to change the caption. It starts empty.
    GameObject o = box(e, name, parent, r, kBack, 16);
    auto& b = o.add<UiButton>();
    b.target = target;
    b.operation = operation;
    auto& t = o.add<UiText>();
    t.fontSize = 24;
    t.outline = 1.5f;
    return o;
}

// With Backing::None both handles are the same object. Builders should put contents in `card` and
// store `root`, which works for each kind of backing.
struct Panel {
    GameObject root;  // shown and hidden as a whole
    GameObject card;  // the panel itself; its contents are laid out in it
};

// None is the bare frame and has nothing to catch presses around it. Dimmed covers the whole
// screen. Opaque adds a solid plate just the size of the card, so it hides only what is right
// behind it.
enum class Backing { None, Dimmed, Opaque };

// A card in the middle of the screen. A dimmed one holds the machine: the
// dimmed screen behind it takes every press meant for what lies under it.
// An opaque one hides a panel it opens over.
Panel panel(Engine& e, GameObject canvas, const std::string& name, Rect card, const std::string& title,
            Backing backing = Backing::None) {
    Panel p;
    // Framed art too is made at twice the size it is shown.
    const SpriteId frame =
        panelFrame(e.assets(), "slot " + name, static_cast<int>(card.width * 2), static_cast<int>(card.height * 2));
    if (backing == Backing::Opaque) {
        // The root already has the card's place on the screen, so the card inside starts at 0, 0.
        // Giving it `card` again would shift it twice.
        p.root = box(e, name, canvas, card, palette::night, 24);
        p.card = picture(e, "Card", p.root, {0, 0, card.width, card.height}, frame);
    } else if (backing == Backing::Dimmed) {
        // This root starts at the screen's corner, so the card keeps its own screen rectangle.
        p.root = box(e, name, canvas, {0, 0, kReferenceWidth, kReferenceHeight}, kDim);
        p.root.add<UiButton>();  // no operation: the press ends here
        p.card = picture(e, "Card", p.root, card, frame);
    } else {
        p.root = picture(e, name, canvas, card, frame);
        p.card = p.root;
    }
    // closeCorner looks this object up by the name "Title". An empty title makes no object.
    if (!title.empty()) text(e, "Title", p.card, {20, 22, card.width - 40, 52}, title, 36, kTitle);
    // Hidden at once; the builders go on to fill it while it is inactive.
    p.root.setActive(false);
    return p;
}

// A close button in the card's top-right corner.
void closeCorner(Engine& e, const Panel& p, GameObject target, const std::string& operation) {
    // Call this after panel(), whose title it narrows. On a card 520 wide the button spans 450 to
    // 502 and the title 76 to 444. The title gives up the same width on both sides, so it stays
    // centred on the card.
    const float w = p.card.get<UiRect>()->rect.width;
    // The title keeps clear of it.
    if (GameObject title = p.card.findChild("Title")) title.get<UiRect>()->rect = {76, 22, w - 152, 52};
    GameObject x = button(e, p.card, {w - 70, 18, 52, 52}, "X", Color::rgb8(90, 80, 120), target, operation);
    // Replaces the name "X" that button() took from the caption.
    x.setName("Close");
}

// ---- the panels ---------------------------------------------------------------------

void buildBoostPanel(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    // Only the root is stored, so a row's parts are found by name: first the row, such as
    // "DoubleRow", then "Status" or "Watch", which are called the same in all three rows.
    Panel p = panel(e, canvas, "BoostPanel", {40, 170, 520, 600}, "BOOSTS", Backing::Dimmed);
    closeCorner(e, p, cam, "quitboostpanel");
    text(e, "Subtitle", p.card, {30, 78, 460, 34}, "Watch a short video for a boost", 22, kQuiet, TextAlign::Center,
         false);
    struct Row {
        const char* name;
        const char* emoji;
        const char* title;
        const char* detail;
        const char* operation;
    };
    // The operation strings are lookup names, odd spelling and capitals included. One changed here
    // alone would leave its button without an answer. The minutes in the details are plain text
    // and have to be kept in step with the boosts' real lengths.
    const Row rows[] = {
        {"DoubleRow", "\xF0\x9F\x92\xB0", "DOUBLE PAYOUT", "Every line win pays x2 for 5 minutes", "Doublepayout"},
        {"BonusRow", "\xF0\x9F\x8E\x81", "MORE BONUS", "More bonus symbols on the reels for 2 minutes", "Morebonus"},
        {"ScatterRow", "\xE2\xAD\x90", "MORE SCATTERS", "More scatter symbols on the reels for 2 minutes",
         "MoreScater"},
    };
    // The rows start at 126, 276 and 426; each is 138 high, with a gap of 12.
    float y = 126;
    for (const Row& r : rows) {
        GameObject row = box(e, r.name, p.card, {24, y, 472, 138}, kRow, 18);
        picture(e, "Icon", row, {14, 30, 78, 78}, emojiIcon(e.assets(), r.name, r.emoji));
        text(e, "Name", row, {102, 12, 236, 34}, r.title, 23, kTitle, TextAlign::Left);
        text(e, "Detail", row, {102, 48, 236, 54}, r.detail, 18, kBody, TextAlign::Left, false);
        // Blank until the boost has something to report.
        text(e, "Status", row, {102, 104, 236, 26}, "", 18, Color::rgb8(120, 240, 150), TextAlign::Left);
        // button() would have named all three "WATCH" after their caption; the name is set here so
        // that a new caption doesn't break lookups.
        button(e, row, {340, 38, 122, 62}, "WATCH", kBoost, cam, r.operation).setName("Watch");
        y += 150;
    }
    text(e, "Note", p.card, {30, 580 - 26, 460, 30}, "The boost starts as the video begins", 18, kQuiet,
         TextAlign::Center, false);
    s.boostPanel = p.root;
}

void buildDoubleWinOffer(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    // The note takes two lines under the buttons, inside the card's frame.
    Panel p = panel(e, canvas, "DoubleWinPanel", {50, 270, 500, 450}, "DOUBLE PAYOUT!", Backing::Dimmed);
    picture(e, "Icon", p.card, {210, 80, 80, 80}, emojiIcon(e.assets(), "double", "\xF0\x9F\x92\xB0"));
    text(e, "Message", p.card, {30, 166, 440, 70}, "Watch a short video and every line win pays double for 5 minutes.",
         24, kBody, TextAlign::Center, false);
    // This card has no close corner, so its three buttons are the answers it offers: watch, not
    // this time, or no more offers. Each has an operation of its own.
    button(e, p.card, {130, 246, 240, 66}, "WATCH", kGo, cam, "watchnow");
    button(e, p.card, {40, 326, 200, 56}, "NOT NOW", kBack, cam, "notnow");
    button(e, p.card, {260, 326, 200, 56}, "STOP ASKING", kBack, cam, "dontofferagain");
    text(e, "Note", p.card, {40, 392, 420, 42}, "Stop asking: no more offers until the game starts again", 16, kQuiet,
         TextAlign::Center, false);
    s.DoubleWinPanel = p.root;
}

// Two cards of the same size, each with one button and no close corner, so the card offers just
// one way on.
void buildSmallPanels(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    {
        Panel p = panel(e, canvas, "OutOfMoney", {60, 320, 480, 330}, "OUT OF COINS", Backing::Dimmed);
        text(e, "Message", p.card, {30, 84, 420, 120},
             "Here is a gift of 1000 coins to keep playing, with a short video.", 26, kBody, TextAlign::Center, false);
        button(e, p.card, {120, 226, 240, 72}, "GET 1000", kGo, cam, "GetCoin");
        // Despite its name this is the panel's object, not a flag.
        s.isOutofMoney = p.root;
    }
    {
        Panel p = panel(e, canvas, "BonusSpinPanel", {60, 320, 480, 330}, "BONUS TIME!", Backing::Dimmed);
        text(e, "Message", p.card, {30, 84, 420, 120}, "Your patience pays: a bonus game is waiting for you.", 26,
             kBody, TextAlign::Center, false);
        button(e, p.card, {120, 226, 240, 72}, "PLAY BONUS", kGo, cam, "BonusSpinWin");
        s.BonusSpinPanel = p.root;
    }
}

// Opaque because it can open over another panel, whose texts would otherwise show through the
// card.
void buildTriplePanel(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    Panel p = panel(e, canvas, "TriplePayoutPanel", {60, 240, 480, 470}, "TRIPLE PAYOUT", Backing::Opaque);
    closeCorner(e, p, cam, "TriplePayoutQuit");
    picture(e, "Icon", p.card, {180, 84, 120, 67}, tripleLook(e.assets(), false));
    text(e, "Message", p.card, {30, 166, 420, 64}, "Spend one activation and every line win pays x3 for 60 seconds.",
         24, kBody, TextAlign::Center, false);
    // Filled in later. No handle is kept, so it is found by its name in the panel.
    text(e, "TripleCount", p.card, {30, 238, 420, 40}, "", 28, kTitle);
    text(e, "HowToEarn", p.card, {30, 280, 420, 56}, "You earn an activation at every new level.", 20, kQuiet,
         TextAlign::Center, false);
    // This is the ACTIVATE button inside the panel. The button in the top row, which opens the
    // panel, is TripleX.
    s.TripleXButton = button(e, p.card, {110, 354, 260, 76}, "ACTIVATE", kGo, cam, "TriplexButton");
    s.TriplePayoutPanel = p.root;
}

// It has no backing of its own. It is built after the boost and double-win panels, so it lies over
// either of them, and their dimmed screen stays in place behind it.
void buildNoInternetPanel(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    Panel p = panel(e, canvas, "NoInternetPanel", {60, 320, 480, 330}, "NO CONNECTION");
    text(e, "Message", p.card, {30, 84, 420, 130},
         "Boosts come with a short video, which needs an internet connection. Please connect and try again.", 24, kBody,
         TextAlign::Center, false);
    button(e, p.card, {150, 234, 180, 66}, "OK", kBack, cam, "CloseInternetPanel");
    s.NoInternetPanel = p.root;
}

// Opaque, since what lies under it must not show through. How to play and settings open from here
// and are built later, so they are drawn over it.
void buildMenu(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    Panel p = panel(e, canvas, "MenuPanel", {110, 150, 380, 560}, "MENU", Backing::Opaque);
    closeCorner(e, p, cam, "MenuQuit");
    // The sound toggle: an icon, its name, and ON or OFF.
    GameObject sound = box(e, "Sound", p.card, {52, 96, 276, 60}, Color::rgb8(120, 80, 170), 30);
    auto& press = sound.add<UiButton>();
    press.target = cam;
    press.operation = "Mute";
    // Index 0 is the icon for sound on and 1 the one for sound off. The row is built showing "on",
    // so a saved mute has to be applied to both the icon and the text afterwards.
    s.OnOff = {emojiIcon(e.assets(), "sound on", "\xF0\x9F\x94\x8A"),
               emojiIcon(e.assets(), "sound off", "\xF0\x9F\x94\x87")};
    s.ONOFF = picture(e, "SoundIcon", sound, {18, 8, 44, 44}, s.OnOff[0]);
    text(e, "SoundName", sound, {74, 0, 120, 60}, "SOUND", 26, Color::white(), TextAlign::Left);
    s.OnOffText = text(e, "OnOffText", sound, {180, 0, 76, 60}, "ON", 26, Color::rgb8(120, 240, 150), TextAlign::Right);
    // The four buttons are 64 high and start 78 apart, which leaves 14 between them.
    button(e, p.card, {40, 176, 300, 64}, "HOW TO PLAY", kBack, cam, "InfoOn");
    button(e, p.card, {40, 254, 300, 64}, "SETTINGS", kBack, cam, "Settings");
    button(e, p.card, {40, 332, 300, 64}, "PRIVACY POLICY", kBack, cam, "PrivacyPolicy");
    button(e, p.card, {40, 410, 300, 64}, "QUIT GAME", Color::rgb8(170, 60, 70), cam, "QuitOn");
    // Just a reminder in text: no key is handled here, so it has to change with the key handling.
    text(e, "Keys", p.card, {20, 494, 340, 40}, "Space spins  \u00B7  M mutes  \u00B7  Esc goes back", 16, kQuiet,
         TextAlign::Center, false);
    s.MenuPanel = p.root;
}

// Lays out its sections from a table, each one's place following from the wrapped height of those
// before it. A change to a text, its size or the card's width means counting the lines again.
void buildInfoPanel(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    Panel p = panel(e, canvas, "InfoPanel", {40, 120, 520, 760}, "HOW TO PLAY", Backing::Opaque);
    closeCorner(e, p, cam, "InfoQuit");
    struct Section {
        const char* head;
        const char* body;
        int lines;  // as the body wraps at this width, so the next section follows it closely
    };
    // The 40 lines, the minutes and the 60 seconds are written out by hand, so a change to those
    // rules has to be repeated here.
    const Section sections[] = {
        {"LINES AND BETS",
         "Choose how many of the 40 lines play and the bet on each line. The total bet is the two multiplied.", 3},
        {"WILD, SCATTER, BONUS",
         "Wild stands in for other symbols. Three or more scatters anywhere start free spins. Three bonus "
         "symbols on a line open a bonus game.",
         4},
        {"BOOST",
         "Watch a short video for double payout (5 minutes) or more bonus or scatter symbols (2 minutes each).", 3},
        {"3X", "Spend an activation for triple payout for 60 seconds. Every new level earns one.", 2},
        {"LEVELS", "Every spin earns experience. Each new level pays a reward in coins.", 2},
    };
    // Lines a little tighter than the font's own, so the last one ends well
    // above CLOSE.
    constexpr float kLine = 26;
    // Each section takes 32 for its head, 26 for each line and a gap of 12. With 3, 4, 3, 2 and 2
    // lines the heads are at 86, 208, 356, 478 and 574. The last body runs from 606 to 658, which
    // leaves 28 before the CLOSE button at 686.
    float y = 86;
    for (const Section& section : sections) {
        const std::string head = section.head;
        text(e, "Head " + head, p.card, {34, y, 452, 30}, head, 24, kTitle, TextAlign::Left);
        const float height = kLine * static_cast<float>(section.lines);
        text(e, "Body " + head, p.card, {34, y + 32, 452, height}, section.body, 21, kBody, TextAlign::Left, false);
        y += 32 + height + 12;
    }
    // Runs the same operation as the corner button. The name "CloseInfo" keeps it apart from that
    // one, which is called "Close".
    button(e, p.card, {170, 686, 180, 56}, "CLOSE", kBack, cam, "InfoQuit").setName("CloseInfo");
    s.InfoPanel = p.root;
}

// Each row is built from a table entry holding a pointer to the controller's handle, so the loops
// both create the controls and fill `s`. The panel has no backing and is drawn over the menu it
// opens from.
void buildSettingsPanel(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    Panel p = panel(e, canvas, "SettingsPanel", {40, 150, 520, 650}, "SETTINGS");
    closeCorner(e, p, cam, "SettingsQuit");
    struct Row {
        const char* name;
        const char* label;
        const char* operation;
        // The field of `s` that receives the finished value button.
        GameObject* value;
    };
    // Music and effects: quieter, the level (a press turns it off or on), louder.
    const struct {
        const char* name;
        const char* label;
        const char* toggle;
        const char* quieter;
        const char* louder;
        GameObject* value;
    } levels[] = {
        {"Music", "MUSIC", "ToggleMusic", "MusicQuieter", "MusicLouder", &s.musicValue},
        {"SoundEffects", "EFFECTS", "ToggleSoundEffects", "EffectsQuieter", "EffectsLouder", &s.soundEffectsValue},
    };
    // One running y serves both loops: the two level rows are at 92 and 172, the three plain rows
    // at 252, 332 and 412. The last ends at 482, just above the note at 494, so another row would
    // need the lower part moved.
    float y = 92;
    for (const auto& l : levels) {
        GameObject row = box(e, l.name, p.card, {24, y, 472, 70}, kRow, 16);
        text(e, "Label", row, {18, 0, 170, 70}, l.label, 23, Color::white(), TextAlign::Left);
        button(e, row, {190, 9, 58, 52}, "\xE2\x88\x92", kBack, cam, l.quieter).setName("Quieter");
        // Built by hand rather than with valueButton, because it holds a bar and a text in
        // separate children instead of one caption.
        GameObject value = box(e, "Value", row, {254, 9, 142, 52}, kBack, 16);
        auto& press = value.add<UiButton>();
        press.target = cam;
        press.operation = l.toggle;
        box(e, "Track", value, {6, 38, 130, 8}, Color::rgb8(20, 12, 50, 200), 4);
        // Has the same rectangle as the track and is drawn over it, so the bar reads as full until
        // its width is changed.
        box(e, "Level", value, {6, 38, 130, 8}, Color::rgb8(255, 214, 90), 4);
        // Blank until the level is written in.
        text(e, "Percent", value, {0, 0, 142, 40}, "", 24, Color::white());
        button(e, row, {402, 9, 58, 52}, "+", kBack, cam, l.louder).setName("Louder");
        *l.value = value;
        y += 80;
    }
    const Row rows[] = {
        {"QuickSpin", "QUICK SPIN", "ToggleQuickSpin", &s.quickSpinValue},
        {"AutoplaySpins", "AUTOPLAY SPINS", "NextAutoplaySpins", &s.autoplaySpinsValue},
        {"AutoplayStopWin", "STOP ON WINS OVER", "NextAutoplayStopWin", &s.autoplayStopWinValue},
    };
    // Here a press steps to the next value or flips it, so one button is enough, and its caption
    // is the current value.
    for (const Row& r : rows) {
        GameObject row = box(e, r.name, p.card, {24, y, 472, 70}, kRow, 16);
        text(e, "Label", row, {18, 0, 300, 70}, r.label, 23, Color::white(), TextAlign::Left);
        *r.value = valueButton(e, "Value", row, {318, 9, 142, 52}, cam, r.operation);
        y += 80;
    }
    text(e, "AutoplayNote", p.card, {30, 494, 460, 48},
         "Autoplay stops on any feature or big win, and keeps one total bet in your balance.", 17, kQuiet,
         TextAlign::Center, false);
    // Starting autoplay has an operation of its own, while DONE runs the same one as the corner
    // button.
    button(e, p.card, {40, 556, 250, 68}, "START AUTOPLAY", kGo, cam, "StartAutoplay");
    button(e, p.card, {310, 556, 170, 68}, "DONE", kBack, cam, "SettingsQuit");
    s.SettingsPanel = p.root;
}

void buildRatingAndQuit(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    {
        Panel p = panel(e, canvas, "RateUsPanel", {60, 300, 480, 380}, "ENJOYING THE GAME?");
        // The function is called on the spot, so its result goes straight in as the picture's
        // sprite.
        picture(e, "Stars", p.card, {150, 82, 180, 60}, [&] {
            SpriteDesc d{"slot five stars", 360, 120, 100};
            // Each star is 0.18 wide and starts 0.2 after the last: the first begins at 0.01 and
            // the fifth ends at 0.99, with equal margins.
            for (int i = 0; i < 5; ++i) {
                ArtLayer star =
                    layer(ArtShape::Star, {0.01f + i * 0.2f, 0.1f, 0.18f, 0.8f}, palette::gold, palette::deepGold);
                star.outline = 2;
                star.outlineColor = Color::rgb8(110, 60, 0);
                d.layers.push_back(star);
            }
            return e.assets().addSprite(std::move(d));
        }());
        text(e, "Message", p.card, {30, 150, 420, 110},
             "If you like Velmor Slots, please rate it. It takes a moment and helps us a lot.", 24, kBody,
             TextAlign::Center, false);
        button(e, p.card, {40, 282, 190, 66}, "RATE NOW", kGo, cam, "rateuson");
        button(e, p.card, {250, 282, 190, 66}, "NO THANKS", kBack, cam, "rateusoff");
        s.RateUsPanel = p.root;
    }
    {
        // Unlike the rating card, this one dims the screen and takes the presses meant for what is
        // behind it, so the question has to be answered first.
        Panel p = panel(e, canvas, "QuitPanel", {60, 350, 480, 260}, "LEAVE THE GAME?", Backing::Dimmed);
        text(e, "Message", p.card, {30, 84, 420, 60}, "Your coins and level are kept for next time.", 24, kBody,
             TextAlign::Center, false);
        // Leaving has the red button and staying the green one, the reverse of most cards here,
        // where green goes with the action in the title.
        button(e, p.card, {40, 164, 190, 66}, "YES", Color::rgb8(170, 60, 70), cam, "Yes");
        button(e, p.card, {250, 164, 190, 66}, "NO", kGo, cam, "No");
        s.QuitPanel = p.root;
    }
}

// The buttons along the top: MENU at the left, 3X at the right.
void buildTopButtons(Engine& e, VelmorSlots& s, GameObject canvas, GameObject cam) {
    s.menuButton = button(e, canvas, {10, 78, 104, 50}, "MENU", Color::rgb8(110, 70, 160), cam, "MenuOn");
    s.menuButton.setName("MenuButton");

    // Holds the two looks of the button, not a timer: index 0 is idle and 1 is running.
    s.TriplexTimer = {tripleLook(e.assets(), false), tripleLook(e.assets(), true)};
    GameObject triple = picture(e, "TripleX", canvas, {488, 74, 100, 56}, s.TriplexTimer[0]);
    auto& press = triple.add<UiButton>();
    press.target = cam;
    press.operation = "TriplePayoutOn";
    // TripleX and TripleButtonImage are two handles to the same object, so hiding one hides the
    // other, along with the glow, timer and badge below it.
    s.TripleX = triple;
    s.TripleButtonImage = triple;

    // Starts 6 pixels outside the button and is 12 larger each way, so the ring stands evenly
    // around it.
    GameObject glow = picture(e, "TripleGlow", triple, {-6, -6, 112, 68}, tripleGlow(e.assets()));
    auto& pulse = glow.add<Animation>();
    AnimationClip clip;
    clip.name = "Idle";
    clip.length = 1.4f;
    clip.loop = true;
    // Alpha goes from 0.15 to 1 and back in 1.4 seconds. The first and last keys are equal, so the
    // loop has no jump.
    clip.tracks.push_back({AnimProperty::Alpha, {{0, {0.15f, 0, 0}}, {0.7f, {1, 0, 0}}, {1.4f, {0.15f, 0, 0}}}});
    pulse.clips.push_back(clip);
    pulse.autoPlay = "Idle";
    // The handle is to the glow's object; its Animation has to be fetched from it.
    s.animatorTripleX = glow;

    // Sits in the lower half of the button, which only the running look leaves free. It is hidden
    // until then, and "01:00" is just a starting text.
    s.TripleTimerText = text(e, "TripleTimer", triple, {0, 27, 100, 26}, "01:00", 20, Color::white());
    s.TripleTimerText.setActive(false);
    // Hangs over the top-right corner, 8 pixels past the button's right edge and 10 above its top.
    // As a child it still moves and hides with the button.
    GameObject badge =
        picture(e, "TripleCountBadge", triple, {76, -10, 32, 32}, roundBadge(e.assets(), Color::rgb8(220, 40, 60)));
    s.TripleBrText = text(e, "TripleBr", badge, {0, 0, 32, 32}, "0", 18, Color::white());
}

// ---- the world pieces --------------------------------------------------------------

// Where the win display is, in reference pixels; the indicators sit on its right end.
Rect winDisplay(const VelmorSlots& s) {
    // The first total-win display with a real width counts; one with zero width is passed over as
    // not laid out. The rectangle after the loop is used when there is none.
    for (const DisplayInfo& d : s.displayInfo)
        if (d.functionType == DisplayFunction::TotalWin && d.layout.rect.width > 0) return d.layout.rect;
    return {310, 580, 270, 60};
}

void buildIndicators(Engine& e, VelmorSlots& s, const SlotLayout& at, float texturePpu) {
    Assets& assets = e.assets();
    const Rect win = winDisplay(s);
    const Vec2 size{60, 34};
    // The badge keeps 8 pixels inside the display's right edge and sits 4 below its middle. For
    // the rectangle {310, 580, 270, 60} the centre is (542, 614), so the badge spans 512 to 572.
    const Vec2 centre{win.x + win.width - size.x / 2 - 8, win.y + win.height / 2 + 4};
    // Both badges are made at this one spot, so showing the two together would lay one on the
    // other.
    auto indicator = [&](const char* name, const char* caption, Color top, Color bottom) {
        SpriteId look = worldBadge(assets, name, caption, {0.14f, 0.14f, 0.72f, 0.72f}, size, texturePpu, top, bottom);
        GameObject o = slotSprite(e, name, {}, at.world(centre, -1.5f), look, 35);
        o.setActive(false);
        return o;
    };
    s.doubleWinIdicator = indicator("DoubleWinIndicator", "x2", Color::rgb8(80, 220, 110), Color::rgb8(10, 110, 50));
    s.tripleWinIdicator = indicator("TripleWinIndicator", "x3", Color::rgb8(255, 130, 60), Color::rgb8(170, 30, 30));

    // The countdowns hang on the top of the reel frame, at its two ends.
    auto countdown = [&](const char* name, const char* caption, float x, Color top, Color bottom) {
        // The plate is 190 wide. Its caption takes from about 13 to 108, and the time is centred
        // at 95 + 44 = 139, in the part left free. With centres at 112 and 488 the two plates span
        // 17 to 207 and 393 to 583, even about the middle at 300.
        const Vec2 plate{190, 30};
        const Vec2 plateCentre{x, 148};
        GameObject o = e.create(name);
        o.setPosition(at.world({plateCentre.x + 44, plateCentre.y + 1}, -1.5f));
        // The time is on the root and the plate is its child, so the one stored handle both shows
        // the countdown and gives access to its text. Order 36 keeps the digits over the plate at
        // 35.
        auto& t = o.add<TextMesh>();
        t.text = "02:00";
        t.characterSize = at.units(19);
        t.color = Color::white();
        t.outline = 2;
        t.sortingOrder = 36;
        SpriteId look = worldBadge(assets, name, caption, {0.07f, 0.2f, 0.5f, 0.6f}, plate, texturePpu, top, bottom);
        slotSprite(e, "Plate", o, at.world(plateCentre, -1.4f), look, 35);
        o.setActive(false);
        return o;
    };
    s.bonusTimerObject =
        countdown("BonusTimer", "MORE BONUS", 112, Color::rgb8(230, 80, 170), Color::rgb8(110, 20, 90));
    s.scatterTimerObject =
        countdown("ScatterTimer", "MORE SCATTER", 488, Color::rgb8(70, 150, 255), Color::rgb8(20, 50, 150));

    // Autoplay says how many spins it has left, under the Spin button.
    float y = 866;
    // There is no early exit, so with several laid-out Spin buttons the last one decides; with
    // none, 866 stays. A button at y 780 and 70 high would also give 780 + 70 + 16 = 866.
    for (const ButtonInfo& b : s.buttonInfo)
        if (b.functionType == ButtonFunction::Spin && b.layout.rect.height > 0)
            y = b.layout.rect.y + b.layout.rect.height + 16;
    TextMesh& label =
        slotLabel(e, "AutoplayText", {}, at.world({300, y}, -1.5f), "", at.units(18), Color::rgb8(150, 255, 170), 36);
    s.autoplayText = label.object();
    // The label has no text yet and stays hidden until autoplay needs it.
    s.autoplayText.setActive(false);
}

}  // namespace

// Call this once displayInfo and buttonInfo are filled, because buildIndicators places its pieces
// by them; without them it falls back to fixed places.
void buildSlotPanels(Engine& e, VelmorSlots& s, const SlotLayout& at, float texturePpu) {
    // The object that carries VelmorSlots. Every button built here sends its operation to it.
    GameObject cam = s.object();
    buildIndicators(e, s, at, texturePpu);

    GameObject canvas = e.create("SlotPanels");
    // Well above the orders used for the overlays in the world, which end at 83.
    canvas.add<UiCanvas>().sortingOrder = 200;
    // Hierarchy order is drawing order: later panels lie over earlier ones.
    buildTopButtons(e, s, canvas, cam);
    buildSmallPanels(e, s, canvas, cam);
    buildDoubleWinOffer(e, s, canvas, cam);
    buildBoostPanel(e, s, canvas, cam);
    buildTriplePanel(e, s, canvas, cam);
    // The menu has to come before how to play and settings, which are opened from it and must be
    // drawn over it.
    buildMenu(e, s, canvas, cam);
    buildInfoPanel(e, s, canvas, cam);
    buildSettingsPanel(e, s, canvas, cam);
    buildNoInternetPanel(e, s, canvas, cam);
    // Last, so that the question about leaving lies over any panel still open.
    buildRatingAndQuit(e, s, canvas, cam);
}

}  // namespace velmor
