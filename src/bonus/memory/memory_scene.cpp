/*
 * Builds the memory game's scene in code and registers it with the engine. registerMemoryScene
 * loads the deck once and gives the scene builder its own copy; buildMemoryScene then works out
 * the board's extent from the number of cards and uses it for both the field lines and the main
 * camera. The cards are not created here: the Shuffle component receives the template's name, the
 * faces and the values. A deck that fails to load still gives a scene, with no pictures and a
 * notice on top.
 */
#include "bonus/memory/memory_scene.h"

#include <algorithm>

#include "art/sounds.h"
#include "art/sprites.h"
#include "bonus/memory/art/memory_art.h"
#include "bonus/memory/card_cursor.h"
#include "bonus/memory/card_mesh.h"
#include "bonus/memory/card_template.h"
#include "bonus/memory/click_controller.h"
#include "bonus/memory/load_level_button.h"
#include "bonus/memory/logic.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/memory_rules.h"
#include "bonus/memory/memory_score_info.h"
#include "bonus/memory/shuffle.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace velmor::Memory {

namespace {

// The backdrop camera draws the felt alone, on a layer of its own.
constexpr int kBackdropLayer = 9;
// A slight tilt shows the cards' thickness and their turn in depth.
constexpr float kTilt = 14;
// frameBoard works out the camera's distance to suit this angle, so changing it alters the
// strength of the perspective more than the size of the board on screen.
constexpr float kFieldOfView = 34;
// Where the board lies on the 600 x 1024 screen, between the title and the
// prize list; the lowest 64 pixels are the banner ad's.
constexpr float kBoardTop = 146, kBoardBottom = 782, kBoardHalfWidth = 250;
// The prize list is 156 high and ends at 948, and the end banner ends at 952, both above the ad's
// strip that starts at 960.
constexpr float kFooterTop = 792;

// Screen-space UI in reference pixels, relative to the parent.
struct Ui {
    Engine& e;

