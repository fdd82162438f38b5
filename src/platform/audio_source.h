// AudioSource: plays clips at its object.
//
// Playback is tracked here, on the game clock, so the logic sees the same
// isPlaying() with or without a sound device; a backend mirrors the state
// onto real channels each frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/assets.h"
#include "platform/component.h"

namespace velmor {

enum class AudioGroup { Effects, Music };
enum class Rolloff { Logarithmic, Linear };

class AudioSource : public Component {
public:
    ClipId clip{};
    float volume = 1;
    bool loop = false;
    bool playOnCreate = false;
    AudioGroup group = AudioGroup::Effects;
    // Stored for completeness; the desktop mix is 2D.
    float spatialBlend = 0;
    Rolloff rolloff = Rolloff::Logarithmic;

    void play();
    void playOneShot(ClipId clip, float volumeScale = 1);
    void stop();
    bool isPlaying() const { return playing_; }
    float time() const { return position_; }

    // Mirror state for backends.
    struct OneShot {
        ClipId clip;
        float volume;
        float position;
        uint64_t serial;
    };
    uint64_t playSerial() const { return playSerial_; }
    const std::vector<OneShot>& oneShots() const { return oneShots_; }

    // Advances playback by dt seconds (called by the engine's audio step).
    void advance(float dt, const Assets& assets);
    // Plays once, in the first audio step after creation, when playOnCreate is set.
    void startIfPlayOnCreate();

protected:
    void attached() override;
    void detached() override;

private:
    bool playing_ = false;
    float position_ = 0;
    uint64_t playSerial_ = 0;
    bool createdPlayed_ = false;
    std::vector<OneShot> oneShots_;
};

// One play request, recorded for tests and headless runs.
struct AudioPlay {
    uint64_t frame;
    std::string object;
    std::string clip;
    bool oneShot;
    float volume;
};

}  // namespace velmor
