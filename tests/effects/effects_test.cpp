// Scene effects on the virtual clock: what each one does to its object and
// when, and the inputs that must not break it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "effects/anim_exit.h"
#include "effects/button_click.h"
#include "effects/change_sorting_order.h"
#include "effects/dressing.h"
#include "effects/fit_to_camera.h"
#include "effects/light_control.h"
#include "effects/pickup.h"
#include "effects/random_look.h"
#include "effects/strobe_light.h"
#include "effects/timed_destroy.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/collider.h"
#include "platform/gui.h"
#include "platform/light.h"
#include "platform/mesh.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/triggers.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

class EffectsTest : public EngineTest {
protected:
    // One frame moves the virtual clock by 0.05 s, so half a second is ten frames. The sample
    // times in the tests below are multiples of this step.
    EffectsTest() : EngineTest(0.05f) {}

    // Makes a plain white picture at 100 pixels to the unit, so 1000 pixels give a side of 10
    // units. The fitting tests depend on this ratio.
    SpriteId square(const char* name, int pixels) {
        SpriteDesc d{name, pixels, pixels, 100};
        d.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::white()});
        return engine().assets().addSprite(d);
    }
    // halfHeight is half of what the camera sees vertically, so 5 gives a view 10 units high; the
    // width follows from the screen or from the camera's own aspect.
    Camera& mainCamera(Vec3 at, float halfHeight) {
        GameObject cam = engine().create("Main Camera");
        cam.setTag("MainCamera");
        cam.setPosition(at);
        auto& c = cam.add<Camera>();
        c.orthographicSize = halfHeight;
        return c;
    }
};

// ---- random looks -----------------------------------------------------------------

constexpr int kLooks = 60;

TEST_F(EffectsTest, RandomLookWithColoursGivesOnlyListedOnesAndUsesThemAll) {
    const std::vector<Color> listed = {Color::rgb8(255, 0, 0), Color::rgb8(0, 200, 0), Color::rgb8(20, 40, 255)};
    std::vector<SpriteRenderer*> shown;
    for (int i = 0; i < kLooks; ++i) {
        GameObject o = engine().create("Bulb");
        shown.push_back(&o.add<SpriteRenderer>());
        auto& look = o.add<RandomLook>();
        look.randomcolor = true;
        look.colors = listed;
    }
    // A copy of the generator's state, taken before the frame in which the looks choose their
    // colours. Comparing states catches even a single draw.
    const Random before = engine().random();
    frames(1);
    // Collects positions in the list rather than colours, so its size tells how many entries were
    // used. With 60 even draws from 3 colours, the chance of missing one is about 8 in 100
    // billion.
    std::set<size_t> used;
    for (SpriteRenderer* r : shown) {
        auto it = std::find(listed.begin(), listed.end(), r->material.color);
        // Must stop the test on failure, because the index below is meaningless for an iterator at
        // the end.
        ASSERT_NE(it, listed.end()) << "never a colour off the list";
        used.insert(static_cast<size_t>(it - listed.begin()));
    }
    EXPECT_EQ(used.size(), listed.size());
    EXPECT_TRUE(engine().random() == before) << "decoration never draws from the game's random source";
}

TEST_F(EffectsTest, RandomLookWithoutColoursGivesRandomOpaqueOnes) {
    std::vector<SpriteRenderer*> shown;
    for (int i = 0; i < kLooks; ++i) {
        GameObject o = engine().create("Bulb");
        shown.push_back(&o.add<SpriteRenderer>());
        o.add<RandomLook>().randomcolor = true;
    }
    frames(1);
    std::set<float> reds;
    for (SpriteRenderer* r : shown) {
        const Color c = r->material.color;
        EXPECT_EQ(c.a, 1);
        for (float channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 0);
            EXPECT_LE(channel, 1);
        }
        reds.insert(c.r);
    }
    // 60 * 9 / 10 is 54, so at least 55 different reds are needed. That leaves room for a few
    // chance repeats while a fixed or coarse choice fails.
    EXPECT_GT(reds.size(), static_cast<size_t>(kLooks * 9 / 10)) << "drawn, not fixed";
}