    GameObject rect(const std::string& name, GameObject parent, Rect r) {
        GameObject o = e.create(name, parent);
        o.add<UiRect>(r);
        return o;
    }
    GameObject image(const std::string& name, GameObject parent, Rect r, SpriteId sprite) {
        GameObject o = rect(name, parent, r);
        o.add<UiImage>().sprite = sprite;
        return o;
    }
    GameObject text(const std::string& name, GameObject parent, Rect r, std::string s, float size, Color color,
                    float outline = 0) {
        GameObject o = rect(name, parent, r);
        auto& t = o.add<UiText>();
        t.text = std::move(s);
        t.fontSize = size;
        t.color = color;
        t.outline = outline;
        return o;
    }
    // A button that sends `operation` to its own behaviours.
    GameObject button(const std::string& name, GameObject parent, Rect r, const ButtonLooks& looks,
                      const std::string& operation) {
        GameObject o = image(name, parent, r, looks.up);
        auto& b = o.add<UiButton>();
        b.target = o;
        // Has to be the name of an operation declared by a behaviour the caller adds to the
        // button, as buildHeader does with SoundButton and "ToggleSound".
        b.operation = operation;
        return o;
    }
};

// The sound toggle at the top right, and M on the keyboard.
class SoundButton : public Behavior {
public:
    void onFrame() override {
        if (engine().input().keyDown(Key::M)) ToggleSound();
        // Written anew each frame from the audio system's own state, so the label stays right
        // whether the button, the key or other code changed it.
        if (auto* t = object().get<UiText>()) t->text = engine().audio().paused() ? "SOUND\nOFF" : "SOUND\nON";
    }
    void ToggleSound() {
        AudioSystem& audio = engine().audio();
        audio.setPaused(!audio.paused());
        log::info("sound ", audio.paused() ? "off" : "on");
    }

protected:
    void declareOperations(Operations& ops) override {
        ops.add("ToggleSound", [this] { ToggleSound(); });
    }
};

struct BoardExtent {
    float xMin, xMax, zMin, zMax;
};

// Finds the table area the cards cover, from the centres of the corner cards plus half a card on
// each side. With 18 cards there are six rows, whose centres run from z = -3.03 to 2.82.
BoardExtent extentOf(int cardCount) {
    // At least one full row is assumed, so an empty deck still gives an area with a real size for
    // the camera and the field.
    const int count = std::max(cardCount, kColumns);
    const Vec3 first = cardPosition(0, count), last = cardPosition(count - 1, count);
    const Vec3 right = cardPosition(kColumns - 1, count);
    return {first.x - kCardWidth / 2, right.x + kCardWidth / 2, first.z - kCardDepth / 2, last.z + kCardDepth / 2};
}

// Places the tilted camera so the board fills the space between the title
// and the prize list (or the screen's width, for a short board).
void frameBoard(GameObject cam, Camera& camera, const BoardExtent& b) {
    const Vec3 euler{90 - kTilt, 0, 0};
    cam.setLocalEulerAngles(euler);
    const Vec3 forward = Mat4::rotationEuler(euler).transformDirection({0, 0, 1});
    const float wantTop = kBoardTop / kReferenceHeight, wantBottom = kBoardBottom / kReferenceHeight;
    const float wantHalf = kBoardHalfWidth / kReferenceWidth;
    const float centreX = (b.xMin + b.xMax) / 2;
    float distance = 12, lookZ = (b.zMin + b.zMax) / 2;
    // Perspective ties size and place together, so neither can be set in one step. Each pass
    // places the camera, measures where the board lands and corrects the distance and the point
    // looked at. The camera's field of view and aspect must be set beforehand, as both enter the
    // projection.
    for (int i = 0; i < 40; ++i) {
        cam.setPosition(Vec3{centreX, 0, lookZ} - forward * distance);
        const Mat4 m = camera.projectionMatrix() * camera.viewMatrix();
        // Turns the projected y, 1 at the top and -1 at the bottom, into a fraction of the
        // screen's height measured downwards, the same measure as wantTop and wantBottom.
        auto down = [&](Vec3 p) { return (1 - m.transformPoint(p).y) / 2; };
        const float top = down({centreX, 0, b.zMax}), bottom = down({centreX, 0, b.zMin});
        // The nearest row is the widest.
        const float half = (m.transformPoint({b.xMax, 0, b.zMin}).x + 1) / 2 - 0.5f;
        // The tighter of height and width decides. The board may take 636 of 1024 pixels, about
        // 0.621 of the height; if it takes 0.8, the ratio is 1.29 and a distance of 12 grows to
        // about 15.5.
        distance *= std::max((bottom - top) / (wantBottom - wantTop), half / wantHalf);
        // A board that lies too low makes the difference positive, so the camera looks at a
        // smaller z and the board moves up. The last factor converts screen fractions to table
        // units, and the floor of 1e-3 prevents a division by zero.
        lookZ -= ((top + bottom) / 2 - (wantTop + wantBottom) / 2) * (b.zMax - b.zMin) / std::max(1e-3f, bottom - top);
    }
}

void buildBackdrop(Engine& e) {
    GameObject cam = e.create("Backdrop Camera");
    cam.setPosition({0, -50, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = kReferenceHeight / 200;
    camera.aspect = kBoardAspect;
    camera.depth = -1;
    camera.background = Color::rgb8(30, 14, 6);
    // Only the layer given to the felt below is drawn here, and buildCamera masks that same layer
    // out, so the felt shows once.
    camera.cullingMask = 1u << kBackdropLayer;
    GameObject felt = e.create("Table");
    felt.setPosition({0, -50, 0});
    felt.setLayer(kBackdropLayer);
    felt.add<SpriteRenderer>().sprite = tableFelt(e.assets());
}

// The playing field: two gold lines laid on the felt around the cards. (A
// filled bed costs the software renderer two milliseconds a frame.)
void buildField(Engine& e, const BoardExtent& b) {
    // Adds 0.18 of a unit around the cards on every side.
    const float w = b.xMax - b.xMin + 0.36f, d = b.zMax - b.zMin + 0.36f;
    GameObject field = e.create("Field");
    // Slightly below the cards' y of 0, so the lines do not share their plane.
    field.setPosition({(b.xMin + b.xMax) / 2, -0.002f, (b.zMin + b.zMax) / 2});
    const std::pair<float, Color> lines[] = {{0, palette::gold.withAlpha(0.8f)},
                                             {0.08f, palette::gold.withAlpha(0.35f)}};
    for (const auto& [inset, colour] : lines) {
        GameObject o = e.create("FieldLine", field);
        auto& line = o.add<LineRenderer>();
        line.useWorldSpace = false;
        // The corner radius shrinks with the inset, which keeps the two outlines parallel: the
        // inner one has a radius of 0.12 and a width of 0.016.
        line.points = fieldOutline(w - 2 * inset, d - 2 * inset, 0.2f - inset);
        line.setWidth(0.024f - inset * 0.1f, 0.024f - inset * 0.1f);
        line.startColor = line.endColor = colour;
        line.sortingOrder = -3;
    }
}

GameObject buildCamera(Engine& e, const MemoryDeck& deck, const BoardExtent& extent) {
    GameObject cam = e.create(kMainCameraName);
    cam.setTag("MainCamera");
    auto& camera = cam.add<Camera>();
    camera.orthographic = false;
    camera.fieldOfView = kFieldOfView;
    camera.nearClip = 0.3f;
    camera.farClip = 100;
    camera.aspect = kBoardAspect;
    // This camera must leave the picture uncleared, or it would wipe out the felt drawn by the
    // backdrop camera.
    camera.clearBackground = false;
    camera.cullingMask = ~(1u << kBackdropLayer);
    // Comes after the lens settings above because frameBoard reads the projection they define.
    frameBoard(cam, camera, extent);
    auto& music = cam.add<AudioSource>();
    music.clip = soundClip(e.assets(), Sound::MemoryMusic);
    music.loop = true;
    music.group = AudioGroup::Music;
    music.volume = 0.45f;
    music.playOnCreate = true;

    auto& dealer = cam.add<Shuffle>();
    dealer.memorycard = kCardTemplate;
    // The three lists are filled together, so one index means the same picture in all of them.
    for (const MemoryPicture& p : deck.pictures) {
        dealer.cards.push_back(cardFace(e.assets(), p));
        dealer.value.push_back(p.value);
        dealer.names.push_back(p.name);
    }
    // The rules must sit on this object: each card finds them by looking up kMainCameraName.
    cam.add<Logic>();
    cam.add<ClickController>();
    auto& cursor = cam.add<CardCursor>();
    GameObject marker = e.create("Cursor");
    // Lays the upright sprite flat on the table.
    marker.setLocalEulerAngles({90, 0, 0});
    auto& look = marker.add<SpriteRenderer>();
    look.sprite = cursorGlow(e.assets());
    look.sortingOrder = -1;
    marker.setActive(false);
    cursor.marker = marker;
    return cam;
}

void buildHeader(Engine& e, Ui& ui, GameObject root) {
    Assets& a = e.assets();
    ui.image("Header", root, {14, 12, 572, 124}, shadeBand(a, 572, 124));
    GameObject back = ui.button("Back", root, {28, 36, 116, 64},
                                buttonLooks(a, "memory-back", "BACK", palette::ruby, 232, 128), "Back");
    auto& leave = back.add<LoadLevelButton>();
    leave.LevelName = kReturnScene;
    leave.escapeKey = true;
    ui.text("Title", root, {150, 22, 300, 56}, "MEMORY", 46, palette::gold, 2);
    ui.text("Hint", root, {150, 80, 300, 36}, "Three alike win their prize", 19, palette::ivory);
    GameObject sound = ui.button("Sound", root, {468, 36, 104, 64},
                                 buttonLooks(a, "memory-sound", " ", palette::sapphire, 208, 128), "ToggleSound");
    // SoundButton looks for this text on its own object and fills it in, so the label is left
    // blank here and must not move to a child.
    auto& label = sound.add<UiText>();
    label.fontSize = 17;
    sound.add<SoundButton>();
}

void buildPrizes(Engine& e, Ui& ui, GameObject root, const MemoryDeck& deck) {
    GameObject band = ui.image("Prizes", root, {14, kFooterTop, 572, 156}, shadeBand(e.assets(), 572, 156));
    ui.text("PrizesCaption", band, {0, 6, 572, 28}, "THREE ALIKE PAY", 19, palette::gold);
    // Up to three rows: two of up to three chips for six pictures, three rows for seven to nine.
    const size_t n = deck.pictures.size();
    const size_t rows = n <= 3 ? 1 : (n <= 6 ? 2 : 3);
    // Rounds up, so the last row takes what is left: seven pictures give rows of 3, 3 and 1, and
    // five give 3 and 2.
    const size_t perRow = (n + rows - 1) / rows;
    const float gap = 12, rowGap = rows == 3 ? 4 : 8;
    const float chipH = rows == 3 ? 34 : 52;
    // Three chips could each be 174 wide, so the cap of 168 decides for every deck of 1 to 9
    // pictures. The inner max avoids dividing by zero when the deck is empty.
    const float chipW = std::min(168.0f, (548 - (perRow - 1) * gap) / std::max<size_t>(perRow, 1));
    for (size_t i = 0; i < n; ++i) {
        const size_t row = i / perRow, col = i % perRow;
        const size_t inRow = std::min(perRow, n - row * perRow);
        const float width = inRow * chipW + (inRow - 1) * gap;
        // Each row is centred by its own width: three chips take 528 and start at x = 22, a single
        // one starts at 202.
        const float x = (572 - width) / 2 + col * (chipW + gap);
        ui.image("Prize " + deck.pictures[i].name, band, {x, 38 + row * (chipH + rowGap), chipW, chipH},
                 prizeChip(e.assets(), deck.pictures[i], static_cast<int>(chipW), static_cast<int>(chipH)));
    }
}

void buildBanner(Engine& e, Ui& ui, GameObject root) {
    Assets& a = e.assets();
    // Lies over the whole prize list, four pixels beyond it on each side, and stays hidden until
    // it is switched on.
    GameObject banner = ui.image("EndBanner", root, {10, kFooterTop - 4, 580, 164}, bannerPlate(a, 580, 164));
    ui.text("EndTitle", banner, {0, 12, 580, 40}, "THREE OF A KIND!", 30, palette::gold, 2);
    GameObject won = ui.text("YouWin", banner, {0, 50, 580, 56}, "", 46, palette::ivory, 3);
    GameObject collect = ui.button("Collect", banner, {190, 104, 200, 50},
                                   buttonLooks(a, "memory-collect", "COLLECT", palette::emerald, 400, 104), "Back");
    collect.add<LoadLevelButton>().LevelName = kReturnScene;
    banner.setActive(false);

    // Placed beside the banner, not inside it, because a child of the inactive banner would be
    // inactive too.
    GameObject info = e.create("ScoreInfo", root);
    auto& score = info.add<MemoryScoreInfo>();
    score.youWinText = won;
    score.endtexton = banner;
    info.add<AudioSource>().clip = soundClip(a, Sound::BigWinFanfare);
}

void buildClosedNotice(Ui& ui, GameObject root) {
    GameObject notice =
        ui.image("Closed", root, {60, 380, 480, 220}, panelFrame(ui.e.assets(), "memory-closed", 480, 220));
    ui.text("ClosedTitle", notice, {0, 24, 480, 50}, "TABLE CLOSED", 34, palette::gold, 2);
    ui.text("ClosedText", notice, {30, 84, 420, 110},
            "The cards could not be dealt.\nPress BACK to return to the slot.", 21, palette::ivory);
}

}  // namespace

void buildMemoryScene(Engine& e, const MemoryDeck& deck, bool closed) {
    // Six pictures give 18 cards; the cap keeps the count within the 27 that the rules allow.
    const int cards = static_cast<int>(std::min(deck.pictures.size(), static_cast<size_t>(kMaxPictures))) * kCopies;
    const BoardExtent extent = extentOf(cards);
    buildBackdrop(e);
    buildField(e, extent);
    buildCamera(e, deck, extent);

    GameObject root = e.create("UI Root");
    root.add<UiCanvas>();
    root.add<UiRect>(Rect{0, 0, kReferenceWidth, kReferenceHeight});
    auto& deal = root.add<AudioSource>();
    deal.clip = dealSound(e.assets());
    // An empty table makes no dealing sound.
    deal.playOnCreate = cards > 0;
    Ui ui{e};
    buildHeader(e, ui, root);
    buildPrizes(e, ui, root, deck);
    buildBanner(e, ui, root);
    if (closed) buildClosedNotice(ui, root);
}

// Returns whether the deck was usable. The scene is registered either way, so that opening it with
// a faulty file shows the closed notice.
bool registerMemoryScene(Engine& engine, const std::string& deckPath) {
    MemoryDeckLoad load = loadMemoryDeck(deckPath);
    for (const std::string& fault : load.errors) log::error(fault);
    if (!load.ok()) log::error("memory game: the table stays closed until ", deckPath, " is mended");
    registerCardTemplate(engine);
    const bool ok = load.ok();
    MemoryDeck deck = ok ? *load.deck : MemoryDeck{};
    // The deck is captured by value because the builder runs after this function has returned.
    // Later edits to the file have no effect until the scene is registered again.
    engine.registerScene(kMemorySceneName, [deck, ok](Engine& e) { buildMemoryScene(e, deck, !ok); });
    return ok;
}

}  // namespace velmor::Memory
