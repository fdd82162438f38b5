// The mixer follows the audio sources: sound starts, stops, pauses and mutes
// exactly when the game says so.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "backend/sdl/audio_mirror.h"
#include "backend/sdl/mixdown.h"
#include "backend/sdl/sdl_audio.h"
#include "backend/sdl/synth.h"
#include "platform/audio_source.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

// Checks the way from audio sources to sound. Most tests run an AudioMirror against a fake mixer
// that makes no sound and only records what it was told: each step advances the engine by one
// frame and then lets the mirror turn the state of the sources into play, halt, volume and pause
// calls. The rest cover the code that makes the samples: the offline mixdown, the synthesizer, the
// WAV writer and the SDL backend, which makes its clips on another thread.
class FakeMixer : public MixerChannels {
public:
    struct Channel {
        ClipId clip;
        bool loop = false;
        bool playing = false;
        float volume = 1;
        int starts = 0;
    };
    // Takes the lowest free channel, so tests can predict the index: the first sound is on channel
    // 0. With all channels busy it returns -1 and changes nothing.
    int play(ClipId clip, bool loop, float volume) override {
        for (int i = 0; i < static_cast<int>(channels.size()); ++i) {
            if (channels[i].playing) continue;
            // The start count is carried over from the channel's last use and raised by one, which
            // lets a test tell a sound that kept going from one that was started again.
            channels[i] = {clip, loop, true, volume, channels[i].starts + 1};
            return i;
        }
        return -1;
    }
    // Counts every call, even for a channel that has already fallen silent. The index must be one
    // that play returned, since it is not checked.
    void halt(int ch) override {
        channels[ch].playing = false;
        ++halts;
    }
    void setVolume(int ch, float v) override { channels[ch].volume = v; }
    bool playing(int ch) const override { return channels[ch].playing; }
    // Leaves the playing flags alone, so playingCount goes on counting sounds that are only held
    // by the pause.
    void pauseAll(bool p) override { paused = p; }
    // Clips of no given peak count as silent: they never call for headroom.
    float peak(ClipId clip) override { return peaks.count(clip.value) ? peaks[clip.value] : 0.0f; }

    int playingCount() const {
        int n = 0;
        for (const Channel& c : channels) n += c.playing;
        return n;
    }
    std::vector<Channel> channels = std::vector<Channel>(4);
    // Loudest sample of a clip by its id, filled in by the tests that look at headroom.
    std::map<uint32_t, float> peaks;
    bool paused = false;
    int halts = 0;
};

class AudioMirrorTest : public testing::EngineTest {
protected:
    AudioMirrorTest() : mirror(mixer) {
        // The clips have no tones because the fake never plays them; only their lengths matter, to
        // the game clock.
        loopClip = engine().assets().addClip({"loop", 1.0f, {}});
        shortClip = engine().assets().addClip({"click", 0.25f, {}});
        // The engine owns the component, so the pointer is good only until its object is
        // destroyed.
        source = &engine().create("Speaker").add<AudioSource>();
        source->clip = loopClip;
    }
    void step(int n = 1) {
        for (int i = 0; i < n; ++i) {
            // The frame comes first so that the mirror sees what the sources are after it,
            // including clips that have just run out.
            frames(1);
            mirror.update(engine().audio(), engine().deltaTime());
        }
    }

    // Declared before the mirror, which is constructed with it.
    FakeMixer mixer;
    AudioMirror mirror;
    ClipId loopClip, shortClip;
    AudioSource* source;
};

TEST_F(AudioMirrorTest, PlayStartsOneChannelAndStopHaltsIt) {
    source->loop = true;
    source->volume = 0.5f;
    source->play();
    step(3);
    ASSERT_EQ(mixer.playingCount(), 1);
    EXPECT_TRUE(mixer.channels[0].loop);
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 0.5f);
    EXPECT_EQ(mixer.channels[0].starts, 1) << "started once, not every frame";
    source->volume = 0.2f;
    step();
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 0.2f);
    source->stop();
    step();
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(AudioMirrorTest, PlayingAgainRestartsFromTheTop) {
    source->play();
    step();
    source->play();
    step();
    EXPECT_EQ(mixer.playingCount(), 1);
    // One halt and one playing channel together show that the first sound was cut before the
    // second began, not left to overlap it.
    EXPECT_EQ(mixer.halts, 1);
}

