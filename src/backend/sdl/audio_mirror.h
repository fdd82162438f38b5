// AudioMirror: plays on real channels what the engine's audio sources say
// is playing. The sources keep playback on the game clock; once per frame
// the mirror starts, stops and sets the volume of channels to match, pauses
// every channel under the global pause, and silences muted groups (their
// channels run on, so unmuting resumes mid-clip).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "platform/assets.h"

namespace velmor {

class AudioSystem;

// The few mixer operations the mirror needs; SDL_mixer in the game, a fake in tests.
class MixerChannels {
public:
    virtual ~MixerChannels() = default;
    // Starts a clip on a free channel; -1 when none is free or the clip is unknown.
    virtual int play(ClipId clip, bool loop) = 0;
    virtual void halt(int channel) = 0;
    virtual void setVolume(int channel, float volume) = 0;  // 0..1
    virtual bool playing(int channel) const = 0;
    virtual void pauseAll(bool paused) = 0;
};

class AudioMirror {
public:
    explicit AudioMirror(MixerChannels& mixer) : mixer_(mixer) {}

    void update(const AudioSystem& audio);
    size_t voices() const { return voices_.size(); }

private:
    struct Voice {
        uint64_t serial;  // the source's play serial, or the one-shot's serial
        int channel;
        float volume;
        bool seen;  // still wanted this frame
    };
    // Key: (source creation order, 0 for the main clip or the one-shot serial).
    using Key = std::pair<uint64_t, uint64_t>;

    void want(Key key, uint64_t serial, ClipId clip, bool loop, float volume);
    void drop(Key key);

    MixerChannels& mixer_;
    std::map<Key, Voice> voices_;
    std::map<int, Key> owners_;  // which voice a channel plays now
    std::map<uint64_t, bool> silencedShots_;
    bool paused_ = false;
};

}  // namespace velmor
