/*
 * Builds small decorated objects in a running scene by adding platform components and this
 * folder's behaviours to new objects, then setting their fields. The functions keep no state of
 * their own; the two drawn sprites live in the engine's assets and are shared by name. After a
 * function returns, the behaviours do the rest: StrobeLight blinks the bulbs, ButtonClick sounds
 * the press, and DestroyParticle and DelayDestroy remove the short-lived effects.
 */
#include "effects/dressing.h"

#include "art/sounds.h"
#include "effects/anim_exit.h"
#include "effects/button_click.h"
#include "effects/change_sorting_order.h"
#include "effects/fit_to_camera.h"
#include "effects/strobe_light.h"
#include "effects/timed_destroy.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/collider.h"
#include "platform/collider_button.h"
#include "platform/engine.h"
#include "platform/light.h"
#include "platform/particles.h"
#include "platform/portrait_scene.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor {

namespace {

SpriteId bulbSprite(Assets& assets) {
    // Looking the name up first means the picture is added once and later marquees reuse it.
    if (SpriteId b = assets.findSprite("effects bulb")) return b;
    SpriteDesc d{"effects bulb", 48, 48, 300};
    ArtLayer glass;
    glass.shape = ArtShape::Ellipse;
    glass.area = {0.1f, 0.1f, 0.8f, 0.8f};
    glass.color = Color::rgb8(255, 250, 225);
    glass.color2 = Color::rgb8(255, 196, 80);
    glass.gradient = true;
    glass.outline = 2;
    glass.outlineColor = Color::rgb8(120, 70, 10);
    d.layers.push_back(glass);
    return assets.addSprite(d);
}

SpriteId sparkSprite(Assets& assets) {
    if (SpriteId s = assets.findSprite("effects spark")) return s;
    SpriteDesc d{"effects spark", 32, 32, 100};
    ArtLayer star;
    star.shape = ArtShape::Star;
    star.color = Color::white();
    d.layers.push_back(star);
    return assets.addSprite(d);
}

}  // namespace

// The sprite goes on before FitToCamera, whose onCreate already looks for a renderer. The fit
// replaces the x and y of 0 given here but keeps z.
GameObject addFittedBackdrop(Engine& engine, const std::string& name, SpriteId sprite, float z, int sortingOrder) {
    GameObject o = addSprite(engine, name, {0, 0, z}, sprite, sortingOrder);
    o.add<FitToCamera>();
    return o;
}

std::vector<GameObject> addMarquee(Engine& engine, GameObject parent, Vec3 from, Vec3 to, int count,
                                   const MarqueeStyle& style) {
    std::vector<GameObject> bulbs;
    const SpriteId look = bulbSprite(engine.assets());
    // Dividing by the picture's own width makes a bulb bulbSize wide, before a parent's scale,
    // whatever size the picture has.
    const float bulbScale = style.bulbSize / engine.assets().spriteSize(look).x;
    for (int i = 0; i < count; ++i) {
        // Five bulbs get t = 0, 0.25, 0.5, 0.75 and 1. A single bulb sits halfway, which also
        // avoids dividing by zero; a count of zero or less skips the loop and returns an empty
        // list.
        const float t = count > 1 ? static_cast<float>(i) / (count - 1) : 0.5f;
        GameObject bulb = addSprite(engine, "Bulb " + std::to_string(i + 1), {}, look, style.sortingOrder, parent);
        // Local coordinates: with a parent, `from` and `to` are measured in the parent's space.
        bulb.setLocalPosition(lerp(from, to, t));
        bulb.setLocalScale({bulbScale, bulbScale, 1});
        auto& light = bulb.add<Light>();
        light.color = style.glow;
        light.range = style.glowRange;
        light.intensity = 1.4f;
        // Flicker reads `time` anew at each wait, so the period may also be changed later through
        // the returned bulbs.
        bulb.add<StrobeLight>().time = i % 2 ? style.otherPeriod : style.period;
        bulbs.push_back(bulb);
    }
    return bulbs;
}