TEST_F(AudioMirrorTest, ClipEndingOnTheGameClockEndsItsChannel) {
    source->clip = shortClip;
    source->play();
    step();
    EXPECT_EQ(mixer.playingCount(), 1);
    step(3);  // 0.3 s at the fixture's 0.1 s frames
    // The fake never ends a clip by itself, so the channel can only be free because the mirror
    // halted it when the game clock passed 0.25 s.
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(AudioMirrorTest, EachOneShotPlaysOnceBesideTheMainClip) {
    source->loop = true;
    source->play();
    source->playOneShot(shortClip, 0.5f);
    source->playOneShot(shortClip, 0.5f);
    step(2);
    // The loop and two one-shots of the same clip: equal requests made in one frame are not
    // merged, and each takes its own channel.
    EXPECT_EQ(mixer.playingCount(), 3);
    step(3);
    EXPECT_EQ(mixer.playingCount(), 1) << "the one-shots ended, the loop goes on";
}

TEST_F(AudioMirrorTest, GlobalPausePausesAndHoldsBackNewSounds) {
    source->loop = true;
    source->play();
    step();
    engine().audio().setPaused(true);
    // Asked for during the pause, this one-shot is dropped, not queued. The count of 1 is the
    // loop, both during the pause and after it.
    source->playOneShot(shortClip);
    step();
    EXPECT_TRUE(mixer.paused);
    EXPECT_EQ(mixer.playingCount(), 1) << "nothing new starts while paused";
    engine().audio().setPaused(false);
    step();
    EXPECT_FALSE(mixer.paused);
    EXPECT_EQ(mixer.playingCount(), 1) << "a click made while muted is not replayed later";
}

// A minimised window pauses the application: its sound stops with it and
// comes back on restore, without touching the player's mute.
TEST_F(AudioMirrorTest, ThePausedApplicationIsSilentAndTheMuteStaysAsItWas) {
    source->loop = true;
    source->play();
    step();
    // The last argument says the application is paused. It silences the mixer without changing the
    // pause state kept by the engine's audio, which the next check reads.
    mirror.update(engine().audio(), 1.0f / 60, true);
    EXPECT_TRUE(mixer.paused);
    EXPECT_FALSE(engine().audio().paused()) << "the mute is the player's";
    mirror.update(engine().audio(), 1.0f / 60, false);
    EXPECT_FALSE(mixer.paused);
    EXPECT_EQ(mixer.playingCount(), 1) << "the loop goes on where it was";
}

TEST_F(AudioMirrorTest, MutedGroupPlaysSilentlyAndComesBackMidClip) {
    source->loop = true;
    source->group = AudioGroup::Music;
    source->play();
    step();
    engine().audio().setGroupMuted(AudioGroup::Music, true);
    step();
    // Muting sets the volume to 0 and leaves the channel running, so the clip keeps its place.
    // Halting it would need a second start, which the count of 1 below rules out.
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 0);
    EXPECT_TRUE(mixer.channels[0].playing);
    engine().audio().setGroupMuted(AudioGroup::Music, false);
    step();
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 1);
    EXPECT_EQ(mixer.channels[0].starts, 1);
}

TEST_F(AudioMirrorTest, DestroyedSourceFallsSilentWithoutHaltingANewerSound) {
    source->clip = shortClip;
    source->play();
    step();
    // The mixer finishes the clip and gives its channel to another source before the game clock ends it.
    mixer.channels[0].playing = false;
    auto& other = engine().create("Other").add<AudioSource>();
    other.clip = loopClip;
    other.loop = true;
    other.play();
    // Only 0.2 s have passed, so the game still counts the 0.25 s click as sounding while channel
    // 0 already belongs to the other source. Both have used the same index, and the mirror must
    // know whose sound is there now before it halts anything.
    step();
    ASSERT_TRUE(mixer.channels[0].playing);
    EXPECT_EQ(mixer.channels[0].clip, loopClip);
    engine().destroy(source->object());
    step(3);
    EXPECT_TRUE(mixer.channels[0].playing) << "the other source's sound goes on";
    engine().destroy(other.object());
    step();
    EXPECT_EQ(mixer.playingCount(), 0);
}

