/*
 * Builds the whole bonus wheel scene in code: camera, wheel and pointer in world space, then the
 * counter, skin chooser, result panel, buttons and timer on a canvas. The builders create objects
 * and hand references to `SpinWheel`, `ChunkSlice`, `UIManager` and `DropDown`, which find their
 * parts through those fields. The wheel must be built before the screen, because the screen step
 * fills in the rest of the wheel's fields and aims the collect button at it. Registration stores
 * the setup path and a builder, and the setup is read when that builder runs.
 */
#include "bonus/wheel/wheel_scene.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "art/layers.h"
#include "art/scene_music.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "bonus/wheel/chunk_slice.h"
#include "bonus/wheel/drop_down.h"
#include "bonus/wheel/point_collider.h"
#include "bonus/wheel/spin_turn_timer.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_art.h"
#include "bonus/wheel/wheel_layout.h"
#include "bonus/wheel/wheel_rules.h"
#include "platform/animation.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/particles.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace velmor::Quillon {

namespace {

constexpr float kDegToRad = 3.14159265358979323846f / 180;
constexpr Color kGold = Color::rgb8(255, 214, 90);
constexpr Color kQuiet = Color::rgb8(200, 184, 235);
constexpr Color kPlate = Color::rgb8(28, 14, 60, 230);

// Draw order of the world pieces, back to front.
enum Order : int { kBackdrop = -20, kHalo = -15, kSlice = 0, kIcon = 2, kValue = 3, kPeg = 4, kRim = 6, kHub = 7,
                   // The gem is drawn at `kPointer + 1`, so 9 is taken as well.
                   kPointer = 8, kShower = 20 };

// `local` is relative to `parent`; callers that pass an empty parent give world coordinates.
GameObject sprite(Engine& e, const std::string& name, GameObject parent, Vec3 local, SpriteId look, int order) {
    GameObject o = e.create(name, parent);
    o.setLocalPosition(local);
    auto& r = o.add<SpriteRenderer>();
    r.sprite = look;
    r.sortingOrder = order;
    return o;
}

// A screen-space piece: a rect, and what it shows.
GameObject node(Engine& e, const std::string& name, GameObject parent, Rect r) {
    GameObject o = e.create(name, parent);
    o.add<UiRect>(r);
    return o;
}

GameObject plate(Engine& e, const std::string& name, GameObject parent, Rect r, Color color, float corner) {
    GameObject o = node(e, name, parent, r);
    auto& image = o.add<UiImage>();
    image.color = color;
    image.cornerRadius = corner;
    return o;
}

GameObject picture(Engine& e, const std::string& name, GameObject parent, Rect r, SpriteId look) {
    GameObject o = node(e, name, parent, r);
    o.add<UiImage>().sprite = look;
    return o;
}

// The outline of 2 is a default that a caller can change afterwards through the returned object,
// as the title does.
GameObject words(Engine& e, const std::string& name, GameObject parent, Rect r, const std::string& text, float size,
                 Color color, TextAlign align = TextAlign::Center) {
    GameObject o = node(e, name, parent, r);
    auto& t = o.add<UiText>();
    t.text = text;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    t.outline = 2;
    return o;
}

// The art is made at twice the rect's size, so a 260 x 84 button gets a 520 x 168 image. The
// button has no target yet; that is set separately, as `bindButton` does for the collect button.
GameObject pill(Engine& e, const std::string& name, GameObject parent, Rect r, const std::string& caption, Color base) {
    const ButtonLooks looks = buttonLooks(e.assets(), "wheel " + name, caption, base, static_cast<int>(r.width * 2),
                                          static_cast<int>(r.height * 2));
    GameObject o = picture(e, name, parent, r, looks.up);
    o.add<UiButton>();
    return o;
}

// The object must already have a `UiButton`, since the pointer is used without a check. The
// operation is passed as a string, so renaming a handler means changing the string here too.
void bindButton(GameObject button, GameObject target, const std::string& operation, Value argument = {}) {
    auto* b = button.get<UiButton>();
    b->target = target;
    b->operation = operation;
    b->argument = std::move(argument);
}

// Fades out over a second and a half after each change of the counter.
void addFade(GameObject o) {
    auto& a = o.add<Animation>();
    AnimationClip clip;
    clip.name = "Show";
    clip.length = 1.6f;
    // Alpha stays at 1 for the first second and then drops to 0 by 1.6 s, the clip's length, so
    // the text can be read before it goes.
    clip.tracks.push_back({AnimProperty::Alpha, {{0, {1, 0, 0}}, {1.0f, {1, 0, 0}}, {1.6f, {0, 0, 0}}}});
    a.clips.push_back(std::move(clip));
}

// Starts from 0, so a setup without coin rewards gives 0 and negative quantities are ignored.
int32_t biggestCoinReward(const SpinWheelSetup& s) {
    int32_t most = 0;
    for (const RewardItem& r : s.rewarItem)
        if (r.rewardType == RewardType::Coin) most = std::max(most, r.rewardQuantity);
    return most;
}

// ---- the world: camera, backdrop, the wheel ------------------------------------------------

SpinWheel& buildWheel(Engine& e, const SpinWheelSetup& setup, const WheelSkins& skins) {
    Assets& assets = e.assets();
    GameObject cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, -10});
    auto& camera = cam.add<Camera>();
    camera.orthographic = true;
    // Half the visible height: 1024 / 2 / 100 = 5.12 units, which makes one unit 100 reference
    // pixels, as `worldAt` assumes.
    camera.orthographicSize = kCameraSize;
    camera.aspect = kReferenceWidth / kReferenceHeight;
    camera.background = Color::rgb8(12, 6, 36);
    sprite(e, "Backdrop", {}, {0, 0, 8}, wheelBackdrop(assets), kBackdrop);
    const Vec3 centre = worldAt(kWheelCentre);
    sprite(e, "Halo", {}, {centre.x, centre.y, 6}, wheelHalo(assets), kHalo);

    // Slices, icons, values and pegs hang below this object and turn with it. The rim, hub and
    // pointer are created without a parent, so turning the wheel leaves them still.
    GameObject wheelObject = e.create("Wheel");
    wheelObject.setPosition(centre);
    auto& wheel = wheelObject.add<SpinWheel>();
    // Clamped while still an int: a negative theme cast to `size_t` first would become a huge
    // index into the skin arrays.
    const auto t = static_cast<size_t>(std::clamp(static_cast<int>(setup.theme), 0, kThemeCount - 1));
    // The lit looks are the scene's own: those of the skin the wheel starts in.
    wheel.chunkSp = {skins.chunk[t], skins.chunkLit[t]};
    wheel.pointSp = {skins.dot[t], skins.dotLit[t]};
    wheel.pointHitSound = pegTick(assets);
    wheel.winClip = soundClip(assets, Sound::BigWinFanfare);
    wheel.spinClip = soundClip(assets, Sound::BonusStart);
    // Eases the turn out: at half the time, 1 - 0.5 cubed = 0.875 of the turn is done.
    wheel.animationCurve = spinCurve;

    wheel.chunksParent = e.create("Chunks", wheelObject);
    const float step = 360.0f / kSliceCount;
    // Every chunk is laid out pointing straight up from the wheel's centre and is not rotated
    // here. The geometry in the rules expects slice i to be turned by -i steps.
    for (int i = 0; i < kSliceCount; ++i) {
        GameObject chunk = e.create("Chunk " + std::to_string(i), wheel.chunksParent);
        auto& slice = chunk.add<ChunkSlice>();
        // The sprite is placed by its middle, halfway between inset and outer radius: (2.62 +
        // 0.45) / 2 = 1.535.
        slice.spRend = sprite(e, "Background", chunk, {0, (kSliceRadius + kSliceInset) / 2, 0}, skins.chunk[t], kSlice)
                           .get<SpriteRenderer>();
        // Icon and value start empty; the slice gets their renderers so that they can be filled in
        // later.
        slice.iconSpRend = sprite(e, "Icon", chunk, {0, kIconRadius, -0.1f}, {}, kIcon).get<SpriteRenderer>();
        GameObject value = e.create("Value", chunk);
        value.setLocalPosition({0, kValueRadius, -0.1f});
        auto& text = value.add<TextMesh>();
        text.color = Color::rgb8(255, 252, 236);
        text.outline = 3;
        text.sortingOrder = kValue;
        slice.valueText = &text;
        for (int p = 0; p < kPegsPerSlice; ++p) {
            // Angles run counter-clockwise from straight up, so x is minus the sine and y the
            // cosine. With a step of 45 degrees the pegs sit at 22.5, 7.5 and -7.5; the edge at
            // -22.5 is left to peg 0 of the next slice, so no peg is doubled.
            const float a = pegOffset(p, step) * kDegToRad;
            GameObject peg = sprite(e, "Point " + std::to_string(p), chunk,
                                    {-std::sin(a) * kPegRadius, std::cos(a) * kPegRadius, -0.2f}, skins.dot[t], kPeg);
            // Added in peg order, so the list index is the peg number that `pegHitAngle` takes.
            slice.pointCollider.push_back(&peg.add<PointCollider>());
        }
    }
    wheel.circleBorderSpRend =
        sprite(e, "Rim", {}, {centre.x, centre.y, -0.3f}, skins.border[t], kRim).get<SpriteRenderer>();
    sprite(e, "Hub", {}, {centre.x, centre.y, -0.4f}, wheelHub(assets), kHub);

    // The pointer hangs over the rim at the top, its tip among the pegs.
    const Vec3 pointerAt{centre.x, centre.y + kPegRadius + 0.43f, -0.5f};
    GameObject pointer = sprite(e, "Pointer", {}, pointerAt, skins.arrow[t], kPointer);
    wheel.arrowBgSpRend = pointer.get<SpriteRenderer>();
    // A child of the pointer, so it moves along with it.
    sprite(e, "Gem", pointer, {0, 0.16f, -0.05f}, pointerGem(assets), kPointer + 1);

    wheel.coinShower = e.create("CoinShower");
    wheel.coinShower.setPosition({pointerAt.x, pointerAt.y - 0.6f, -1});
    auto& shower = wheel.coinShower.add<ParticleEmitter>();
    shower.sprite = wheelCoin(assets);
    // Nothing flows while the scene is built, and a rate of 0 leaves the burst of 36 as the source
    // of coins once the shower is started.
    shower.emitting = false;
    shower.rate = 0;
    shower.burst = 36;
    shower.duration = 0.1f;
    shower.angle = 90;
    shower.spread = 70;
    shower.speedMin = 2.5f;
    shower.speedMax = 5.5f;
    shower.gravity = {0, -7, 0};
    // A coin thrown straight up at 5.5 under a gravity of 7 is back at its starting height after
    // about 1.57 s, just within this lifetime.
    shower.lifetime = 1.6f;
    shower.startSize = 0.22f;
    shower.endSize = 0.16f;
    shower.sortingOrder = kShower;
    return wheel;
}

