#include "backend/sdl/audio_mirror.h"

#include <algorithm>

#include "platform/engine.h"

namespace velmor {

namespace {
// How fast the headroom comes back once fewer voices sound: from half in a third of a second.
constexpr float kHeadroomRecoveryPerSecond = 1.5f;
}  // namespace

float headroomGain(float summedPeak, float ceiling) {
    return summedPeak > ceiling ? ceiling / summedPeak : 1.0f;
}

void AudioMirror::drop(Key key) {
    auto it = voices_.find(key);
    if (it == voices_.end()) return;
    int ch = it->second.channel;
    // A channel that finished may already serve a newer voice; only halt our own.
    if (auto o = owners_.find(ch); o != owners_.end() && o->second == key) {
        if (mixer_.playing(ch)) mixer_.halt(ch);
        owners_.erase(o);
    }
    voices_.erase(it);
}

void AudioMirror::want(const Wanted& w, float gain) {
    const float volume = w.volume * gain;
    auto it = voices_.find(w.key);
    if (it != voices_.end() && it->second.serial != w.serial) {
        drop(w.key);
        it = voices_.end();
    }
    if (it == voices_.end()) {
        // Nothing starts under the global pause: a new channel would not be paused.
        if (paused_) return;
        int ch = mixer_.play(w.clip, w.loop, volume);
        if (ch < 0) return;
        if (auto o = owners_.find(ch); o != owners_.end()) voices_.erase(o->second);
        owners_[ch] = w.key;
        voices_[w.key] = {w.serial, ch, volume, true};
        return;
    }
    it->second.seen = true;
    if (it->second.volume != volume) {
        it->second.volume = volume;
        if (auto o = owners_.find(it->second.channel); o != owners_.end() && o->second == w.key)
            mixer_.setVolume(it->second.channel, volume);
    }
}

void AudioMirror::collect(const AudioSystem& audio, std::vector<Wanted>& out) {
    std::map<uint64_t, bool> shotsNow;
    for (const AudioSource* s : audio.items()) {
        uint64_t id = s->creationOrder();
        const float gain = audio.groupGain(s->group);
        if (s->isPlaying() && s->clip) out.push_back({{id, 0}, s->playSerial(), s->clip, s->loop, s->volume * gain});
        for (const AudioSource::OneShot& shot : s->oneShots()) {
            // A one-shot fired under the pause stays silent; it is not replayed later.
            bool silenced = silencedShots_.count(shot.serial) || (paused_ && !voices_.count({id, shot.serial}));
            if (silenced) {
                shotsNow[shot.serial] = true;
                continue;
            }
            out.push_back({{id, shot.serial}, shot.serial, shot.clip, false, shot.volume * gain});
        }
    }
    silencedShots_.swap(shotsNow);
}

void AudioMirror::update(const AudioSystem& audio, float dt, bool appPaused) {
    if ((audio.paused() || appPaused) != paused_) {
        paused_ = audio.paused() || appPaused;
        mixer_.pauseAll(paused_);
    }
    std::vector<Wanted> wanted;
    collect(audio, wanted);
    // The headroom for everything that will sound this frame, new voices included.
    float summed = 0;
    for (const Wanted& w : wanted) summed += std::max(0.0f, w.volume) * mixer_.peak(w.clip);
    const float needed = headroomGain(summed);
    headroom_ = needed < headroom_ ? needed : std::min(needed, headroom_ + kHeadroomRecoveryPerSecond * dt);

    for (auto& [key, v] : voices_) v.seen = false;
    // Voices that sound on are set first, so a louder crowd is turned down
    // before the voice that makes it one can be heard.
    auto sounding = [this](const Wanted& w) {
        auto it = voices_.find(w.key);
        return it != voices_.end() && it->second.serial == w.serial;
    };
    for (const Wanted& w : wanted)
        if (sounding(w)) want(w, headroom_);
    std::vector<Key> gone;
    for (auto& [key, v] : voices_)
        if (!v.seen) gone.push_back(key);
    for (const Key& k : gone) drop(k);
    for (const Wanted& w : wanted)
        if (!voices_.count(w.key) || !voices_.at(w.key).seen) want(w, headroom_);
}

}  // namespace velmor