TEST_F(AudioMirrorTest, EachSourceIsScaledByItsGroupsGain) {
    source->loop = true;
    source->volume = 0.5f;
    source->group = AudioGroup::Music;
    source->play();
    engine().audio().setGroupVolume(AudioGroup::Music, 0.4f);
    step();
    // Source volume times group level: 0.5 * 0.4 = 0.2.
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 0.2f);
    for (int i = 0; i < 2; ++i) {
        engine().audio().duck(AudioGroup::Music, 0.5f);  // asked for every frame it should hold
        step();
    }
    // Asking on successive frames does not multiply up: after two frames the result is 0.2 * 0.5 =
    // 0.1, not 0.05.
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 0.1f) << "the duck on top of the level";
    EXPECT_EQ(mixer.channels[0].starts, 1);
}

// Voices whose loudest samples would add up past the ceiling are all turned
// down alike, the sounding ones before the newcomer starts; the headroom
// comes back once they end.
TEST_F(AudioMirrorTest, ACrowdOfLoudVoicesIsTurnedDownBelowTheCeilingTogether) {
    mixer.peaks[loopClip.value] = 0.5f;
    mixer.peaks[shortClip.value] = 0.5f;
    source->loop = true;
    source->play();
    step();
    EXPECT_FLOAT_EQ(mirror.headroom(), 1) << "one voice has room";
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 1);
    source->playOneShot(shortClip);
    source->playOneShot(shortClip);
    step();
    // Three voices with a peak of 0.5 at full volume add up to 1.5, so each is scaled by the
    // ceiling divided by 1.5.
    const float expected = kMixCeiling / 1.5f;
    EXPECT_FLOAT_EQ(mirror.headroom(), expected);
    float sum = 0;
    for (const FakeMixer::Channel& c : mixer.channels)
        if (c.playing) sum += c.volume * mixer.peaks[c.clip.value];
    // Uses the volumes the mixer was really given, so a voice left at its old level would show
    // here. The small margin allows for float rounding.
    EXPECT_LE(sum, kMixCeiling + 1e-6f);
    EXPECT_FLOAT_EQ(mixer.channels[1].volume, expected) << "the newcomer starts at the crowd's level";
    step(3);  // the one-shots end
    // The level drops within the frame the crowd arrives but may climb back over several frames,
    // so here it only has to be rising. Ten frames later it must be exactly 1 again.
    EXPECT_GT(mirror.headroom(), expected);
    step(10);
    EXPECT_FLOAT_EQ(mirror.headroom(), 1);
    EXPECT_FLOAT_EQ(mixer.channels[0].volume, 1);
}

TEST(MixdownTest, RecordsTheSumOfItsChannelsOnTheClockAndItsPeak) {
    Assets assets;
    ClipDesc loud{"loud", 0.5f, {}};
    loud.tones.push_back({Wave::Square, 0, 0.5f, 220, 0, 0.6f, 0.001f, 0.001f});
    const ClipId clip = assets.addClip(loud);
    // At 8000 samples a second one render of 0.1 s is 800 samples, which is 22 whole cycles of the
    // 220 Hz tone. The third voice, started after the first render, is therefore in step with the
    // other two and their peaks add up.
    Mixdown mix(assets, 8000, 4);
    const float peak = mix.peak(clip);
    EXPECT_NEAR(peak, 0.6f * 0.8f, 0.05f) << "a softened square at 0.6";
    const int a = mix.play(clip, false, 1), b = mix.play(clip, false, 1);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    mix.render(0.1);
    EXPECT_NEAR(mix.recordedPeak(), 2 * peak, 0.01f) << "two in step add up";
    // Two voices reach about 2 * 0.48 = 0.96, just under full scale. The third brings the sum to
    // about 1.44.
    EXPECT_EQ(mix.clippedSamples(), 0u);
    mix.play(clip, false, 1);
    mix.render(0.1);
    // The recorded peak is that of the sum before cutting, so it can pass 1 and show by how much
    // the mix was too loud.
    EXPECT_GT(mix.recordedPeak(), 1) << "three of them would clip...";
    EXPECT_GT(mix.clippedSamples(), 0u) << "...and it is counted";
    EXPECT_NEAR(mix.seconds(), 0.2, 1e-3);
    mix.render(0.5);
    EXPECT_FALSE(mix.playing(a)) << "a clip ends on the clock";
    const std::vector<int16_t> out = mix.samples();
    // 0.1 + 0.1 + 0.5 = 0.7 s at 8000 samples a second. The last voice started at 0.1 s and ended
    // at 0.6 s, so the recording closes with silence.
    ASSERT_EQ(out.size(), 5600u);
    EXPECT_EQ(out.back(), 0);
    int most = 0;
    for (int16_t v : out) most = std::max(most, std::abs(static_cast<int>(v)));
    EXPECT_EQ(most, 32767) << "what passed full scale is cut there in the file";
    EXPECT_NEAR(decibelsFullScale(0.5f), -6.02, 0.01);
}