// ---- the screen: counter, chooser, result, buttons, timer -----------------------------------

void buildScreen(Engine& e, SpinWheel& wheel, const SpinWheelSetup& setup) {
    Assets& assets = e.assets();
    // The root rect covers the reference screen; the rects of nested pieces are measured from
    // their parent's corner.
    GameObject canvas = node(e, "WheelUI", {}, {0, 0, kReferenceWidth, kReferenceHeight});
    canvas.add<UiCanvas>().sortingOrder = 5;
    GameObject managerObject = e.create("UIManager", canvas);
    auto& ui = managerObject.add<UIManager>();

    // The wheel's own counter, apart from the player's balance.
    GameObject counter = plate(e, "CoinCounter", canvas, {16, 16, 236, 72}, kPlate, 18);
    picture(e, "CoinIcon", counter, {12, 12, 48, 48}, coinIcon(assets));
    words(e, "Caption", counter, {68, 6, 160, 22}, "WHEEL COINS", 15, kQuiet, TextAlign::Left);
    ui.coinsText = words(e, "Coins", counter, {68, 26, 160, 40}, "", 32, kGold, TextAlign::Left);
    ui._animCost = node(e, "CoinChange", canvas, {24, 92, 228, 34});
    // Both fields name the same object, so the text and the fade that acts on it stay together.
    ui.animTextCost = ui._animCost;
    auto& change = ui._animCost.add<UiText>();
    change.fontSize = 26;
    change.alignment = TextAlign::Left;
    change.outline = 2;
    addFade(ui._animCost);
    ui._animCost.setActive(false);

    words(e, "Title", canvas, {0, 90, 600, 46}, "BONUS WHEEL", 38, kGold).get<UiText>()->outline = 3;

    ui.muteButton = plate(e, "Mute", canvas, {388, 24, 56, 56}, kPlate, 16);
    ui.muteButton.add<UiText>().fontSize = 30;
    ui.muteButton.add<UiButton>();
    bindButton(ui.muteButton, managerObject, "Mute");

    // The skin chooser.
    GameObject chooser = plate(e, "ThemeDropDown", canvas, {452, 24, 132, 56}, Color::rgb8(90, 50, 150), 16);
    chooser.add<UiButton>();
    auto& drop = chooser.add<DropDown>();
    // The chooser is its own target: one object holds the button, the `DropDown` and the caption
    // text.
    bindButton(chooser, chooser, "Toggle");
    drop.caption = chooser;
    auto& captionText = chooser.add<UiText>();
    captionText.fontSize = 22;
    captionText.outline = 1.5f;
    // Rows are 46 high with a gap of 6. For five skins the list is 8 + 260 = 268 high, and the
    // last row runs from 214 to 260.
    drop.list = plate(e, "Themes", chooser, {0, 62, 132, 8 + 52.0f * kThemeCount}, Color::rgb8(20, 10, 46, 240), 14);
    for (int i = 0; i < kThemeCount; ++i) {
        drop.options.push_back(themeTitle(i));
        GameObject option = plate(e, std::string(enumName(static_cast<WheelTheme>(i))), drop.list,
                                  {6, 6 + 52.0f * i, 120, 46}, drop.optionColor, 12);
        option.add<UiButton>();
        // The argument is the row's index, which is also the theme's number and its place in
        // `options`; the three must keep the same order.
        bindButton(option, chooser, "Choose", i);
        auto& t = option.add<UiText>();
        t.text = themeTitle(i);
        t.fontSize = 22;
        t.outline = 1.5f;
    }
    drop.list.setActive(false);
    wheel.dropDown = &drop;

    // Below the wheel: the call to spin, then the result in its place.
    const std::string most = std::to_string(biggestCoinReward(setup));
    wheel.starttext = words(e, "StartText", canvas, {0, 764, 600, 44},
                            "Spin and win up to " + most + " coins!", 27, Color::rgb8(255, 244, 214));
    // Overlaps the start text, so it begins hidden and only one of the two should show at a time.
    // The frame is made at 760 x 168, twice the rect.
    wheel.scoreimage = picture(e, "ScoreImage", canvas, {110, 756, 380, 84}, panelFrame(assets, "wheel result", 760, 168));
    wheel.scoretext = words(e, "ScoreText", wheel.scoreimage, {0, 6, 380, 24}, "YOU WON", 19, kQuiet);
    // The result texts are children of the panel and appear and vanish with it.
    ui.collectText = words(e, "CollectText", wheel.scoreimage, {0, 28, 380, 50}, "", 40, kGold);
    wheel.scoreimage.setActive(false);

    // The manager places these side by side or alone in the middle, as they are shown.
    const Rect row = buttonRow(1, 0);
    // Free, paid and collect buttons all start in the same centred place, (600 - 260) / 2 = 170
    // from the left, so they cover each other if shown without being moved.
    ui.spinBtnFree = pill(e, "FreeSpin", canvas, row, "FREE SPIN", Color::rgb8(40, 170, 80));
    ui.spinBtnPaid = pill(e, "PaidSpin", canvas, row, "SPIN", Color::rgb8(230, 150, 20));
    // The price hangs from the button's lower edge.
    GameObject tag = plate(e, "CostTag", ui.spinBtnPaid, {row.width / 2 - 48, 66, 96, 32}, Color::rgb8(120, 20, 40, 240), 14);
    // The tag starts at 130 - 48 = 82, which centres its 96 units, and reaches down to 98, 14
    // below the 84 high button. As a child of the paid button it is hidden along with it.
    ui.paidTurnCostText = words(e, "Cost", tag, {0, 0, 96, 32}, "", 21, Color::white());
    wheel.buttoncollect = pill(e, "Collect", canvas, row, "COLLECT", Color::rgb8(200, 60, 160));
    bindButton(wheel.buttoncollect, wheel.object(), "Collectbutton");
    wheel.buttoncollect.setActive(false);

    // Hidden until the manager shows it: showing it is when it reads its stamp.
    GameObject timerObject = node(e, "SpinTimer", canvas, {0, 962, 600, 32});
    auto& timer = timerObject.add<SpinTurnTimer>();
    // The timer writes to the object it sits on, so hiding that object hides the text too.
    timer.timerText = timerObject;
    auto& timerText = timerObject.add<UiText>();
    timerText.fontSize = 24;
    timerText.color = Color::rgb8(160, 240, 255);
    timerText.outline = 2;
    timerObject.setActive(false);
    ui.spinTimer = &timer;
}

}  // namespace

// `skins` lives only for this call; the builders copy the sprite ids they need out of it.
SpinWheel& buildWheelScene(Engine& e) {
    const SpinWheelSetup& setup = SpinWheelSetup::Instance();
    const WheelSkins skins = loadWheelSkins(e.assets());
    SpinWheel& wheel = buildWheel(e, setup, skins);
    buildScreen(e, wheel, setup);
    addSceneMusic(e, Sound::WheelMusic);
    return wheel;
}

// The path is handed over here, ahead of any build, so the builder captures nothing.
void registerWheelScene(Engine& engine, const std::string& setupPath) {
    SpinWheelSetup::UseFile(setupPath);
    engine.registerScene(kWheelSceneName, [](Engine& e) { buildWheelScene(e); });
}

}  // namespace velmor::Quillon
