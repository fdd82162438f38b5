// AudioMirror: plays on real channels what the engine's audio sources say
// is playing. The sources keep playback on the game clock; once per frame
// the mirror starts, stops and sets the volume of channels to match, pauses
// every channel under the global pause, and scales each source by its
// group's gain (the player's level, a duck under a banner; a muted group's
// channels run on silently, so unmuting resumes mid-clip).
//
// Nothing clips: the mixer adds its channels and would cut off whatever
// passes full scale. Each frame the mirror adds up the loudest sample of
// every sounding voice at its volume, and when that sum could pass the
// ceiling it turns every voice down by the same factor, at once: the voices
// already sounding first, then the new one starts. The factor comes back up
// slowly once the crowd thins, so nobody hears it pump.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/assets.h"

namespace velmor {

class AudioSystem;

// The few mixer operations the mirror needs; SDL_mixer in the game, a
// software mix for recordings, a fake in tests.
class MixerChannels {
public:
    virtual ~MixerChannels() = default;
    // Starts a clip on a free channel at `volume` (0..1); -1 when none is
    // free or the clip is unknown.
    virtual int play(ClipId clip, bool loop, float volume) = 0;
    virtual void halt(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;  // 0..1
    virtual bool playing(int channel) const = 0;
    virtual void pauseAll(bool paused) = 0;
    // The clip's loudest sample, 0..1 of full scale.
    virtual float peak(ClipId clip) = 0;
};

// The loudest the channels together may get, as a fraction of full scale (-1 dBFS).
inline constexpr float kMixCeiling = 0.89f;
// The factor that keeps voices whose loudest samples add up to `summedPeak` under the ceiling.
float headroomGain(float summedPeak, float ceiling = kMixCeiling);

class AudioMirror {
public:
    explicit AudioMirror(MixerChannels& mixer) : mixer_(mixer) {}

    // `dt`: the game seconds since the last update, for the headroom's recovery.
    // `appPaused`: the application is paused (a minimised window), which
    // silences everything as the game's mute does, without touching the mute.
    void update(const AudioSystem& audio, float dt = 1.0f / 60, bool appPaused = false);
    size_t voices() const { return voices_.size(); }
    // The factor every voice is turned down by now (1: none).
    float headroom() const { return headroom_; }

private:
    struct Voice {
        uint64_t serial;  // the source's play serial, or the one-shot's serial
        int channel;
        float volume;
        bool seen;  // still wanted this frame
    };
    // Key: (source creation order, 0 for the main clip or the one-shot serial).
    using Key = std::pair<uint64_t, uint64_t>;
    struct Wanted {
        Key key;
        uint64_t serial;
        ClipId clip;
        bool loop;
        float volume;  // before the headroom
    };

    void want(const Wanted& w, float gain);
    void drop(Key key);
    void collect(const AudioSystem& audio, std::vector<Wanted>& out);

    MixerChannels& mixer_;
    std::map<Key, Voice> voices_;
    std::map<int, Key> owners_;  // which voice a channel plays now
    std::map<uint64_t, bool> silencedShots_;
    bool paused_ = false;
    float headroom_ = 1;
};

}  // namespace velmor
