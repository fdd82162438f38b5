/*
 * Builds the double-up table and wires it to its CardGame, with a camera placed so that one table
 * unit covers 100 reference pixels. The table hangs from the camera and slides with it, while the
 * deck object, under which cards are dealt, stays in the world. CardGame gets part of its objects
 * through fields set here and finds the rest by name among the table's children when it starts, so
 * those names belong to the contract. Table buttons send a message to CardGame::OnButton directly;
 * the joker button reaches it as a named operation.
 */
#include "bonus/doubleup/blackjack_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "art/scene_music.h"
#include "art/sounds.h"
#include "bonus/cards/card.h"
#include "bonus/cards/card_art.h"
#include "bonus/cards/card_atlas.h"
#include "bonus/cards/card_deck.h"
#include "bonus/cards/card_stock.h"
#include "bonus/doubleup/card_game.h"
#include "bonus/doubleup/table_art.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace velmor {

namespace {

// The table lies in the plane z = 0, ten units in front of the camera; its
// height fills the screen at 100 pixels a unit.
constexpr float kCameraDistance = 10;
constexpr float kPixelsPerUnit = 100;
// 600 / 1024, the ratio CardGame also sets on the camera when it starts.
constexpr float kCameraAspect = 0.5859375f;
constexpr float kCardScale = 0.68f;  // the deck plane's scale, and so every dealt card's
// 0.675 of 1024 is about 691, just above the first row of buttons at 705.
constexpr float kRailTop = 0.675f;   // where the felt ends and the rail begins, a fraction of the height
constexpr Color kGold = Color::rgb8(255, 214, 92);
constexpr Color kIvory = Color::rgb8(255, 248, 225);

// Reference pixels of the portrait screen (top-left origin) to table units.
Vec3 at(float px, float py, float z = 0) {
    // The screen's centre (300, 512) becomes the origin and y is turned to point up: (112, 574)
    // gives (-1.88, -0.62).
    return {(px - 300) / kPixelsPerUnit, (512 - py) / kPixelsPerUnit, z};
}

GameObject tableSprite(Engine& e, const char* name, GameObject parent, Vec3 where, SpriteId look, int order) {
    GameObject o = e.create(name, parent);
    o.setLocalPosition(where);
    auto& r = o.add<SpriteRenderer>();
    r.sprite = look;
    r.sortingOrder = order;
    return o;
}

// A clickable button on the table: its rect in reference pixels.
GameObject tableButtonObject(Engine& e, const char* name, GameObject table, Rect r, const ButtonLooks& looks,
                             const char* message) {
    // The rect has its origin at the top left, but an object is placed by its centre. The parent
    // must be the object that holds CardGame, because GameButton looks for the game on its parent.
    GameObject o = tableSprite(e, name, table, at(r.center().x, r.center().y), looks.up, 5);
    // The collider matches the drawn button: 270 x 80 pixels become 2.7 x 0.8 units.
    o.add<BoxCollider>().size = {r.width / kPixelsPerUnit, r.height / kPixelsPerUnit, 0.2f};
    auto& b = o.add<GameButton>();
    // Must be one of the keys in CardGame::OnButton's table; a press with another word is ignored
    // there.
    b.Message = message;
    b.up = looks.up;
    b.down = looks.down;
    return o;
}

// The rect of a nested object counts from its parent's corner, as the stake's caption does inside
// its plate.
GameObject uiObject(Engine& e, const char* name, GameObject parent, Rect r) {
    GameObject o = e.create(name, parent);
    o.add<UiRect>(r);
    return o;
}

UiText& uiText(GameObject o, const std::string& text, float size, Color color, float outline = 0) {
    auto& t = o.add<UiText>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.outline = outline;
    return t;
}

// The deck on its spot: one card back for every quarter of the deck left.
void buildPile(Engine& e, GameObject deckPlane, CardAtlas& atlas, CardStock& stock, SpriteId frame) {
    // One definition without text or symbol serves the four layers. It refers to the atlas and the
    // stock by pointer, so both must outlive the pile.
    auto blank = std::make_shared<CardDef>(&atlas, &stock, "", "", 0);
    for (int k = 0; k < 4; ++k) {
        // showPile recognises the layers by the prefix "Pile " with its space and hides them in
        // the order they were created, so the lowest has to come first.
        GameObject layer = e.create("Pile " + std::to_string(k), deckPlane);
        // Each layer sits a little higher, further right and nearer the camera than the one below;
        // the top one is at (0.075, 0.105, -0.06).
        layer.setLocalPosition({0.025f * k, 0.035f * k, -0.02f * k});
        // Half a turn about y puts the card's back towards the camera.
        layer.setLocalEulerAngles({0, 180, 0});
        auto& c = layer.add<Card>();
        c.Definition = blank;
        // The definition has to be in place before the card is built from it.
        c.TryBuild();
        tableSprite(e, "Okvir", layer, {0, 0, -0.005f}, frame, 0);
    }
}

// Creates the screen-space part and stores the objects that CardGame changes in its fields, so
// their names, unlike those on the table, are not used for finding them.
void buildUi(Engine& e, CardGame& game, GameObject table) {
    Assets& assets = e.assets();
    GameObject canvas = e.create("DoubleUpUI");
    canvas.add<UiCanvas>().sortingOrder = 10;

    uiText(uiObject(e, "Title", canvas, {0, 78, 600, 50}), "DOUBLE UP", 40, kGold, 3);

    // The stake on its plate.
    game.WinCoinsText = uiObject(e, "WinCoinsText", canvas, {236, 452, 344, 100});
    game.WinCoinsText.add<UiImage>().sprite = tablePlate(assets, "stake", 344, 100, Color::rgb8(10, 40, 24));
    // The label stays blank until CardGame::UpdateText writes the stake at its start.
    uiText(game.WinCoinsText, "0", 44, kGold, 2).text = "";
    game.WinCoinsText.get<UiText>()->alignment = TextAlign::Center;
    uiText(uiObject(e, "StakeCaption", game.WinCoinsText, {0, 6, 344, 26}), "STAKE", 18, kIvory);
    // showPile rewrites this text every frame.
    game.CardsLeftText = uiObject(e, "CardsLeft", canvas, {236, 562, 344, 30});
    uiText(game.CardsLeftText, "", 18, kIvory.withAlpha(0.8f));

    // The dealer's notice, over the win line.
    game.WinDealerText = uiObject(e, "WinDealerText", canvas, {0, 392, 600, 62});
    game.WinDealerText.add<UiImage>().color = Color::black().withAlpha(0.6f);
    uiText(game.WinDealerText, "DEALER WINS", 44, Color::rgb8(255, 86, 80), 3);
    // A child of the notice, so it appears and disappears together with it.
    GameObject note = uiObject(e, "DealerNote", game.WinDealerText, {0, 62, 600, 32});
    note.add<UiImage>().color = Color::black().withAlpha(0.6f);
    uiText(note, "The stake goes to the house", 21, kIvory);

    // The joker button with its count.
    game.JokerButton = uiObject(e, "JokerButton", canvas, {20, 895, 170, 60});
    game.JokerButton.add<UiImage>().sprite = tableButton(assets, "JOKER", "", Color::rgb8(120, 50, 170), 170, 60).up;
    auto& press = game.JokerButton.add<UiButton>();
    // The operation is looked up on the object that carries CardGame, which is the table.
    // "OnButton" has to match the name registered in CardGame::declareOperations.
    press.target = table;
    press.operation = "OnButton";
    press.argument = std::string("joker");
    game.JokerBr = uiObject(e, "JokerBr", game.JokerButton, {138, -12, 40, 40});
    auto& badge = game.JokerBr.add<UiImage>();
    badge.color = kGold;
    // Half of the 40-pixel side, which makes the badge a circle. It overhangs the button by 8
    // pixels on the right and 12 at the top.
    badge.cornerRadius = 20;
    uiText(game.JokerBr, "0", 24, Color::rgb8(60, 20, 80));

    // The notice after the fifth joker of a visit.
    game.MessageJokerPanel = uiObject(e, "MessageJokerPanel", canvas, {40, 436, 520, 190});
    game.MessageJokerPanel.add<UiImage>().sprite =
        tablePlate(assets, "joker notice", 520, 190, Color::rgb8(52, 16, 80));
    uiText(uiObject(e, "JokerNoticeTitle", game.MessageJokerPanel, {0, 22, 520, 44}), "NO MORE JOKERS", 32, kGold, 2);
    uiText(uiObject(e, "JokerNoticeText", game.MessageJokerPanel, {36, 74, 448, 96}),
           "Five jokers a double-up: the joker button is back on your next visit.", 22, kIvory);
    // CardGame::Joker shows it, and the Wait routine hides it again.
    game.MessageJokerPanel.setActive(false);
}

}  // namespace

