// The spin music: each spin start plays it at full volume, and it fades out
// from five seconds after the last spin start.
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kSpinMusicFadePerSecond = 0.08f;
}  // namespace

void VelmorSlots::spinMusicFade(float dt) {
    if (backGroundAudioTimer > 0) {
        backGroundAudioTimer -= dt;
        if (backGroundAudioTimer <= 0) isBackGroundAudioFadeOut = true;
    }
    auto* a = backgroundSpinAudio ? backgroundSpinAudio.get<AudioSource>() : nullptr;
    if (!isBackGroundAudioFadeOut || !a || a->volume <= 0) return;
    a->volume -= kSpinMusicFadePerSecond * dt;
    if (a->volume < 0) {
        a->stop();
        a->volume = 0;
    }
}

}  // namespace velmor