TEST_F(EffectsTest, RandomLookAppliesMaterialThenTextureThenColour) {
    const SpriteId a = square("a", 10), b = square("b", 10);
    Material gold;
    gold.color = Color::rgb8(255, 200, 40);
    gold.shader = "gold";
    GameObject cube = engine().create("Cube");
    cube.add<MeshFilter>();
    auto& mesh = cube.add<MeshRenderer>();
    auto& look = cube.add<RandomLook>();
    // With all three switches on, the order shows in the result: the gold material has its own
    // colour and no picture b, so applying it last would undo the other two.
    look.randommaterial = look.randomtexture = look.randomcolor = true;
    look.materials = {gold};
    look.textures = {b};
    look.colors = {Color::rgb8(0, 0, 255)};
    // The same lists with the switches off change nothing.
    GameObject plain = engine().create("Plain");
    auto& sprite = plain.add<SpriteRenderer>();
    sprite.sprite = a;
    auto& idle = plain.add<RandomLook>();
    idle.materials = {gold};
    idle.textures = {b};
    idle.colors = {Color::rgb8(0, 0, 255)};
    frames(1);
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_EQ(mesh.materials[0].shader, "gold") << "the drawn material";
    EXPECT_EQ(mesh.materials[0].texture, b) << "its texture replaced after it";
    EXPECT_EQ(mesh.materials[0].color, Color::rgb8(0, 0, 255)) << "and its colour last";
    EXPECT_EQ(sprite.sprite, a);
    EXPECT_EQ(sprite.material.color, Color::white());
    // A sprite's texture is the sprite it shows.
    idle.RandomTexture();
    // Calling the operation directly works although randomtexture is off; the switches govern only
    // what happens on activation.
    EXPECT_EQ(sprite.sprite, b);
    // The draws are operations too, for messages and scripts.
    EXPECT_TRUE(idle.invoke("RandomColor", true));
    EXPECT_EQ(sprite.material.color, Color::rgb8(0, 0, 255));
    EXPECT_TRUE(idle.invoke("RandomMaterial"));
    EXPECT_EQ(sprite.material.shader, "gold");
    // Empty lists leave the look alone.
    idle.textures.clear();
    idle.materials.clear();
    idle.RandomTexture();
    idle.RandomMaterial();
    EXPECT_EQ(sprite.sprite, b);
}

// ---- lights ------------------------------------------------------------------------

TEST_F(EffectsTest, AStrobeLightIsDarkForItsFirstHalfSecondThenBlinks) {
    GameObject bulb = engine().create("Bulb");
    auto& light = bulb.add<Light>();
    bulb.add<StrobeLight>();  // time 0.5
    frames(1);                // first activation at t = 0.05
    // Taken after the first frame because the blinking is timed from activation, not from
    // creation.
    const double start = engine().time();
    struct Sample {
        double after;
        bool on;
    };
    // The state follows the number of whole half seconds passed, dark for even and lit for odd:
    // 0.45 gives 0, dark; 0.5 gives 1, lit; 1.0 gives 2, dark; 1.5 gives 3, lit.
    for (Sample s : {Sample{0.0, false},
                     {0.25, false},
                     {0.45, false},
                     {0.5, true},
                     {0.95, true},
                     {1.0, false},
                     {1.45, false},
                     {1.5, true}}) {
        // The small margin absorbs rounding in the summed frame times, which could otherwise push
        // a sample one frame late. The samples must stay in rising order, since the clock only
        // moves forward.
        runner().until([&] { return engine().time() >= start + s.after - 1e-6; }, 3);
        EXPECT_EQ(light.enabled(), s.on) << s.after << " s after activation";
    }
}

TEST_F(EffectsTest, AStrobeLightWithoutALightOrWithABadTimeIsHarmless) {
    // Opened before the first frame, when the missing light is reported.
    LogCapture log;
    engine().create("Empty").add<StrobeLight>();
    GameObject fast = engine().create("Fast");
    auto& light = fast.add<Light>();
    auto& strobe = fast.add<StrobeLight>();
    strobe.time = -1;  // as 0: a new state every frame, never two in one
    frames(1);
    EXPECT_TRUE(log.contains("StrobeLight on 'Empty' has no light"));
    std::vector<bool> states;
    for (int i = 0; i < 4; ++i) {
        // Read before the next frame runs, so the first entry is the state left by activation:
        // dark. Each later frame then flips it exactly once.
        states.push_back(light.enabled());
        frames(1);
    }
    EXPECT_EQ(states, (std::vector<bool>{false, true, false, true}));
}

