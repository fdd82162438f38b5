/*
 * Checks rich text parsing, both kinds of GUI, clip animation, audio and sprite bounds. Most tests
 * build a few objects, step time with frames or send a click through the runner, then read the
 * resulting state. Immediate widgets are issued from onGui and leave a list of commands, while a
 * UiButton calls a named operation on a target object. Timed expectations rest on frames of 0.1
 * seconds, so five frames make half a second.
 */
#include <gtest/gtest.h>

#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/rich_text.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

TEST(RichTextTest, ColourAndSizeRunsAndLineBreaks) {
    // Gives three runs: "7" with a break, a break inside the size tag that already carries size 5,
    // and "700", where the nested colour joins the outer size.
    auto runs = parseRichText("7\n<size=5>\n<color=white>700</color></size>");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "7");
    EXPECT_TRUE(runs[0].lineBreakAfter);
    EXPECT_TRUE(runs[1].lineBreakAfter);
    EXPECT_EQ(*runs[1].size, 5.0f);
    EXPECT_EQ(runs[2].text, "700");
    EXPECT_EQ(*runs[2].color, Color::white());
    EXPECT_EQ(*runs[2].size, 5.0f);
    EXPECT_EQ(stripRichText("<color=yellow>X5</color>-500"), "X5-500");
    EXPECT_EQ(stripRichText("a <b> c"), "a <b> c") << "unknown tags stay text";
    // Two hex digits per channel: FF is 255 and 44 is 68.
    EXPECT_EQ(*parseColorName("#FF4444"), Color::rgb8(255, 68, 68));
}

class GuiTest : public EngineTest {};

TEST_F(GuiTest, ButtonAnswersAPressAndReleaseInsideIt) {
    struct Panel : Behavior {
        int clicks = 0;
        void onGui(Gui& gui) override {
            gui.scale = {2, 2};
            if (gui.button({10, 10, 50, 20}, "OK")) ++clicks;
        }
    };
    auto& p = engine().create("panel").add<Panel>();
    frames(1);
    ASSERT_EQ(runner().gui().commands().size(), 1u);
    EXPECT_EQ(runner().gui().commands()[0].rect, (Rect{20, 20, 100, 40})) << "the scale applies to rects";
    // Clicks are in screen units: the scaled button covers x 20 to 120 and y 20 to 60, so (60, 30)
    // hits it and (5, 5) misses.
    runner().clickGui({60, 30});
    EXPECT_EQ(p.clicks, 1);
    runner().clickGui({5, 5});
    EXPECT_EQ(p.clicks, 1);
}

TEST_F(GuiTest, GroupsOffsetAndClipTheirContent) {
    Gui gui;
    gui.begin(600, 1024, {});
    gui.beginGroup({100, 200, 50, 50});
    gui.label({10, 10, 100, 20}, "inside");
    gui.endGroup();
    gui.end();
    const GuiCommand& c = gui.commands().back();
    // The group's origin is added to the label's, 100 + 10 and 200 + 10. The label keeps its full
    // width of 100 although the group is only 50 wide; the cut is carried separately in clip.
    EXPECT_EQ(c.rect, (Rect{110, 210, 100, 20}));
    EXPECT_EQ(c.clip, (Rect{100, 200, 50, 50}));
}

TEST_F(GuiTest, UiButtonInvokesItsOperationOnRelease) {
    struct Target : Behavior {
        int agreed = 0;
        // The operation is found by this name, so it has to match the one given to the button.
        void declareOperations(Operations& ops) override { ops.add("Agree", [this] { ++agreed; }); }
    };
    GameObject canvas = engine().create("Canvas");
    canvas.add<UiCanvas>();
    GameObject panel = engine().create("Panel", canvas);
    panel.add<UiRect>(Rect{100, 100, 400, 400});
    GameObject button = engine().create("AgreeButton", panel);
    button.add<UiRect>(Rect{50, 300, 300, 60});  // relative to the panel
    auto& b = button.add<UiButton>();
    auto& target = canvas.add<Target>();
    b.target = canvas;
    b.operation = "Agree";
    // The panel's corner plus the button's offset puts the button at (150, 400) with size 300 by
    // 60, so this point is its centre.
    runner().clickGui({300, 430});
    EXPECT_EQ(target.agreed, 1);
    b.interactable = false;
    // The same point again: only the interactable flag has changed, and the count stays at 1.
    runner().clickGui({300, 430});
    EXPECT_EQ(target.agreed, 1);
}

