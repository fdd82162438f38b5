// The slot's music: the spin music that each spin start plays at full
// volume and that fades out from five seconds after the last spin start,
// the base game's own loop beneath it, and the duck under the banners.
#include <algorithm>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kSpinMusicFadePerSecond = 0.08f;
constexpr float kSpinMusicVolume = 0.3f;  // what each spin start sets
// The base game's loop: its level, how far it steps back while the spin
// music plays, and how fast it follows (it gives way to free spins and the
// pick bonus, which have music of their own).
constexpr float kSlotMusicLevel = 0.45f;
constexpr float kUnderSpinMusic = 0.55f;
constexpr float kSlotMusicGlidePerSecond = 0.6f;
// The music under a banner.
constexpr float kBannerDuck = 0.35f;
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

bool VelmorSlots::bannerShown() const {
    return shown(bigWin) || shown(fiveOfKind) || shown(nextLevel) || shown(bigFreeSpins);
}

void VelmorSlots::sceneMusicStep(float dt) {
    if (bannerShown()) engine().audio().duck(AudioGroup::Music, kBannerDuck);
    auto* music = slotMusic ? slotMusic.get<AudioSource>() : nullptr;
    if (!music) return;
    const UserData* u = userData;
    const bool ownMusicElsewhere = u && (u->inBonusGame || u->scatterSpinning || u->scattersLeft > 0);
    float target = ownMusicElsewhere ? 0.0f : kSlotMusicLevel;
    if (const auto* spin = backgroundSpinAudio ? backgroundSpinAudio.get<AudioSource>() : nullptr;
        spin && spin->isPlaying())
        target *= 1 - kUnderSpinMusic * std::clamp(spin->volume / kSpinMusicVolume, 0.0f, 1.0f);
    const float step = kSlotMusicGlidePerSecond * dt;
    music->volume = moveTowards(music->volume, target, step);
    if (!music->isPlaying()) music->play();
}

}  // namespace velmor