TEST_F(EffectsTest, ColorPickRunsRedYellowGreenCyanBlueMagenta) {
    struct Case {
        float c;
        Color expected;
    };
    // Each whole step of c moves one channel while the others hold. From 1 to 2 red falls with
    // green full, so 1.5 gives (0.5, 1, 0). Values outside 0 to 5 are held at the ends: -2 is red
    // and 9 is magenta.
    const Case cases[] = {
        {0, {1, 0, 0}},       {0.5f, {1, 0.5f, 0}}, {1, {1, 1, 0}},       {1.5f, {0.5f, 1, 0}}, {2, {0, 1, 0}},
        {2.5f, {0, 1, 0.5f}}, {3, {0, 1, 1}},       {3.5f, {0, 0.5f, 1}}, {4, {0, 0, 1}},       {4.5f, {0.5f, 0, 1}},
        {5, {1, 0, 1}},       {-2, {1, 0, 0}},      {9, {1, 0, 1}},
    };
    for (const Case& k : cases) EXPECT_EQ(rainbowColor(k.c), k.expected) << "c = " << k.c;

    GameObject lamp = engine().create("Lamp");
    auto& light = lamp.add<Light>();
    auto& control = lamp.add<LightControl>();
    for (float c : {1.0f, 3.0f, 5.0f}) {
        control.light_color = c;
        // Invoked by name with no frame run, so the colour must be applied during the call itself.
        EXPECT_TRUE(control.invoke("ColorPick"));
        EXPECT_EQ(light.color, rainbowColor(c));
    }
    EXPECT_EQ(rainbowColor(1), Color(1, 1, 0)) << "yellow";
    EXPECT_EQ(rainbowColor(3), Color(0, 1, 1)) << "cyan";
    EXPECT_EQ(rainbowColor(5), Color(1, 0, 1)) << "magenta";
}

TEST_F(EffectsTest, LightControlDrivesItsLightAndShowsTheConeSliderForSpotsOnly) {
    GameObject lamp = engine().create("Lamp");
    auto& light = lamp.add<Light>();
    // Differs from the control's 22, so the checks can tell an untouched cone from one that was
    // set.
    light.spotAngle = 45;
    auto& control = lamp.add<LightControl>();
    control.light_intensity = 0.25f;
    control.light_color = 3;
    control.light_spotangle = 22;
    frames(1);
    EXPECT_EQ(light.intensity, 0.25f);
    EXPECT_EQ(light.color, Color(0, 1, 1));
    EXPECT_EQ(light.spotAngle, 45) << "a point light has no cone";
    // Counts the sliders in the current list of drawing commands, so it has to be called after the
    // frame of interest. The list holds one frame's commands: the later count is 3, not 2 + 3.
    auto sliders = [&] {
        return std::count_if(runner().gui().commands().begin(), runner().gui().commands().end(),
                             [](const GuiCommand& c) { return c.kind == GuiCommandKind::Slider; });
    };
    EXPECT_EQ(sliders(), 2);
    // Changed while running: the next frame must both drive the cone and draw its slider.
    light.kind = LightKind::Spot;
    frames(1);
    EXPECT_EQ(light.spotAngle, 22);
    EXPECT_EQ(sliders(), 3);

    // A press near the right end of the colour slider (at 50, 75, 100 x 30) picks nearly magenta.
    const float h = static_cast<float>(engine().screenHeight());
    // Pointer positions count from the bottom of the screen and the slider's from the top. Its
    // middle is at 75 + 15 = 90, hence h - 90. Across, (145 - 50) / 100 is 0.95 of the range 0 to
    // 5, which is 4.75.
    runner().pointerDown({145, h - 90});
    frames(1);
    EXPECT_NEAR(control.light_color, 4.75f, 1e-4);
    // The light is set before the slider is read within a frame, so the new colour needs one more.
    // At 4.75 red has risen to 0.75.
    frames(1);
    EXPECT_NEAR(light.color.r, 0.75f, 1e-4) << "the light follows on the next frame";
    runner().pointerUp({145, h - 90});
    frames(1);
}

