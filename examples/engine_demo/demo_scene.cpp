/*
 * Builds two small scenes entirely in code and runs each through one director object. buildDemo
 * makes the camera, reel face, coin, effects and button, and hands the director its tiles, cells
 * and faces. From then on the director spins the coin, counts seconds, reshuffles the face and
 * loads the other scene, so the two alternate. Operations and some objects are reached by name, so
 * the strings used on both sides must match.
 */
#include "engine_demo/demo_scene.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>

#include "art/sounds.h"
#include "art/sprites.h"
#include "effects/light_control.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/light.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/scriptable.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

namespace {

struct Symbol {
    const char* name;
    const char* glyph;
    Color frame;
    bool emoji;
};

// Order matters: a face is an index into this table and into the director's tiles, which are built
// in the same order. "seven" must stay last, at index 5, because the pulse is made from the last
// tile and onFrame tests for 5.
const std::array<Symbol, 6> kSymbols = {{
    {"cherry", "\xF0\x9F\x8D\x92", palette::ruby, true},
    {"gem", "\xF0\x9F\x92\x8E", palette::sapphire, true},
    {"bell", "\xF0\x9F\x94\x94", palette::plum, true},
    {"lemon", "\xF0\x9F\x8D\x8B", palette::emerald, true},
    {"star", "\xE2\xAD\x90", palette::night, true},
    {"seven", "7", palette::ruby, false},
}};

// Fifteen cells, numbered row by row from the top: cell 7 is row 1, column 2, the middle one.
constexpr int kColumns = 5, kRows = 3;
constexpr float kCell = 1.1f;

// Spins a coin, counts seconds on a label, shuffles a small reel face on
// "Spin", and swaps between the two demo scenes every few seconds.
class DemoDirector : public Behavior, public Scriptable {
public:
    std::string nextScene;
    // Borrowed pointers to the cells' renderers. cells[i] shows the symbol faces[i], so both
    // vectors must keep the same length and order.
    std::vector<SpriteRenderer*> cells;
    std::vector<int> faces;
    std::vector<SpriteId> tiles;
    std::vector<SpriteId> pulse;
    GameObject spinButton;
    int seconds = 0;
    int spins = 0;

    void onStart() override {
        log::info("demo scene '", engine().activeScene(), "' started");
        startRoutine("Tick");
    }

    void onFrame() override {
        if (GameObject coin = engine().find("Coin")) {
            Vec3 r = coin.localEulerAngles();
            // Half a turn per second; scaling by the frame's time keeps that speed at any frame
            // rate.
            coin.setLocalEulerAngles({r.x, r.y + 180 * engine().deltaTime(), r.z});
        }
        // The middle cell breathes: a pulse made from its still.
        if (!pulse.empty() && cells.size() > 7) {
            // Twelve pictures a second over eight frames, so the pulse repeats every two thirds of
            // a second: at 1.0 s, 12 % 8 gives frame 4.
            size_t frame = static_cast<size_t>(engine().time() * 12) % pulse.size();
            // Set on every frame, so a cell that stops being a seven goes back to its still
            // without a separate step.
            cells[7]->sprite = faces[7] == 5 ? pulse[frame] : tiles[faces[7]];
        }
        if (engine().input().keyDown(Key::Space)) invoke("Spin");
        if (engine().input().keyDown(Key::Escape)) engine().requestQuit();
    }

    void onGui(Gui& gui) override {
        GuiStyle style;
        style.fontSize = std::max(10, gui.screenWidth() / 36);
        style.alignment = TextAnchor::MiddleCenter;
        style.textColor = palette::ivory;
        float w = static_cast<float>(gui.screenWidth()), h = static_cast<float>(gui.screenHeight());
        gui.box({w * 0.05f, h * 0.955f, w * 0.9f, h * 0.035f}, "Space: spin   F11: full screen   Esc: quit", style);
    }

    // Endless by design. The label is updated before the scene change, so second 5 is sent before
    // the next scene is asked for; that scene's own director counts from 1 again.
    Routine Tick() {
        for (int second = 1;; ++second) {
            co_await waitSeconds(1.0f);
            engine().sendMessage(object(), "ShowSeconds", second);
            if (second % 5 == 0) engine().loadScene(nextScene);
        }
    }

    void inspect(nlohmann::json& out) const override {
        nlohmann::json names = nlohmann::json::array();
        for (int f : faces) names.push_back(kSymbols[static_cast<size_t>(f)].name);
        out["demo"] = {{"seconds", seconds}, {"spins", spins}, {"faces", names}};
    }