TEST(SynthTest, ToneLandsWhereTheRecipePutsItAtItsVolume) {
    ClipDesc c{"beep", 0.5f, {}};
    Tone t;
    t.start = 0.2f;
    t.length = 0.2f;
    t.frequency = 441;
    t.volume = 0.5f;
    c.tones.push_back(t);
    auto s = synthesize(c, 44100);
    ASSERT_EQ(s.size(), 22050u);
    int before = 0, during = 0, after = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        int v = std::abs(s[i]);
        // The tone runs from 0.2 s to 0.4 s: 0.2 * 44100 = 8820 and 0.4 * 44100 = 17640. Outside
        // these bounds every sample must be exactly 0.
        if (i < 8820)
            before = std::max(before, v);
        else if (i < 17640)
            during = std::max(during, v);
        else
            after = std::max(after, v);
    }
    EXPECT_EQ(before, 0);
    EXPECT_EQ(after, 0);
    EXPECT_NEAR(during, 0.5 * 32767, 400);
}

TEST(SynthTest, LoudChordsBendInsteadOfClippingAndNoiseRepeats) {
    ClipDesc c{"chord", 0.1f, {}};
    // The volumes of the four squares and the noise add up to 3.9, far beyond full scale. The sum
    // has to be bent so that it stays loud, above 26000, yet never reaches 32767.
    for (float f : {220.0f, 330.0f, 440.0f, 550.0f}) c.tones.push_back({Wave::Square, 0, 0.1f, f, 0, 0.9f});
    c.tones.push_back({Wave::Noise, 0, 0.1f, 0, 0, 0.3f});
    auto a = synthesize(c, 22050), b = synthesize(c, 22050);
    // Holds only while the noise comes from a fixed sequence; seeding it from a clock or sharing
    // its state between calls would break this.
    EXPECT_EQ(a, b) << "the same clip sounds the same every run";
    int peak = 0, atMax = 0;
    for (int16_t v : a) {
        peak = std::max(peak, std::abs(static_cast<int>(v)));
        atMax += std::abs(static_cast<int>(v)) >= 32767;
    }
    EXPECT_GT(peak, 26000);
    EXPECT_EQ(atMax, 0);
}

TEST(SynthTest, WavFileHeaderDescribesTheSamples) {
    std::vector<int16_t> samples = {0, 1000, -1000};
    auto wav = wavFile(samples, 22050);
    // A header of 44 bytes, then three samples of two bytes each.
    ASSERT_EQ(wav.size(), 44u + 6);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    // The rate is stored low byte first in four bytes. The lower two are enough for 22050, which
    // is below 65536.
    EXPECT_EQ(wav[24] | (wav[25] << 8), 22050);
    EXPECT_EQ(wav[40], 6) << "data size";
    // Samples start at byte 44, so the second one is at 46 and 47, low byte first.
    EXPECT_EQ(static_cast<int16_t>(wav[46] | (wav[47] << 8)), 1000);
}

TEST(SdlAudioTest, AClipAskedToPlayBeforeItIsMadeDoesNotStartAndStartsOnceMade) {
    // Set before open, since SDL reads the variable when it starts its audio. The dummy driver
    // lets the test run on machines with no sound device, and the last argument replaces a value
    // already set.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Assets assets;
    ClipDesc beep{"beep", 0.2f, {{Wave::Sine, 0, 0.2f, 440}}};
    const ClipId clip = assets.addClip(beep);
    SdlAudio audio;
    if (!audio.open()) GTEST_SKIP() << "no audio driver at all";
    EXPECT_EQ(audio.prepare(assets), 1u);
    EXPECT_EQ(audio.prepare(assets), 0u) << "asked for once";
    EXPECT_EQ(audio.play(clip, false, 1), -1) << "made on the audio thread, not yet taken";
    EXPECT_EQ(audio.peak(clip), 0) << "no level before the clip is made";
    // Waits for the clips being made and takes them in. Before this the clip has no chunk, so play
    // gives -1 and the peak is 0; afterwards both work.
    audio.finish();
    EXPECT_EQ(audio.chunks(), 1u);
    EXPECT_GT(audio.peak(clip), 0.1f) << "the level comes with the chunk";
    EXPECT_GE(audio.play(clip, false, 1), 0);
}

}  // namespace
}  // namespace velmor
