// What the spin cycle hands over to: the win presentation, free spins, the
// bonus games, boosts and ads. Free spins play, the bonus-spin offer and the
// out-of-money gift work; the presentation routines, the bonus games and
// ads are named entry points that their own screens fill in, and until then
// do nothing (a bonus trigger is logged and dropped, so play goes on).
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/user_data.h"
#include "slot/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kFreeSpinDelay = 1.5f;    // between free spins
constexpr float kBannerExtension = 1.6f;  // per big-win or five-of-a-kind banner
constexpr float kDimmed = 0.2f;
constexpr float kSpinMusicFadePerSecond = 0.08f;
}  // namespace

// ---- the double-up button and the face ---------------------------------------------

void VelmorSlots::setDefaultButtonLeaderBoard() {
    if (buttonInfo.size() > 8 && tempButtonUp) {
        ButtonInfo& b = buttonInfo[8];
        b.buttonUp = tempButtonUp;
        b.buttonDown = tempButtonDown;
        if (b.sprite)
            if (auto* r = b.sprite.get<SpriteRenderer>()) r->sprite = b.buttonUp;
    }
    if (userData) userData->winDoubleBet = false;
}

static void setFaceAlpha(VelmorSlots& s, float alpha) {
    for (ReelInfo& reel : s.reelInfo) {
        const int n = static_cast<int>(reel.slotOrder.size());
        for (int k = 0; k < kRowCount && k < n; ++k)
            if (GameObject o = reel.slotOrder[n - 1 - k].sprite)
                if (auto* r = o.get<SpriteRenderer>()) r->material.color.a = alpha;
    }
}

void VelmorSlots::LightIcons() {
    setFaceAlpha(*this, 1);
}
void VelmorSlots::DarkIcons() {
    setFaceAlpha(*this, kDimmed);
}

// ---- free spins ----------------------------------------------------------------------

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
    Spin(0);
    scatterTimer = kFreeSpinDelay;
    u->scattersLeft -= 1;
    if (u->scattersLeft == 0) {
        if (scatterObject) scatterObject.setActive(false);
        if (infoWord) infoWord.setActive(true);
    }
}

void VelmorSlots::ScatterTimerAdd() {
    if (userData && userData->scatterSpinning) scatterTimer += kBannerExtension;
}

void VelmorSlots::SetFreeSpinBack() {
    // The free-spin background and music come with their artwork.
    log::info("free spins begin");
}

void VelmorSlots::ReSetFreeSpinBack() {
    log::info("free spins end");
}

// ---- bonus games, offers, gifts ----------------------------------------------------

void VelmorSlots::CallBonus() {
    log::info("bonus game with ", tempBonusState, " picks: not available yet");
    tempBonusState = 0;
}

void VelmorSlots::BonusSpinWin() {
    tempBonusState = 3;
    CallBonus();
    showPanel(BonusSpinPanel, false);
    if (userData) userData->counterBonus = 0;
    LightenButtons();
}

void VelmorSlots::GetCoin() {
    showPanel(isOutofMoney, false);
    if (userData) userData->AddCoins(1000, false, 1);
    log::info("rewarded video: not available yet");
}

void VelmorSlots::InterstitialAds() {
    log::info("interstitial ad: not available yet");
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

// ---- presentation routines ------------------------------------------------------------
// Started by the spin cycle at the moments the win presentation hangs on;
// each returns at once until that presentation exists.

Routine VelmorSlots::BonusAnimatedIcon(int, int) {
    co_return;
}
Routine VelmorSlots::HideAnimacijaBonusSpin() {
    co_return;
}
Routine VelmorSlots::BlinkWinBet() {
    co_return;
}
Routine VelmorSlots::ChangeWiningLine() {
    co_return;
}
Routine VelmorSlots::ShowBigFreeSpin(int) {
    co_return;
}
Routine VelmorSlots::ShowBigWin(float) {
    co_return;
}
Routine VelmorSlots::ShowFiveOfKind() {
    co_return;
}
Routine VelmorSlots::LevelChange() {
    co_return;
}

}  // namespace velmor