// ---- the background fitted to the camera -----------------------------------------

TEST_F(EffectsTest, FitToCameraOnAPortraitScreenCoversTheViewFromItsLeftEdge) {
    // Set before the effect is added, because the checks below run without a frame: the fit is
    // made as soon as the component is there.
    engine().setScreenSize(1080, 1920);
    mainCamera({3, -1, -10}, 5);
    GameObject bg = engine().create("Background");
    bg.setPosition({0, 0, 8});
    bg.add<SpriteRenderer>().sprite = square("10x10", 1000);  // 10 x 10 units
    bg.add<FitToCamera>();
    // V = 10, U = 5.625, s = max(0.5625, 1) = 1, centre at camera x + 5 - 2.8125.
    EXPECT_FLOAT_EQ(bg.localScale().x, 1);
    EXPECT_FLOAT_EQ(bg.localScale().y, 1);
    EXPECT_FLOAT_EQ(bg.localScale().z, 1);
    // The left edges meet. The view starts at 3 - 2.8125 = 0.1875, and a picture 10 wide centred
    // at 5.1875 starts at 5.1875 - 5 = 0.1875.
    EXPECT_NEAR(bg.position().x, 3 + 2.1875f, 1e-5);
    EXPECT_FLOAT_EQ(bg.position().y, -1);
    EXPECT_FLOAT_EQ(bg.position().z, 8) << "kept behind the scene, in front of the camera";
}

TEST_F(EffectsTest, FitToCameraOnAWideViewScalesToTheWidthAndRefitsWhenTheScreenTurns) {
    engine().setScreenSize(1920, 1080);
    Camera& cam = mainCamera({0, 0, -10}, 5);
    GameObject bg = engine().create("Background");
    bg.add<SpriteRenderer>().sprite = square("4x4", 400);
    bg.add<FitToCamera>();
    // The view is 10 high and about 17.78 wide. The 4-unit picture needs 4.44 to cover the width
    // but only 2.5 for the height, and the larger scale wins.
    const float u = 10 * 1920.0f / 1080;
    EXPECT_NEAR(bg.localScale().x, u / 4, 1e-4);
    EXPECT_NEAR(bg.position().x, 0, 1e-4) << "as wide as the view: centred";
    engine().setScreenSize(1080, 1920);
    frames(1);
    // The turned view is 5.625 wide, which needs a scale of only 1.41, against 10 / 4 = 2.5 for
    // the height.
    EXPECT_NEAR(bg.localScale().x, 2.5f, 1e-5) << "now the height decides";
    EXPECT_NEAR(bg.position().x, 5 - 5 * 1080.0f / 1920, 1e-4);
    // A camera of a fixed shape is fitted by that shape, whatever the screen.
    cam.aspect = 0.5f;
    frames(1);
    // An aspect of 0.5 makes the view 5 wide and 10 high. The height still asks for 2.5, the
    // picture is 10 wide, and its left edge meets the view's at 5 - 2.5.
    EXPECT_NEAR(bg.localScale().x, 2.5f, 1e-5);
    EXPECT_NEAR(bg.position().x, 5 - 2.5f, 1e-5);
}

TEST_F(EffectsTest, FitToCameraFitsAgainWhenItsPictureIsSwapped) {
    engine().setScreenSize(1080, 1920);
    mainCamera({0, 0, -10}, 5);
    GameObject bg = engine().create("Background");
    auto& look = bg.add<SpriteRenderer>();
    look.sprite = square("10x10", 1000);
    bg.add<FitToCamera>();
    EXPECT_FLOAT_EQ(bg.localScale().x, 1);
    look.sprite = square("5x5", 500);  // free spins bring their own backdrop
    frames(1);
    EXPECT_FLOAT_EQ(bg.localScale().x, 2) << "the smaller picture still covers the view";
    // The new picture is 5 units wide, so at scale 2 it is 10 wide again and its centre lies 5 -
    // 2.8125 from the camera, as for a 10-unit picture at scale 1.
    EXPECT_NEAR(bg.position().x, 5 - 2.8125f, 1e-5);
}

