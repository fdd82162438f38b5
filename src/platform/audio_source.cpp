/*
 * Tracks one main clip and a list of overlapping one-shots by their positions in seconds. Playing
 * sets this state and records the request with the audio system; advance() later moves the
 * positions and ends what has reached its clip's length.
 */
#include "platform/audio_source.h"

#include <algorithm>

#include "platform/engine.h"

namespace velmor {

void AudioSource::attached() { engine().audio().add(this); }
void AudioSource::detached() { engine().audio().remove(this); }

void AudioSource::play() {
    playing_ = static_cast<bool>(clip);
    position_ = 0;
    // Counted on every call, so a restart shows even when playing_ was already true.
    ++playSerial_;
    if (playing_) engine().audio().record(*this, clip, false, volume);
}

void AudioSource::playOneShot(ClipId c, float volumeScale) {
    if (!c) return;
    Engine& e = engine();
    oneShots_.push_back({c, volume * volumeScale, 0, e.audio().nextSerial()});
    e.audio().record(*this, c, true, volume * volumeScale);
}

void AudioSource::startIfPlayOnCreate() {
    if (createdPlayed_) return;
    // Set even if nothing plays, so turning playOnCreate on later has no effect.
    createdPlayed_ = true;
    if (playOnCreate && clip && !playing_) play();
}

void AudioSource::stop() {
    playing_ = false;
    position_ = 0;
    oneShots_.clear();
}

void AudioSource::advance(float dt, const Assets& assets) {
    if (playing_) {
        position_ += dt;
        float len = assets.clipLength(clip);
        if (position_ >= len) {
            // The overshoot is kept: with a length of 0.5, position 1.2 wraps to 0.2. A zero
            // length must not enter the loop, which would not end.
            if (loop && len > 0) {
                while (position_ >= len) position_ -= len;
            } else {
                playing_ = false;
                position_ = 0;
            }
        }
    }
    for (auto& s : oneShots_) s.position += dt;
    oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                   [&](const OneShot& s) { return s.position >= assets.clipLength(s.clip); }),
                    oneShots_.end());
}

}  // namespace velmor
