// Offers and gifts the machine makes, and the spin music. The boosts and
// videos behind the offers are named entry points that their own screens fill in.
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "profile/user_data.h"
#include "slot/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kSpinMusicFadePerSecond = 0.08f;
}  // namespace

void VelmorSlots::GetCoin() {
    showPanel(isOutofMoney, false);
    if (userData) userData->AddCoins(1000, false, 1);
    log::info("rewarded video: not available yet");
}

void VelmorSlots::notnow() {
    showPanel(DoubleWinPanel, false);
}

void VelmorSlots::dontofferagain() {
    showPanel(DoubleWinPanel, false);
    if (userData) userData->doubleWinEnabled = false;  // for this run only
}

void VelmorSlots::watchnow() {
    log::info("double payout video: not available yet");
    showPanel(DoubleWinPanel, false);
}

// ---- spin music ---------------------------------------------------------------------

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