TEST_F(EffectsTest, FitToCameraUsesTheNamedSpriteAndSurvivesMissingPieces) {
    mainCamera({0, 0, -10}, 5);
    GameObject shown = engine().create("Shown");
    shown.add<SpriteRenderer>().sprite = square("20x10", 1000);
    GameObject holder = engine().create("Holder");
    holder.add<FitToCamera>().BgSprite = shown;
    EXPECT_FLOAT_EQ(holder.localScale().x, 1);
    LogCapture log;
    GameObject bare = engine().create("Bare");
    bare.add<FitToCamera>();
    GameObject blank = engine().create("Blank");
    blank.add<SpriteRenderer>();  // no sprite: no size
    blank.add<FitToCamera>();
    // Several frames, so that a warning repeated on each one would raise the counts checked below.
    frames(3);
    EXPECT_EQ(bare.localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(blank.localScale(), Vec3(1, 1, 1));
    EXPECT_EQ(log.count("FitToCamera on 'Bare'"), 1u) << "said once, not every frame";
    EXPECT_EQ(log.count("FitToCamera on 'Blank'"), 1u);
    ViewFit f;
    // Without a usable size there is no scale to work out, so the function answers false instead
    // of giving a fit.
    EXPECT_FALSE(fitToView({0, 1}, 5, 1, {}, f));
    EXPECT_FALSE(fitToView({1, 1}, 0, 1, {}, f));
}

// ---- self-destruction ------------------------------------------------------------------

TEST_F(EffectsTest, DelayDestroyWaitsItsDelayFromFirstActivation) {
    GameObject banner = engine().create("Banner");
    banner.add<DelayDestroy>().delay = 1;
    GameObject now = engine().create("Now");
    now.add<DelayDestroy>().delay = -3;
    frames(1);
    // The delay is counted from the first activation, so the start is read after that frame.
    const double start = engine().time();
    // 0.95 s is the last frame before the delay of 1 s is over, which pins the moment to a single
    // frame.
    runner().until([&] { return engine().time() >= start + 0.95 - 1e-6; }, 2);
    EXPECT_TRUE(banner.alive());
    EXPECT_FALSE(now.alive()) << "a negative delay is no delay";
    runner().until([&] { return engine().time() >= start + 1 - 1e-6; }, 2);
    EXPECT_FALSE(banner.alive());
}

TEST_F(EffectsTest, DestroyParticleWaitsForTheLastParticle) {
    GameObject shower = engine().create("Coin Shower");
    auto& emitter = shower.add<ParticleEmitter>();
    // A burst with no steady rate means no late particles. Emission ends after 0.3 s and the
    // particles live 0.5 s, so there is a gap in which the emitter has stopped but its particles
    // are still there.
    emitter.burst = 10;
    emitter.rate = 0;
    emitter.duration = 0.3f;
    emitter.lifetime = 0.5f;
    emitter.playOnStart = true;  // not yet playing when the first frame's behaviours run
    shower.add<DestroyParticle>();
    frames(1);
    EXPECT_TRUE(shower.alive()) << "an emitter about to play is alive";
    // About 0.45 s in all, inside that gap. Destroying the object as soon as the emitter stops
    // would cut off the falling particles.
    runner().seconds(0.4);
    EXPECT_FALSE(emitter.isPlaying());
    EXPECT_TRUE(shower.alive()) << "its particles still fall";
    runner().seconds(0.5);
    EXPECT_FALSE(shower.alive());

    // An emitter in a child keeps its parent; no emitter at all is a scene fault, left in place.
    LogCapture log;
    GameObject parent = engine().create("Burst");
    GameObject child = engine().create("Sparks", parent);
    auto& sparks = child.add<ParticleEmitter>();
    sparks.play();
    parent.add<DestroyParticle>();
    GameObject empty = engine().create("Empty");
    empty.add<DestroyParticle>();
    frames(3);
    EXPECT_TRUE(parent.alive());
    EXPECT_TRUE(empty.alive());
    EXPECT_EQ(log.count("DestroyParticle on 'Empty' has no particle emitter"), 1u);
    // Stops the emitter and clears its particles too, so a single frame is enough for the parent
    // to go.
    sparks.stop(true);
    frames(1);
    EXPECT_FALSE(parent.alive());
}

// ---- sorting, the end of an animation, clicks, pick-ups ----------------------------------

TEST_F(EffectsTest, ChangeSortingOrderLiftsMeshesAndWorldTextTo16) {
    GameObject card = engine().create("Card");
    card.add<MeshFilter>();
    auto& mesh = card.add<MeshRenderer>();
    card.add<ChangeSortingOrder>();
    GameObject word = engine().create("Word");
    auto& text = word.add<TextMesh>();
    word.add<ChangeSortingOrder>();
    // Guards the test itself: if 16 were already the default, the check after the frame would
    // prove nothing.
    EXPECT_NE(mesh.sortingOrder, 16);
    frames(1);
    EXPECT_EQ(mesh.sortingOrder, 16);
    EXPECT_EQ(text.sortingOrder, 16);
}

TEST_F(EffectsTest, AnimExitHidesItsObjectWhenTheAnimationEnds) {
    GameObject banner = engine().create("Banner");
    auto& anim = banner.add<Animation>();
    AnimationClip clip;
    clip.name = "Show";
    clip.length = 0.5f;
    clip.tracks.push_back({AnimProperty::Scale, {{0, {0, 0, 1}}, {0.5f, {1, 1, 1}}}});
    // The clip ends by sending this message, and AnimExit answers to it. Using its constant keeps
    // the two names the same.
    clip.endMessage = AnimExit::kEndMessage;
    // The list stores a copy, so the clip has to be complete by now, and it has to be in the list
    // before play looks it up by name.
    anim.clips.push_back(clip);
    banner.add<AnimExit>();
    anim.play("Show");
    // 0.3 s lies inside the 0.5 s clip; the second 0.3 s takes it past the end.
    runner().seconds(0.3);
    EXPECT_TRUE(banner.activeSelf());
    runner().seconds(0.3);
    EXPECT_FALSE(banner.activeSelf());
}

TEST_F(EffectsTest, ButtonClickPlaysTheSharedSoundWhenItsColliderIsPressed) {
    Camera& cam = mainCamera({0, 0, -10}, 5);
    GameObject sound = engine().create("Click Sound");
    auto& source = sound.add<AudioSource>();
    ClipDesc tick{"tick", 1, {{Wave::Sine, 0, 0.05f, 880}}};
    source.clip = engine().assets().addClip(tick);
    GameObject button = engine().create("Button");
    button.setPosition({1, 1, 0});
    button.add<BoxCollider>();
    // The button is given the object that carries the sound, not the audio source itself, so
    // several buttons can share one.
    button.add<ButtonClick>().SoundSource = sound;
    GameObject silent = engine().create("Silent");
    silent.setPosition({-2, -2, 0});
    silent.add<BoxCollider>();
    silent.add<ButtonClick>();  // no source set: a press is simply quiet
    frames(1);
    // The presses that must stay quiet come first. Once the button has started the sound,
    // isPlaying could no longer show that another press did nothing.
    runner().click(cam.worldToScreenPoint(silent.position()).xy());
    EXPECT_FALSE(source.isPlaying());
    runner().click(cam.worldToScreenPoint({3, 3, 0}).xy());
    EXPECT_FALSE(source.isPlaying()) << "a press beside the button";
    runner().click(cam.worldToScreenPoint(button.position()).xy());
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(EffectsTest, ButtonClickStaysQuietUnderScreenUiThatTakesThePress) {
    Camera& cam = mainCamera({0, 0, -10}, 5);
    GameObject sound = engine().create("Click Sound");
    auto& source = sound.add<AudioSource>();
    source.clip = engine().assets().addClip({"tick", 1, {{Wave::Sine, 0, 0.05f, 880}}});
    GameObject button = engine().create("Button");
    button.add<BoxCollider>();
    button.add<ButtonClick>().SoundSource = sound;
    // A panel over the whole screen: the press is the panel's.
    GameObject panel = engine().create("Panel");
    // Covers the full reference area, so the press lands on the panel wherever the button is
    // drawn.
    panel.add<UiRect>(Rect{0, 0, kReferenceWidth, kReferenceHeight});
    // Partly see-through on purpose: the button stays visible behind it, yet the press still
    // belongs to the panel.
    panel.add<UiImage>().color = Color::rgb8(0, 0, 0, 160);
    frames(1);
    runner().click(cam.worldToScreenPoint(button.position()).xy());
    EXPECT_FALSE(source.isPlaying());
    // The same press at the same place now sounds, which shows that the panel alone kept it quiet
    // before.
    panel.setActive(false);
    runner().click(cam.worldToScreenPoint(button.position()).xy());
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(EffectsTest, ASparkBurstCanThrowAnyPictureAndClearsItselfAway) {
    const SpriteId coin = square("coin", 32);
    GameObject burst = addSparkBurst(engine(), {0, 0, 0}, Color::white(), 12, coin);
    GameObject sparks = addSparkBurst(engine(), {1, 0, 0}, Color::white(), 12);
    EXPECT_EQ(burst.get<ParticleEmitter>()->sprite, coin);
    // Without a picture argument the burst uses some other sprite, so the coin in the first burst
    // comes from the argument.
    EXPECT_FALSE(sparks.get<ParticleEmitter>()->sprite == coin);
    frames(2);
    // Shows that particles really were thrown; a burst that never emitted would also be gone at
    // the end.
    EXPECT_FALSE(burst.get<ParticleEmitter>()->particles().empty());
    runner().seconds(2);
    EXPECT_FALSE(burst.alive());
    EXPECT_FALSE(sparks.alive());
}

TEST_F(EffectsTest, AFloatingWordRisesFadesHidesAndIsGone) {
    GameObject holder = addFloatingText(engine(), {0, 1, 0}, "+120", Color::white(), 0.3f, 1.2f, 0.8f);
    GameObject word = holder.findChild("Word");
    // The word is a child of the returned holder and is used below, so the test stops here if it
    // is missing.
    ASSERT_TRUE(word);
    runner().seconds(0.6);
    // The word climbs 0.8 over 1.2 s, so halfway, at 0.6 s, it has risen 0.4 from its start at 1.
    // The tolerance allows for the frame step.
    EXPECT_NEAR(word.position().y, 1.4f, 0.1f);
    EXPECT_TRUE(word.activeSelf());
    runner().seconds(0.65);
    // 1.25 s have passed, just beyond the 1.2 s animation. Only the word is hidden; the holder
    // needs a little longer and is gone by 1.45 s.
    EXPECT_FALSE(word.activeSelf()) << "its animation's end hides it";
    EXPECT_TRUE(holder.alive());
    runner().seconds(0.2);
    EXPECT_FALSE(holder.alive()) << "and then it is destroyed, not left hidden for ever";
    EXPECT_FALSE(word.alive());
}

TEST_F(EffectsTest, APickupVanishesWhenACharacterWalksIntoIt) {
    GameObject coin = engine().create("Coin");
    auto& box = coin.add<BoxCollider>();
    coin.add<Pickup>();
    GameObject rolling = engine().create("Ball");
    rolling.setPosition({5, 0, 0});
    rolling.add<BoxCollider>();  // moves through it, but walks nowhere
    GameObject player = engine().create("Player");
    player.setPosition({5, 0, 0});
    player.add<CharacterController>();
    frames(1);
    // Needs the frame before it, since the collider is switched on activation and not when the
    // component is added.
    EXPECT_TRUE(box.isTrigger) << "made a trigger when it first became active";
    rolling.setPosition({0, 0, 0});
    // The ball now sits exactly on the coin, and two frames give the contact time to be noticed.
    // Overlap alone is not enough: the other object must carry a CharacterController.
    frames(2);
    EXPECT_TRUE(coin.alive());
    // Off centre on purpose: touching the coin's box is enough, and the centres need not meet.
    player.setPosition({0.8f, 0, 0});
    frames(1);
    EXPECT_FALSE(coin.alive());
}

}  // namespace
}  // namespace velmor