    // Gives the point where a named control can be pressed, or nothing when the name is unknown or
    // the object is gone, inactive or not laid out.
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override {
        const Engine& e = engine();
        if (control == "Spin" && spinButton.alive() && spinButton.activeInHierarchy()) {
            for (const UiItem& item : layoutUi(e.world(), e.screenWidth(), e.screenHeight()))
                if (item.object == spinButton) {
                    Vec2 c = item.screenRect.center();
                    // Layout measures y from the top and screen points from the bottom: a centre
                    // at 904 on a screen 1024 high becomes 120.
                    return Vec2{c.x, e.screenHeight() - c.y};
                }
        }
        if (control == "Coin") {
            GameObject coin = e.find("Coin");
            if (Camera* cam = e.mainCamera(); coin && cam) return cam->worldToScreenPoint(coin.position()).xy();
        }
        return std::nullopt;
    }

protected:
    // These names are what startRoutine, sendMessage, invoke and the spin button ask for, so
    // renaming one means changing its callers too.
    void declareOperations(Operations& ops) override {
        ops.addRoutine("Tick", [this] { return Tick(); });
        ops.add("ShowSeconds", [this](int s) {
            seconds = s;
            if (GameObject label = engine().find("Label"))
                label.get<TextMesh>()->text =
                    engine().activeScene() + ": <color=#FFD040>" + std::to_string(s) + "</color> s";
            log::info("demo: ", s, " s in '", engine().activeScene(), "'");
        });
        ops.add("Spin", [this] {
            ++spins;
            for (size_t i = 0; i < cells.size(); ++i) {
                // The result indexes the six tiles, so the range has to leave out its upper bound.
                faces[i] = engine().random().range(0, static_cast<int>(kSymbols.size()));
                cells[i]->sprite = tiles[static_cast<size_t>(faces[i])];
            }
            if (auto* audio = object().get<AudioSource>())
                audio->playOneShot(soundClip(engine().assets(), Sound::WinChime), 0.8f);
            if (GameObject shower = engine().find("Coin Shower")) shower.get<ParticleEmitter>()->play();
        });
    }
};

void buildDemo(Engine& e, const char* next, Color background, Color coinColor, float glowRainbow) {
    Assets& art = e.assets();
    GameObject cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    // Half the view's height: 10.24 units high and, at 600:1024, 6 units wide, which the payline
    // spans from -3 to 3.
    camera.orthographicSize = 5.12f;
    camera.aspect = 600.0f / 1024.0f;
    camera.background = background;

    GameObject backdrop = e.create("Classic Background");
    auto& bg = backdrop.add<SpriteRenderer>();
    // The colour parameter named background hides the function of that name, so the call needs its
    // namespace.
    bg.sprite =
        velmor::background(art, next, lerp(background, Color::white(), 0.15f), background * Color(0.4f, 0.4f, 0.4f));
    bg.sortingOrder = -10;

    auto& director = e.create("Director").add<DemoDirector>();
    director.nextScene = next;
    for (const Symbol& s : kSymbols) director.tiles.push_back(symbolTile(art, s.name, s.glyph, s.frame, s.emoji, 128));
    // Needs the loop above to have run: the last tile is the seven.
    director.pulse = animationFrames(art, director.tiles.back(), ArtEffect::Pulse, 8);

    // The reel window: a framed panel and a clipped face of symbols.
    GameObject frame = e.create("Reel Frame");
    frame.setPosition({0, 2.1f, 0});
    auto& frameSprite = frame.add<SpriteRenderer>();
    frameSprite.sprite = panelFrame(art, "demo reels", 590, 370);
    frameSprite.sortingOrder = -1;
    GameObject window = e.create("Reels");
    window.setPosition({0, 2.1f, 0});
    // The cells cover 5.5 by 3.3 units (5 and 3 times 1.1), which leaves a margin of 0.1 on each
    // side.
    window.add<ClipArea>().size = {5.7f, 3.5f};
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            GameObject cell = e.create("Slot " + std::to_string(r * kColumns + c), window);
            // Centres the grid on the window: column 0 lies at -2.2, row 0 at 1.1, and cell 7 at
            // the origin.
            cell.setLocalPosition({(c - 2) * kCell, (1 - r) * kCell, 0});
            cell.setLocalScale({0.78f, 0.78f, 1});
            auto& sr = cell.add<SpriteRenderer>();
            // A fixed starting pattern: the middle cell gets (5 + 4) % 6 = 3, the lemon, so
            // nothing pulses until a spin lands a seven there.
            int face = (r * kColumns + c * 2) % static_cast<int>(kSymbols.size());
            sr.sprite = director.tiles[static_cast<size_t>(face)];
            director.cells.push_back(&sr);
            director.faces.push_back(face);
        }
    auto& line = e.create("Payline").add<LineRenderer>();
    // Bends through cell centres: y 2.1 is the middle row, 3.2 the top and 1.0 the bottom. The z
    // of -0.5 puts it nearer the camera than the cells.
    line.points = {{-3, 2.1f, -0.5f},   {-2.2f, 2.1f, -0.5f}, {-1.1f, 3.2f, -0.5f}, {0, 2.1f, -0.5f},
                   {1.1f, 1.0f, -0.5f}, {2.2f, 2.1f, -0.5f},  {3, 2.1f, -0.5f}};
    line.setWidth(0.07f, 0.07f);
    line.startColor = palette::gold;
    line.endColor = palette::ruby;