TEST_F(GuiTest, AnimationTweensAndSendsItsEndMessage) {
    struct Listener : Behavior {
        int ended = 0;
        void declareOperations(Operations& ops) override { ops.add("OnAnimEnd", [this] { ++ended; }); }
    };
    GameObject o = engine().create("banner");
    auto& sprite = o.add<SpriteRenderer>();
    auto& anim = o.add<Animation>();
    auto& l = o.add<Listener>();
    AnimationClip clip{"ShowBonusWord", 1.0f, false, {}, "OnAnimEnd"};
    clip.tracks.push_back({AnimProperty::Scale, {{0, {0, 0, 1}}, {1, {2, 2, 1}}}});
    // Alpha uses just the first component of each key's value.
    clip.tracks.push_back({AnimProperty::Alpha, {{0, {0, 0, 0}}, {1, {1, 0, 0}}}});
    anim.clips.push_back(clip);
    EXPECT_TRUE(anim.hasClip("ShowBonusWord"));
    EXPECT_FALSE(anim.play("BonusEnd"));
    EXPECT_TRUE(anim.play("ShowBonusWord"));
    // Half of the one-second clip: scale goes from 0 to 2 and reaches 1, alpha goes from 0 to 1
    // and reaches 0.5. The checks allow a small error because steps of 0.1 do not add up exactly
    // in floating point.
    frames(5);
    EXPECT_NEAR(o.localScale().x, 1.0f, 1e-5);
    EXPECT_NEAR(sprite.color.a, 0.5f, 1e-5);
    frames(5);
    EXPECT_FALSE(anim.isPlaying());
    // The end message reaches an operation declared by another behavior on the same object, and
    // arrives once.
    EXPECT_EQ(l.ended, 1);
}

TEST_F(GuiTest, AudioPlaybackFollowsTheGameClockAndTheGlobalPause) {
    ClipId clip = engine().assets().addClip({"reel stop", 0.35f, {}});
    auto& source = engine().create("reel").add<AudioSource>();
    source.clip = clip;
    source.play();
    EXPECT_TRUE(source.isPlaying());
    engine().audio().setPaused(true);
    // A full second passes, well beyond the clip's 0.35 seconds, so only the pause can keep the
    // source playing.
    frames(10);
    EXPECT_TRUE(source.isPlaying()) << "paused audio does not advance";
    engine().audio().setPaused(false);
    // 0.4 seconds of unpaused time is just enough to finish the 0.35-second clip.
    frames(4);
    EXPECT_FALSE(source.isPlaying());
    // The list keeps plays that have finished, and resuming after the pause adds no second entry.
    ASSERT_EQ(engine().audio().plays().size(), 1u);
    EXPECT_EQ(engine().audio().plays()[0].clip, "reel stop");
}

TEST_F(GuiTest, ASourceMadeToPlayOnCreationStartsInItsFirstFrame) {
    ClipId clip = engine().assets().addClip({"loop", 1.0f, {}});
    auto& eager = engine().create("eager").add<AudioSource>();
    eager.clip = clip;
    // Set after add has already created the component, so the flag must still be honoured later,
    // in the first frame.
    eager.playOnCreate = true;
    auto& quiet = engine().create("quiet").add<AudioSource>();
    quiet.clip = clip;
    frames(1);
    EXPECT_TRUE(eager.isPlaying());
    EXPECT_FALSE(quiet.isPlaying());
    eager.stop();
    frames(2);
    EXPECT_FALSE(eager.isPlaying()) << "once, not again every frame";
}

TEST_F(GuiTest, GroupLevelsAndDucksMakeEachGroupsGain) {
    AudioSystem& audio = engine().audio();
    audio.setGroupVolume(AudioGroup::Music, 0.6f);
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.6f);
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Effects), 1);
    // Out-of-range levels are clamped: 7 becomes 1 and, below, -1 becomes 0.
    audio.setGroupVolume(AudioGroup::Effects, 7);
    EXPECT_FLOAT_EQ(audio.groupVolume(AudioGroup::Effects), 1) << "levels stay within 0..1";
    audio.setGroupVolume(AudioGroup::Effects, -1);
    EXPECT_FLOAT_EQ(audio.groupVolume(AudioGroup::Effects), 0);
    audio.setGroupVolume(AudioGroup::Effects, 1);
    audio.setGroupMuted(AudioGroup::Music, true);
    // Muting forces the gain to 0 whatever the level. Otherwise the gain is the level times the
    // duck, as in 0.6 times 0.25 below.
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0);
    audio.setGroupMuted(AudioGroup::Music, false);
    // A duck asked for every frame holds the group down within a few frames (0.1 s each here)...
    for (int i = 0; i < 3; ++i) {
        audio.duck(AudioGroup::Music, 0.25f);
        audio.duck(AudioGroup::Music, 0.5f);  // the deepest request holds
        frames(1);
    }
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Music), 0.25f);
    EXPECT_FLOAT_EQ(audio.groupGain(AudioGroup::Music), 0.6f * 0.25f);
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Effects), 1);
    // ...and once nobody asks, it comes back up over about half a second.
    frames(2);
    EXPECT_GT(audio.duckLevel(AudioGroup::Music), 0.25f);
    EXPECT_LT(audio.duckLevel(AudioGroup::Music), 1);
    frames(5);
    EXPECT_FLOAT_EQ(audio.duckLevel(AudioGroup::Music), 1);
}

TEST_F(GuiTest, SpriteBoundsComeFromTheSpriteSizeAndScale) {
    SpriteId s = engine().assets().addSprite({"cherry", 128, 128, 150});
    GameObject cell = engine().create("Slot 0");
    cell.setLocalScale({0.9f, 0.9f, 1});
    auto& r = cell.add<SpriteRenderer>();
    r.sprite = s;
    Bounds b = r.bounds();
    // Width in world units is pixels over pixels per unit, times the scale: 128 / 150 * 0.9 is
    // about 0.768.
    EXPECT_NEAR(b.size().x, 128 / 150.0f * 0.9f, 1e-6);
}

}  // namespace
}  // namespace velmor