GameObject addClickSound(Engine& engine) {
    GameObject o = engine.create("Click Sound");
    auto& source = o.add<AudioSource>();
    source.clip = soundClip(engine.assets(), Sound::ButtonClick);
    source.volume = 0.7f;
    return o;
}

ColliderButton& addClickButton(Engine& engine, const std::string& name, Vec3 at, SpriteId up, SpriteId down,
                               GameObject target, const std::string& operation, GameObject clickSound,
                               const Value& argument, int sortingOrder) {
    GameObject o = addSprite(engine, name, at, up, sortingOrder);
    // The collider takes its size from the `up` sprite alone, so a `down` picture of another size
    // does not change where the button can be pressed.
    const Vec2 size = engine.assets().spriteSize(up);
    o.add<BoxCollider>().size = {size.x, size.y, 0.2f};
    auto& button = o.add<ColliderButton>();
    button.target = target;
    button.operation = operation;
    button.argument = argument;
    button.up = up;
    button.down = down;
    // Without a sound object no ButtonClick is added, and the button works silently.
    if (clickSound) o.add<ButtonClick>().SoundSource = clickSound;
    return button;
}

GameObject addSparkBurst(Engine& engine, Vec3 at, Color color, int count, SpriteId look) {
    GameObject o = engine.create("Spark Burst");
    o.setPosition(at);
    auto& p = o.add<ParticleEmitter>();
    p.sprite = look ? look : sparkSprite(engine.assets());
    p.burst = count;
    // With no steady rate, the sparks come from the burst alone, so the effect has a definite end
    // for DestroyParticle to wait for.
    p.rate = 0;
    p.duration = 0.05f;
    p.lifetime = 0.9f;
    p.speedMin = 2;
    // A spark sent straight up at 4.5 against a gravity of 7 peaks after about 0.64 s, some 1.45
    // units up, and is falling when its 0.9 s run out.
    p.speedMax = 4.5f;
    p.angle = 90;
    p.spread = 70;
    p.gravity = {0, -7, 0};
    p.area = {0.6f, 0.2f};
    p.startSize = 0.2f;
    p.endSize = 0.06f;
    p.startColor = color;
    p.endColor = color.withAlpha(0);
    p.sortingOrder = 40;
    p.playOnStart = true;
    o.add<DestroyParticle>();
    return o;
}

GameObject addFloatingText(Engine& engine, Vec3 at, const std::string& text, Color color, float height, float seconds,
                           float rise) {
    // The word hides itself when its animation ends; its holder, which stays
    // active (a hidden object's timers stand still), clears both away.
    GameObject holder = engine.create("Floating Text");
    // The extra tenth of a second lets the clip reach its end before the holder is destroyed.
    holder.add<DelayDestroy>().delay = seconds + 0.1f;
    GameObject o = addText(engine, "Word", at, text, height, color, TextAnchor::MiddleCenter, 2).object();
    o.setParent(holder, true);
    // On start this puts the word at sorting order 16, below the sparks' 40.
    o.add<ChangeSortingOrder>();
    auto& anim = o.add<Animation>();
    AnimationClip clip;
    clip.name = "Rise";
    clip.length = seconds;
    clip.tracks.push_back({AnimProperty::Position, {{0, at}, {seconds, at + Vec3{0, rise, 0}}}});
    // The alpha is the first component of each key. With the default 1.2 seconds the word stays
    // opaque until 0.72 s, then fades to nothing at 1.2 s.
    clip.tracks.push_back({AnimProperty::Alpha, {{0, {1, 0, 0}}, {seconds * 0.6f, {1, 0, 0}}, {seconds, {0, 0, 0}}}});
    // The message reaches the word through the operation AnimExit registers under the same
    // constant, so AnimExit has to be on the object that plays the clip.
    clip.endMessage = AnimExit::kEndMessage;
    anim.clips.push_back(std::move(clip));
    // This must match the clip's name above, or the word would neither rise nor fade.
    anim.autoPlay = "Rise";
    o.add<AnimExit>();
    return holder;
}

}  // namespace velmor
