// Free spins: scatters award spins that the machine plays by itself, one
// after another, without stake; their wins gather in a pot that the last
// one credits. While they run the scene shows its free-spin backdrop and music.
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kFreeSpinDelay = 1.5f;    // between free spins
constexpr float kBannerExtension = 1.6f;  // per big-win or five-of-a-kind banner
constexpr float kAwardBanner = 2.1f;
}  // namespace

void VelmorSlots::freeSpinStep() {
    UserData* u = userData;
    if (!u || u->scattersLeft <= 0) return;
    const std::string count = std::to_string(u->scattersLeft);
    if (scatterCountObject)
        if (auto* t = scatterCountObject.get<TextMesh>(); t && t->text != count) t->text = count;
    if (!u->inBonusGame && tempBonusState == 0) EngageScatters();
}

void VelmorSlots::EngageScatters() {
    UserData* u = userData;
    if (!u) return;
    if (scatterObject && !scatterObject.activeSelf()) {
        scatterObject.setActive(true);
        if (infoWord) infoWord.setActive(false);
    }
    if (spinning) {
        scatterTimer = kFreeSpinDelay;
        return;
    }
    scatterTimer -= engine().deltaTime();
    if (scatterTimer >= 0) return;
    // One fewer left before the spin starts, so the spin stores the count it leaves.
    RoundState round = roundState();
    const bool last = startFreeSpin(round);
    keepRound(round);
    Spin(0);
    scatterTimer = kFreeSpinDelay;
    if (last) {
        if (scatterObject) scatterObject.setActive(false);
        if (infoWord) infoWord.setActive(true);
    }
}

void VelmorSlots::ScatterTimerAdd() {
    if (userData && userData->scatterSpinning) scatterTimer += kBannerExtension;
}

void VelmorSlots::SetFreeSpinBack() {
    if (background)
        if (auto* r = background.get<SpriteRenderer>()) {
            tempBackgroundImage = r->sprite;
            if (freeSpinBackgroundImage) r->sprite = freeSpinBackgroundImage;
        }
    if (backgroundSpinAudio)
        if (auto* a = backgroundSpinAudio.get<AudioSource>()) {
            tempBackGroundSpinAudio = a->clip;
            if (freeSpinAudioClip) a->clip = freeSpinAudioClip;
            a->play();
        }
    log::info("free spins begin");
}

void VelmorSlots::ReSetFreeSpinBack() {
    if (background && tempBackgroundImage)
        if (auto* r = background.get<SpriteRenderer>()) r->sprite = tempBackgroundImage;
    if (backgroundSpinAudio && tempBackGroundSpinAudio)
        if (auto* a = backgroundSpinAudio.get<AudioSource>()) a->clip = tempBackGroundSpinAudio;
    log::info("free spins end");
}

Routine VelmorSlots::ShowBigFreeSpin(int scattersLeft) {
    setText(numOfSpins, std::to_string(scattersLeft));
    showBanner(bigFreeSpins);
    co_await waitSeconds(kAwardBanner);
    if (bigFreeSpins) bigFreeSpins.setActive(false);
}

// The bonus-spin animation has had its moment once the middle reel lands.
Routine VelmorSlots::HideAnimacijaBonusSpin() {
    if (shown(animacijaBonusSpin)) animacijaBonusSpin.setActive(false);
    co_return;
}

}  // namespace velmor
