#include "backend/sdl/audio_mirror.h"

#include "platform/engine.h"

namespace velmor {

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

void AudioMirror::want(Key key, uint64_t serial, ClipId clip, bool loop, float volume) {
    auto it = voices_.find(key);
    if (it != voices_.end() && it->second.serial != serial) {
        drop(key);
        it = voices_.end();
    }
    if (it == voices_.end()) {
        // Nothing starts under the global pause: a new channel would not be paused.
        if (paused_) return;
        int ch = mixer_.play(clip, loop);
        if (ch < 0) return;
        if (auto o = owners_.find(ch); o != owners_.end()) voices_.erase(o->second);
        owners_[ch] = key;
        mixer_.setVolume(ch, volume);
        voices_[key] = {serial, ch, volume, true};
        return;
    }
    it->second.seen = true;
    if (it->second.volume != volume) {
        it->second.volume = volume;
        if (auto o = owners_.find(it->second.channel); o != owners_.end() && o->second == key)
            mixer_.setVolume(it->second.channel, volume);
    }
}

void AudioMirror::update(const AudioSystem& audio) {
    if (audio.paused() != paused_) {
        paused_ = audio.paused();
        mixer_.pauseAll(paused_);
    }
    for (auto& [key, v] : voices_) v.seen = false;
    std::map<uint64_t, bool> shotsNow;
    for (const AudioSource* s : audio.items()) {
        uint64_t id = s->creationOrder();
        float gain = audio.groupMuted(s->group) ? 0.0f : 1.0f;
        if (s->isPlaying() && s->clip) want({id, 0}, s->playSerial(), s->clip, s->loop, s->volume * gain);
        for (const AudioSource::OneShot& shot : s->oneShots()) {
            // A one-shot fired under the pause stays silent; it is not replayed later.
            bool silenced = silencedShots_.count(shot.serial) || (paused_ && !voices_.count({id, shot.serial}));
            if (silenced) {
                shotsNow[shot.serial] = true;
                continue;
            }
            want({id, shot.serial}, shot.serial, shot.clip, false, shot.volume * gain);
        }
    }
    silencedShots_.swap(shotsNow);
    std::vector<Key> gone;
    for (auto& [key, v] : voices_)
        if (!v.seen) gone.push_back(key);
    for (const Key& k : gone) drop(k);
}

}  // namespace velmor