CardGame& buildDoubleUpScene(Engine& e) {
    Assets& assets = e.assets();

    // CardGame looks the camera up by this name to slide it along a long row.
    GameObject cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -kCameraDistance});
    auto& camera = cam.add<Camera>();
    // In perspective the field of view fixes the scale: 2 * atan(5.12 / 10) is about 54.2 degrees.
    // CardGame::followRow reverses this sum to find the visible half width.
    camera.orthographic = false;
    // The table plane's height fills the screen: 10.24 units at ten units away.
    camera.fieldOfView = 2 * std::atan(5.12f / kCameraDistance) / kDegToRad;
    camera.aspect = kCameraAspect;
    camera.nearClip = 0.3f;
    camera.farClip = 100;
    camera.background = Color::rgb8(6, 40, 24);

    // The table moves with the camera (the view follows a long row), the cards stay where they land.
    GameObject table = e.create("Table", cam);
    // Cancels the camera's -10, so the table lies at world z = 0, the depth followRow assumes.
    table.setLocalPosition({0, 0, kCameraDistance});
    // The table's own source holds the dealing sound: HitDealer plays it and a loss stops it.
    table.add<AudioSource>().clip = dealClip(assets);
    addSceneMusic(e, Sound::TableMusic, 0.4f);
    CardGame& game = table.add<CardGame>();
    tableSprite(e, "Felt", table, {}, tableFelt(assets, kRailTop), -20);

    // The deck, its atlas and its card stock.
    GameObject deckObject = e.create("Deck");
    // The deck object has no parent. Cards created under it therefore hold their place while the
    // camera and the table move.
    auto& atlas = deckObject.add<CardAtlas>();
    auto& stock = deckObject.add<CardStock>();
    // Sizes in card units, set before the atlas and the cards are made from them. At the scale of
    // 0.68 a card is 1.7 x 2.38 units, or 170 x 238 reference pixels.
    stock.Size = {2.5f, 3.5f};
    stock.Border = {0.25f, 0.25f};
    stock.CornerSize = 0.25f;
    stock.Smooth = 4;
    buildStandardCardAtlas(assets, atlas, stock);
    auto& deck = deckObject.add<DeckStandard>();
    deck.Atlas = &atlas;
    deck.Stock = &stock;
    game.Deck = &deck;

    // What the controller finds by name at its start.
    const float screenPpu = kPixelsPerUnit * kCardScale;
    GameObject okvir =
        tableSprite(e, "DefOkvir", table, {}, cardFrame(assets, stock.Size, stock.Border.x, screenPpu), 0);
    // A hidden template: HitDealer copies its sprite and sorting order to the frame of each dealt
    // card, and the pile below borrows the sprite too.
    okvir.setActive(false);
    GameObject deckPlane = e.create("Deck-Plane", table);
    // Dealt cards start from this object's position and copy its scale.
    deckPlane.setLocalPosition(at(112, 574));
    deckPlane.setLocalScale({kCardScale, kCardScale, 1});
    game.cardShadow = cardShadow(assets, stock.Size, stock.Border.x, screenPpu);
    // Slightly behind the pile. showPile tests for this exact name to hide the shadow along with
    // the last layer.
    tableSprite(e, "PileShadow", deckPlane, {0, 0, 0.005f}, game.cardShadow, 0);
    buildPile(e, deckPlane, atlas, stock, okvir.get<SpriteRenderer>()->sprite);

    GameObject playerWins = e.create("MessagePlayerWins", table);
    playerWins.setLocalPosition(at(300, 418));
    {
        auto& t = playerWins.add<TextMesh>();
        // CardGame reads this text once at its start and puts the amount after it, so the trailing
        // space separates the two.
        t.text = "YOU WIN ";  // the prefix of the win line
        t.characterSize = 0.5f;
        t.color = kGold;
        t.outline = 3;
        t.sortingOrder = 30;
        playerWins.add<AudioSource>().clip = doubleWinClip(assets);
        auto& pulse = playerWins.add<Animation>();
        // won() starts the clip by this name: the line swells to 1.25 at 0.12 seconds and is back
        // to its size at 0.45.
        AnimationClip win{"Win", 0.45f, false, {}, {}};
        win.tracks.push_back({AnimProperty::Scale, {{0, {1, 1, 1}}, {0.12f, {1.25f, 1.25f, 1}}, {0.45f, {1, 1, 1}}}});
        pulse.clips.push_back(win);
    }
    // Carries just the sound of a loss; the visible notice is WinDealerText on the canvas.
    e.create("MessageDealerWins", table).add<AudioSource>().clip = dealerWinsClip(assets);
    {
        GameObject tie = e.create("MessageTie", table);
        tie.setLocalPosition(at(300, 418));
        auto& t = tie.add<TextMesh>();
        t.text = "PUSH";
        t.characterSize = 0.5f;
        t.color = kIvory;
    }
    {
        GameObject chime = e.create("WinSound", table);
        auto& a = chime.add<AudioSource>();
        a.clip = soundClip(assets, Sound::InstantCredit);
        // A plain pointer, so the chime has to live as long as the game does.
        game.winSound = &a;
    }

    // The buttons on the rail.
    const Color ruby = Color::rgb8(196, 28, 44), ebony = Color::rgb8(44, 44, 54);
    const std::string times = "\xC3\x97";
    tableButtonObject(e, "RedButton", table, {20, 705, 270, 80}, tableButton(assets, "RED", times + "2", ruby, 270, 80),
                      "red");
    tableButtonObject(e, "BlackButton", table, {310, 705, 270, 80},
                      tableButton(assets, "BLACK", times + "2", ebony, 270, 80), "black");
    // The symbol picks the drawing, and the message picks the handler in CardGame::OnButton.
    const struct {
        const char* name;
        const char* symbol;
        const char* message;
    } suits[] = {{"PikButton", "Spade", "pik"},
                 {"HercButton", "Heart", "herc"},
                 {"KaroButton", "Diamond", "karon"},
                 {"TrefButton", "Club", "tref"}};
    // A step of 145 is the width of 125 plus a gap of 20: the buttons start at 20, 165, 310 and
    // 455, and the last ends at 580, 20 short of the screen's edge.
    for (int i = 0; i < 4; ++i)
        tableButtonObject(e, suits[i].name, table, {20.0f + 145 * i, 800, 125, 80},
                          suitButton(assets, suits[i].symbol, 125, 80), suits[i].message);
    tableButtonObject(e, "CollectButton", table, {210, 895, 370, 60},
                      tableButton(assets, "COLLECT", "", Color::rgb8(24, 140, 80), 370, 60), "collect");

    buildUi(e, game, table);
    return game;
}

void registerDoubleUpScene(Engine& engine) {
    engine.registerScene(kDoubleUpSceneName, [](Engine& e) { buildDoubleUpScene(e); });
}

}  // namespace velmor