    SpriteDesc coinArt{"demo coin", 160, 160, 100};
    coinArt.layers.push_back({ArtShape::Ellipse, {0, 0, 1, 1}, coinColor, coinColor * Color(0.7f, 0.7f, 0.7f), true});
    // back() means the ellipse only until the next layer is pushed, so its outline is set first.
    coinArt.layers.back().outline = 5;
    coinArt.layers.back().outlineColor = coinColor * Color(0.55f, 0.55f, 0.55f);
    coinArt.layers.push_back({ArtShape::Glyph, {0.2f, 0.15f, 0.6f, 0.7f}, Color::white()});
    coinArt.layers.back().text = "V";
    GameObject glow = e.create("Coin Light");
    glow.setPosition({0, -1.3f, 0});
    auto& light = glow.add<Light>();
    light.color = coinColor;
    light.range = 1.3f;
    light.intensity = 0.8f;
    // Sliders at the top left try the coin's glow in other strengths and colours.
    auto& tester = glow.add<LightControl>();
    // Starts from the light's own strength, so the two agree at first.
    tester.light_intensity = light.intensity;
    tester.light_color = glowRainbow;
    GameObject coin = e.create("Coin");
    coin.setPosition({0, -1.3f, 0});
    coin.add<SpriteRenderer>().sprite = art.addSprite(coinArt);

    GameObject label = e.create("Label");
    label.setPosition({0, -2.6f, 0});
    auto& text = label.add<TextMesh>();
    text.text = "Velmor Slots";
    text.characterSize = 0.42f;
    text.outline = 2;

    for (bool open : {false, true}) {
        GameObject c = e.create(open ? "Chest Open" : "Chest Closed");
        c.setPosition({open ? 1.9f : -1.9f, -1.3f, 0});
        c.add<SpriteRenderer>().sprite = chest(art, open);
    }

    SpriteDesc sparkle{"demo sparkle", 32, 32, 100};
    sparkle.layers.push_back({ArtShape::Star, {0, 0, 1, 1}, palette::gold, palette::deepGold, true});
    GameObject shower = e.create("Coin Shower");
    shower.setPosition({0, 4.6f, 0});
    auto& p = shower.add<ParticleEmitter>();
    p.sprite = art.addSprite(sparkle);
    p.burst = 40;
    p.rate = 30;
    p.duration = 1.2f;
    p.angle = -90;
    p.spread = 50;
    p.area = {5, 0};
    p.startSize = 0.28f;
    p.endSize = 0.12f;
    // The same gold at zero alpha, so sparkles fade out instead of vanishing.
    p.endColor = palette::gold.withAlpha(0);
    p.playOnStart = true;

    // Must sit on the director's object, because Spin looks for its audio source there.
    auto& audio = director.object().add<AudioSource>();
    audio.clip = soundClip(art, Sound::BackgroundSpin);
    audio.loop = true;
    audio.group = AudioGroup::Music;
    audio.volume = 0.25f;
    audio.play();

    GameObject canvas = e.create("Canvas");
    canvas.add<UiCanvas>();
    GameObject title = e.create("Title", canvas);
    title.add<UiRect>(Rect{0, 36, 600, 80});
    auto& titleText = title.add<UiText>();
    titleText.text = "VELMOR <color=#FFD040>SLOTS</color>";
    titleText.fontSize = 54;
    titleText.outline = 3;
    ButtonLooks looks = buttonLooks(art, "demo spin", "SPIN", palette::emerald, 220, 88);
    GameObject spin = e.create("Spin Button", canvas);
    // Centred in a layout 600 wide: (600 - 220) / 2 = 190.
    spin.add<UiRect>(Rect{190, 860, 220, 88});
    spin.add<UiImage>().sprite = looks.up;
    auto& button = spin.add<UiButton>();
    button.target = director.object();
    button.operation = "Spin";
    // Kept so that controlScreenPoint can find the button in the layout.
    director.spinButton = spin;
}

}  // namespace

// Each scene passes the other's name as next, so both must be registered under exactly these
// names.
void registerDemoScenes(Engine& engine) {
    engine.registerScene(
        "DemoA", [](Engine& e) { buildDemo(e, "DemoB", Color(0.05f, 0.1f, 0.25f), Color::rgb8(255, 196, 0), 0.8f); });
    engine.registerScene(
        "DemoB", [](Engine& e) { buildDemo(e, "DemoA", Color(0.25f, 0.05f, 0.1f), Color::rgb8(120, 220, 255), 2.9f); });
}

}  // namespace velmor
