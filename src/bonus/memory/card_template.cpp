/*
 * Registers the recipe that assembles a card: a root with the game behaviour, collider and sound,
 * and below it the model, the shadow and the winner's light as separate objects. The turn is baked
 * into keyframe clips, one set for the model and one for the shadow, with the same length and clip
 * names so that they can run in step. The root itself is not animated; only its children move.
 */
#include "bonus/memory/card_template.h"

#include <cmath>

#include "bonus/memory/art/memory_art.h"
#include "bonus/memory/card_mesh.h"
#include "bonus/memory/memory_card.h"
#include "platform/audio_source.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/mesh.h"
#include "platform/sprite_renderer.h"

namespace velmor::Memory {

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Ten intervals make eleven keys, 0.05 seconds apart over the half-second turn.
constexpr int kFlipKeys = 10;
// High enough that the card standing on its long edge clears the table.
constexpr float kLift = kCardWidth / 2 + 0.12f;
// The model's origin is its middle, so at half the thickness its underside lies on the table.
constexpr float kRest = kCardThickness / 2;
const Vec3 kShadowOffset{0.05f, 0.001f, -0.06f};

// 0 -> 1 easing in and out, as a hand turns a card.
float ease(float t) {
    return t * t * (3 - 2 * t);
}

GameObject flat(Engine& e, const char* name, GameObject parent, Vec3 at, SpriteId sprite, int order) {
    GameObject o = e.create(name, parent);
    o.setLocalPosition(at);
    o.setLocalEulerAngles({90, 0, 0});  // the sprite's plane on the table, its top up the table
    auto& r = o.add<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = order;
    return o;
}

}  // namespace

AnimationClip modelFlip(const char* name, bool toFace) {
    AnimationClip clip;
    clip.name = name;
    clip.length = kFlipSeconds;
    AnimTrack turn{AnimProperty::Rotation, {}}, lift{AnimProperty::Position, {}};
    for (int k = 0; k <= kFlipKeys; ++k) {
        const float t = static_cast<float>(k) / kFlipKeys;
        // Turning back runs the same curve in reverse, from 180 to 0 degrees. Halfway the angle is
        // 90 either way, just when the sine below peaks and the centre stands at kLift, 0.46 +
        // 0.12 = 0.58, with the card's lower edge 0.12 above the table.
        const float angle = 180 * ease(toFace ? t : 1 - t);
        turn.keys.push_back({t * kFlipSeconds, {0, 0, angle}});
        lift.keys.push_back({t * kFlipSeconds, {0, kRest + (kLift - kRest) * std::sin(kPi * t), 0}});
    }
    clip.tracks = {turn, lift};
    return clip;
}

// No direction is needed: the curves are the same forwards and backwards, so both turns can use
// them. Halfway the shadow is 1 - 0.8 = 0.2 of its width and has drifted from x 0.05 to 0.30.
AnimationClip shadowFlip(const char* name) {
    AnimationClip clip;
    clip.name = name;
    clip.length = kFlipSeconds;
    AnimTrack scale{AnimProperty::Scale, {}}, drift{AnimProperty::Position, {}};
    for (int k = 0; k <= kFlipKeys; ++k) {
        const float t = static_cast<float>(k) / kFlipKeys;
        const float up = std::sin(kPi * t);
        // On its edge the card throws a narrow shadow, farther off as it rises.
        scale.keys.push_back({t * kFlipSeconds, {1 - 0.8f * std::fabs(std::sin(kPi * ease(t))), 1, 1 + 0.1f * up}});
        drift.keys.push_back({t * kFlipSeconds, kShadowOffset + Vec3{0.25f * up, 0, -0.2f * up}});
    }
    clip.tracks = {scale, drift};
    return clip;
}

void registerCardTemplate(Engine& engine) {
    engine.registerTemplate(kCardTemplate, [](Engine& e, GameObject root) {
        Assets& assets = e.assets();
        root.add<MemoryCard>();
        // The box sits on the root, not on the model, so the area that takes a press stays flat on
        // the table while the card turns. It reaches from y = 0 to 0.1.
        auto& hit = root.add<BoxCollider>();
        hit.size = {kCardWidth, 0.1f, kCardDepth};
        hit.center = {0, 0.05f, 0};
        auto& sound = root.add<AudioSource>();
        sound.clip = flipSound(assets);
        sound.volume = 0.8f;

        GameObject model = e.create("Model", root);
        model.setLocalPosition({0, kRest, 0});
        model.add<MeshFilter>().mesh = cardMesh();
        auto& renderer = model.add<MeshRenderer>();
        renderer.materials.resize(3);
        // The face material gets no texture here, because the template is the same for every
        // picture.
        renderer.materials[kBackMaterial].texture = cardBack(assets);
        renderer.materials[kEdgeMaterial].color = Color::white();
        auto& turn = model.add<Animation>();
        turn.clips = {modelFlip(kFlipShow, true), modelFlip(kFlipHide, false)};

        GameObject shadow = e.create("Shadow", root);
        shadow.setLocalPosition(kShadowOffset);
        shadow.add<MeshFilter>().mesh =
            shadowRing(kCardWidth - 0.04f, kCardDepth - 0.04f, 0.07f, 0.11f, Color::rgb8(0, 12, 4, 150));
        // Below the glow's -1, so a winner's light is drawn over the shadow.
        shadow.add<MeshRenderer>().sortingOrder = -2;
        shadow.add<Animation>().clips = {shadowFlip(kFlipShow), shadowFlip(kFlipHide)};

        GameObject glow = flat(e, "Glow", root, {0, 0.002f, 0}, winnerGlow(assets), -1);
        auto& pulse = glow.add<Animation>();
        // The alpha goes from 1 to 0.55 and back; first and last key are equal, so the repeat
        // shows no jump.
        AnimationClip beat{"Pulse",
                           1.2f,
                           true,
                           {{AnimProperty::Alpha, {{0, {1, 0, 0}}, {0.6f, {0.55f, 0, 0}}, {1.2f, {1, 0, 0}}}}},
                           {}};
        pulse.clips = {beat};
        pulse.autoPlay = "Pulse";
        glow.setActive(false);
    });
}

}  // namespace velmor::Memory
