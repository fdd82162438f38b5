#include "slot/scene/slot_scene.h"

#include <map>
#include <sstream>

#include "ads/consent_panel.h"
#include "art/sounds.h"
#include "art/sprites.h"
#include "effects/button_click.h"
#include "effects/dressing.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/clip_area.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "slot/controller/velmor_slots.h"
#include "slot/machine/line_geometry.h"
#include "slot/scene/slot_art.h"
#include "slot/scene/slot_layout.h"
#include "slot/scene/slot_overlays.h"
#include "slot/scene/slot_panels.h"

namespace velmor {

namespace {

constexpr float kCameraZ = -10;
constexpr float kCameraAspect = 600.0f / 1024.0f;

using Layout = SlotLayout;
constexpr float kTextureScale = kSlotTextureScale;

GameObject sprite(Engine& e, const char* name, GameObject parent, Vec3 at, SpriteId id, int order) {
    return slotSprite(e, name, parent, at, id, order);
}

TextMesh& label(Engine& e, const std::string& name, GameObject parent, Vec3 at, const std::string& text, float height,
                Color color, int order = 30) {
    return slotLabel(e, name, parent, at, text, height, color, order);
}

ClipId clipFor(Engine& e, const std::string& soundName) {
    Sound s;
    if (soundName.empty() || !parseSound(soundName.c_str(), s)) return {};
    return soundClip(e.assets(), s);
}

}  // namespace

namespace {

// What every builder of the scene works from.
struct SceneBuild {
    Engine& e;
    Assets& assets;
    const MachineInfo& m;
    Layout at;
    float texturePpu;
    Vec2 view;          // the camera's view in world units
    Vec2 windowCentre;  // the reel window's
    Vec2 windowSize;
    VelmorSlots* slots = nullptr;
};

SceneBuild sceneBuild(Engine& e, const MachineInfo& m) {
    const MachineLayout& L = m.layout;
    const Layout at{L.cameraPosition, (kReferenceHeight / 2) / L.orthographicSize};
    const float cell = kCellWorldSize * m.iconSize;
    const ReelPlacement place;
    const float left = reelX(place, 0, cell) - cell / 2, right = reelX(place, 4, cell) + cell / 2;
    const float top = place.reelOffsetY + 1.5f * cell, bottom = place.reelOffsetY - 2.5f * cell;
    return SceneBuild{e,
                      e.assets(),
                      m,
                      at,
                      at.ppu * kTextureScale,
                      {2 * L.orthographicSize * kCameraAspect, 2 * L.orthographicSize},
                      {(left + right) / 2, (top + bottom) / 2},
                      {right - left, top - bottom}};
}

// The slot camera carries the controller and the window the reels are seen through.
GameObject buildCamera(SceneBuild& b) {
    const MachineLayout& L = b.m.layout;
    GameObject cam = b.e.create("SlotCamera");
    cam.setTag("MainCamera");
    cam.setPosition({L.cameraPosition.x, L.cameraPosition.y, kCameraZ});
    auto& camera = cam.add<Camera>();
    camera.orthographic = true;
    camera.orthographicSize = L.orthographicSize;
    camera.aspect = kCameraAspect;
    camera.background = L.backgroundBottom;
    // The bonus camera beneath clears the screen and draws the pick-bonus screen alone.
    camera.clearBackground = false;
    camera.cullingMask = ~(1u << VelmorSlots::kBonusLayer);
    auto& clip = cam.add<ClipArea>();
    clip.size = b.windowSize;
    clip.offset = {b.windowCentre.x - L.cameraPosition.x, b.windowCentre.y - L.cameraPosition.y};
    cam.add<AudioSource>();
    auto& slots = cam.add<VelmorSlots>();
    slots.configure(b.m);
    b.slots = &slots;
    return cam;
}

// Each symbol's tile and animation frames, each clip's sound.
void buildSymbolsAndClips(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    for (size_t i = 0; i < slots.iconInfo.size(); ++i) {
        IconInfo& icon = slots.iconInfo[i];
        icon.sprite = symbolSprite(b.assets, icon, static_cast<int>(i));
        icon.spriteAnimation = symbolFrames(b.assets, icon.sprite, icon.art);
        slots.motionBlurSprites.push_back(motionBlurred(b.assets, icon.sprite));
        slots.shimmerSprites.push_back(litSprite(b.assets, icon.sprite));
    }
    for (size_t i = 0; i < b.m.audioInfo.size(); ++i)
        slots.audioInfo[i].audioClip = clipFor(b.e, b.m.audioInfo[i].sound);
    // The stop's knock climbs a major scale from reel 1 to reel 5; the
    // anticipation tone climbs in minor thirds from the second reel on.
    constexpr int kStopSteps[kReelCount] = {0, 2, 4, 5, 7};
    const ClipId tone = soundClip(b.assets, Sound::Anticipation);
    for (int r = 0; r < kReelCount; ++r) {
        if (slots.audioInfo.size() > 1 && slots.audioInfo[1].audioClip)
            slots.reelStopClips[static_cast<size_t>(r)] =
                transposedClip(b.assets, slots.audioInfo[1].audioClip, kStopSteps[r]);
        slots.anticipationTones[static_cast<size_t>(r)] = transposedClip(b.assets, tone, 3 * std::max(0, r - 1));
    }
}

// The backdrop, the reel window with its free-spin glow, and the title.
void buildReelWindow(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    const MachineLayout& L = b.m.layout;
    // Fitted to the camera, and fitted again when free spins swap it for their own.
    GameObject backdrop = addFittedBackdrop(
        b.e, "Classic Background", screenBackground(b.assets, L.backgroundTop, L.backgroundBottom, b.view, b.at.ppu));
    slots.freeSpinBackgroundImage =
        screenBackground(b.assets, Color::rgb8(12, 60, 110), Color::rgb8(4, 14, 40), b.view, b.at.ppu);
    slots.freeSpinAudioClip = soundClip(b.assets, Sound::FreeSpinMusic);
    const Vec2 frameSize{b.windowSize.x + 0.24f, b.windowSize.y + 0.24f};
    GameObject window = sprite(b.e, "ReelWindow", {}, {b.windowCentre.x, b.windowCentre.y, 4},
                               reelWindow(b.assets, frameSize, b.texturePpu, L.frame), -10);
    slots.freeSpinfire = sprite(b.e, "FreeSpinGlow", {}, {b.windowCentre.x, b.windowCentre.y, 3.5f},
                                freeSpinGlow(b.assets, {frameSize.x + 0.3f, frameSize.y + 0.3f}, b.texturePpu), -9);
    // While free spins run, bulbs strobe all round the window.
    {
        MarqueeStyle bulbs;
        bulbs.glow = Color::rgb8(255, 170, 60);
        bulbs.sortingOrder = -8;
        const Vec2 half{frameSize.x / 2 + 0.02f, frameSize.y / 2 + 0.02f};
        const Vec3 c{b.windowCentre.x, b.windowCentre.y, 3.4f};
        const Vec3 tl = Vec3{-half.x, half.y, 0}, tr{half.x, half.y, 0}, bl{-half.x, -half.y, 0},
                   br{half.x, -half.y, 0};
        GameObject ring = b.e.create("FreeSpinMarquee", slots.freeSpinfire);
        ring.setPosition(c);
        addMarquee(b.e, ring, tl, tr, 13, bulbs);
        addMarquee(b.e, ring, bl, br, 13, bulbs);
        addMarquee(b.e, ring, tl + Vec3{0, -0.4f, 0}, bl + Vec3{0, 0.4f, 0}, 8, bulbs);
        addMarquee(b.e, ring, tr + Vec3{0, -0.4f, 0}, br + Vec3{0, 0.4f, 0}, 8, bulbs);
    }
    slots.freeSpinfire.setActive(false);
    // What fades away as the pick bonus comes up behind the machine.
    slots.bonusInfo.fadeObjects = {backdrop, window, slots.freeSpinfire};
    if (!L.title.empty()) {
        label(b.e, "MachineTitle", {}, b.at.world({300, 108}, -1), L.title, b.at.units(34), Color::rgb8(255, 214, 90))
            .outline = 3;
        // A marquee of bulbs above and below the machine's name.
        GameObject sign = b.e.create("TitleMarquee");
        MarqueeStyle bulbs;
        bulbs.bulbSize = b.at.units(11);
        bulbs.glowRange = b.at.units(20);
        addMarquee(b.e, sign, b.at.world({150, 80}, -0.9f), b.at.world({450, 80}, -0.9f), 15, bulbs);
        addMarquee(b.e, sign, b.at.world({150, 137}, -0.9f), b.at.world({450, 137}, -0.9f), 15, bulbs);
    }
}

// Paylines: a lead-in from the number box and five segments each. They are
// seen inside the reel window only: each line enters it at its box and its
// tail ends at the far edge.
void buildPaylines(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    GameObject paylines = b.e.create("Paylines");
    auto& lineWindow = paylines.add<ClipArea>();
    lineWindow.size = {b.windowSize.x + 0.04f, b.windowSize.y + 0.04f};
    paylines.setPosition({b.windowCentre.x, b.windowCentre.y, 0});
    slots.linesInfo.lineBlock = numberBox(b.assets);
    for (size_t i = 0; i < slots.linesInfo.lineInfo.size(); ++i) {
        GameObject line = b.e.create("Line " + std::to_string(i + 1), paylines);
        line.add<LineRenderer>().sortingOrder = 20;
        for (int k = 0; k < kReelCount; ++k)
            b.e.create("Segment " + std::to_string(k), line).add<LineRenderer>().sortingOrder = 20;
        slots.linesInfo.lineInfo[i].lineParent = line;
    }
}

// The info line, the free-spin counter that takes its place during free
// spins, and the displays: a plate, a caption and the number each.
void buildDisplays(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    const Layout& at = b.at;
    slots.infoWord =
        label(b.e, "InfoWord", {}, at.world({300, 540}, -1), "", at.units(26), Color::rgb8(255, 240, 200)).object();
    slots.scatterObject = b.e.create("FreeSpins");
    slots.scatterObject.setPosition(at.world({300, 540}, -1));
    label(b.e, "FreeSpinsCaption", slots.scatterObject, at.world({262, 540}, -1), "FREE SPINS LEFT", at.units(24),
          Color::rgb8(255, 190, 80));
    slots.scatterCountObject =
        label(b.e, "FreeSpinCount", slots.scatterObject, at.world({440, 540}, -1), "0", at.units(30), Color::white())
            .object();
    for (DisplayInfo& d : slots.displayInfo) {
        const Rect r = d.layout.rect;
        const std::string name = std::string(enumName(d.functionType));
        slots.bonusInfo.fadeObjects.push_back(sprite(b.e, ("Plate " + name).c_str(), {}, at.centre(r, 0.5f),
                                                     displayPlate(b.assets, at.size(r), b.texturePpu), -5));
        if (!d.layout.label.empty())
            label(b.e, "Caption " + name, {}, at.world({r.center().x, r.y + 12}, -1), d.layout.label, at.units(15),
                  Color::rgb8(220, 180, 255));
        d.textObject = label(b.e, "Display " + name, {}, at.world({r.center().x, r.y + r.height * 0.62f}, -1), "",
                             at.units(r.height * 0.46f), Color::rgb8(255, 230, 120))
                           .object();
    }
}

// Buttons: world sprites with colliders, pressed through the slot camera.
// The double-up and free-bonus buttons blink between their own look and a lit one.
void buildButtons(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    GameObject menu = b.e.create("ButtonsMenu");
    slots.ButtonsMenu = menu;
    // Every press on a machine button clicks, with the machine's own button sound when it has one.
    GameObject click = addClickSound(b.e);
    if (!slots.audioInfo.empty() && slots.audioInfo[0].audioClip) {
        auto* source = click.get<AudioSource>();
        source->clip = slots.audioInfo[0].audioClip;
        source->volume = slots.audioInfo[0].audioVolume;
    }
    for (ButtonInfo& button : slots.buttonInfo) {
        const Rect r = button.layout.rect;
        if (r.width <= 0 || r.height <= 0) continue;  // a button with no place on this screen
        ButtonSprites looks = machineButton(b.assets, button, b.at.size(r), b.texturePpu);
        button.sprite = sprite(b.e, ("Button " + std::string(enumName(button.functionType))).c_str(), menu,
                               b.at.centre(r), looks.up, 5);
        button.buttonUp = looks.up;
        button.buttonDown = looks.down;
        auto& box = button.sprite.add<BoxCollider>();
        Vec2 s = b.at.size(r);
        box.size = {s.x, s.y, 0.2f};
        button.sprite.add<ButtonClick>().SoundSource = click;
    }
    if (slots.buttonInfo.size() > VelmorSlots::kDoubleButton && slots.buttonInfo[VelmorSlots::kDoubleButton].buttonUp)
        slots.winBetButtonUpLight = litSprite(b.assets, slots.buttonInfo[VelmorSlots::kDoubleButton].buttonUp);
    if (slots.buttonInfo.size() > VelmorSlots::kCollectBonusButton &&
        slots.buttonInfo[VelmorSlots::kCollectBonusButton].buttonUp)
        slots.collectBonusButtonUpLight =
            litSprite(b.assets, slots.buttonInfo[VelmorSlots::kCollectBonusButton].buttonUp);
}

// The coin shower, the sparkles the Spin button sends, and the sound sources.
void buildEffects(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    slots.coinShower = b.e.create("CoinShower");
    slots.coinShower.setPosition(b.at.world({300, 120}, -2));
    {
        auto& p = slots.coinShower.add<ParticleEmitter>();
        p.sprite = coinSprite(b.assets);
        p.rate = 40;
        p.angle = -90;
        p.spread = 25;
        p.area = {b.view.x, 0};
        p.gravity = {0, -6, 0};
        p.playOnStart = true;
        p.emitting = false;
    }
    slots.sendDiamonds = b.e.create("SendDiamonds");
    for (const ButtonInfo& button : slots.buttonInfo)
        if (button.functionType == ButtonFunction::Spin && button.sprite)
            slots.sendDiamonds.setPosition(button.sprite.position() + Vec3{0, 0, -2});
    {
        auto& p = slots.sendDiamonds.add<ParticleEmitter>();
        p.sprite = sparkleSprite(b.assets);
        p.rate = 0;
        p.burst = 14;
        p.duration = 0.2f;
        p.speedMin = 2;
        p.speedMax = 4;
        p.spread = 70;
        p.lifetime = 0.7f;
    }
    auto source = [&](const char* name, Sound sound, AudioGroup group, bool loop) {
        GameObject o = b.e.create(name);
        auto& a = o.add<AudioSource>();
        a.clip = soundClip(b.assets, sound);
        a.group = group;
        a.loop = loop;
        return o;
    };
    slots.specialAudio = source("SpecialAudio", Sound::FreeSpinAward, AudioGroup::Effects, false);
    slots.bonusSymbolAudio = source("BonusSymbolAudio", Sound::BonusSymbol, AudioGroup::Effects, false);
    slots.backgroundSpinAudio = source("BackgroundSpinAudio", Sound::BackgroundSpin, AudioGroup::Music, true);
    slots.slotMusic = source("SlotMusic", Sound::SlotMusic, AudioGroup::Music, true);
    slots.slotMusic.get<AudioSource>()->volume = 0;  // the controller brings it in
    slots.anticipationAudio = source("AnticipationAudio", Sound::Anticipation, AudioGroup::Effects, false);
    slots.anticipationAudio.get<AudioSource>()->volume = 0.7f;
}

// A glowing frame around each reel, lit while that reel turns longer for a possible feature.
void buildAnticipationFrames(SceneBuild& b) {
    VelmorSlots& slots = *b.slots;
    const float cell = kCellWorldSize * b.m.iconSize;
    const ReelPlacement place;
    const Vec2 size{cell + 0.34f, b.windowSize.y + 0.3f};
    const SpriteId glow = anticipationFrame(b.assets, size, b.texturePpu);
    for (int r = 0; r < kReelCount; ++r) {
        GameObject frame = sprite(b.e, ("AnticipationFrame " + std::to_string(r)).c_str(), {},
                                  {reelX(place, r, cell), b.windowCentre.y, 3}, glow, 15);
        auto& pulse = frame.add<Animation>();
        pulse.clips.push_back({"Pulse",
                               0.5f,
                               true,
                               {{AnimProperty::Alpha, {{0, {0.55f, 0, 0}}, {0.25f, {1, 0, 0}}, {0.5f, {0.55f, 0, 0}}}}},
                               ""});
        pulse.autoPlay = "Pulse";
        frame.setActive(false);
        slots.anticipationFrames[static_cast<size_t>(r)] = frame;
    }
}

}  // namespace

VelmorSlots& buildSlotScene(Engine& e, const MachineInfo& m) {
    SceneBuild b = sceneBuild(e, m);
    const GameObject cam = buildCamera(b);
    VelmorSlots& slots = *b.slots;
    buildSymbolsAndClips(b);
    buildReelWindow(b);
    buildPaylines(b);
    buildDisplays(b);
    buildButtons(b);
    buildWinBanners(e, slots, b.at, b.texturePpu);
    buildPaytable(e, slots, cam, b.at, b.texturePpu);
    buildPickBonus(e, slots, m.layout, b.at, b.view, b.texturePpu);
    buildEffects(b);
    buildAnticipationFrames(b);
    buildSlotPanels(e, slots, b.at, b.texturePpu);
    // The privacy-consent step: its panel stays hidden unless the country lookup asks for consent.
    addConsentPanel(e);
    return slots;
}

// Breaks text into lines of at most `width` characters, at blanks where it can.
static std::string wrapped(const std::string& text, size_t width) {
    std::string out, line;
    std::istringstream words(text);
    std::string w;
    while (words >> w) {
        while (w.size() > width) {  // a path longer than a line
            if (!line.empty()) out += line + "\n", line.clear();
            out += w.substr(0, width) + "\n";
            w = w.substr(width);
        }
        if (!line.empty() && line.size() + 1 + w.size() > width) out += line + "\n", line.clear();
        line += (line.empty() ? "" : " ") + w;
    }
    return out + line;
}

void buildOutOfOrderScene(Engine& e, const std::string& machinePath, const std::vector<std::string>& faults) {
    // Said again here: the notice is what the player meets, and the log may
    // not have been listening when the machine was first read.
    log::error("the slot machine '", machinePath, "' is out of order:");
    for (const std::string& fault : faults) log::error(fault);

    GameObject cam = e.create("Main Camera");
    cam.setTag("MainCamera");
    cam.setPosition({0, 0, kCameraZ});
    auto& camera = cam.add<Camera>();
    camera.orthographicSize = 5.12f;
    camera.aspect = kCameraAspect;
    camera.background = Color::rgb8(20, 8, 30);
    auto& title =
        label(e, "OutOfOrder", {}, {0, 2.8f, 0}, "This machine is out of order", 0.34f, Color::rgb8(255, 200, 80));
    title.outline = 3;
    std::string detail = wrapped("Its file " + machinePath + " has " + std::to_string(faults.size()) +
                                     (faults.size() == 1 ? " fault:" : " faults:"),
                                 44);
    for (size_t i = 0; i < faults.size() && i < 8; ++i) {
        // The file is named above; each fault starts at its field.
        std::string f =
            faults[i].rfind(machinePath + ":", 0) == 0 ? faults[i].substr(machinePath.size() + 1) : faults[i];
        detail += "\n\n" + wrapped(f, 44);
    }
    if (faults.size() > 8) detail += "\n\n... and " + std::to_string(faults.size() - 8) + " more";
    auto& text = label(e, "Faults", {}, {-2.7f, 2.0f, 0}, detail, 0.2f, Color::white());
    text.anchor = TextAnchor::UpperLeft;
    text.alignment = TextAlign::Left;
}

bool registerSlotScene(Engine& engine, const std::string& machinePath) {
    return registerSlotScene(engine, [machinePath](Engine&) { return machinePath; });
}

bool registerSlotScene(Engine& engine, MachineChoice choose) {
    // Machine files read so far, by path; a broken one is reported when first read.
    auto shelf = std::make_shared<std::map<std::string, std::shared_ptr<const MachineLoad>>>();
    auto machineAt = [shelf](const std::string& path) -> const MachineLoad& {
        auto& load = (*shelf)[path];
        if (!load) {
            load = std::make_shared<MachineLoad>(loadMachine(path));
            if (!load->ok()) {
                log::error("the slot machine '", path, "' cannot be played; its file has ", load->errors.size(),
                           load->errors.size() == 1 ? " fault:" : " faults:");
                for (const std::string& fault : load->errors) log::error(fault);
            }
        }
        return *load;
    };
    engine.registerScene(kSlotSceneName, [choose, machineAt](Engine& e) {
        const std::string path = choose(e);
        const MachineLoad& load = machineAt(path);
        if (load.ok())
            buildSlotScene(e, *load.machine);
        else
            buildOutOfOrderScene(e, path, load.errors);
    });
    return machineAt(choose(engine)).ok();
}

}  // namespace velmor
