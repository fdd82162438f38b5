// Boosts and timed modes: the boost panel and the double-payout offer, both
// paid for with a rewarded video; triple payout, spent from the player's
// activations; the swap of a symbol's draw class while more bonus or more
// scatter runs; the countdowns and indicators; and the slot's calls into the
// ad layer. Every flag and timer lives in the profile, so a boost carries
// across scenes and restarts; the double and triple clocks run there too.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "ads/ads.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kMoreSymbolsSeconds = 120;

// At least two digits, the sign in front.
std::string twoDigits(int v) {
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%s%02d", v < 0 ? "-" : "", std::abs(v));
    return buffer;
}

void setInteractable(GameObject button, bool on) {
    if (!button) return;
    if (auto* b = button.get<UiButton>()) b->interactable = on;
}

void setImage(GameObject image, SpriteId sprite) {
    if (!image) return;
    if (auto* i = image.get<UiImage>()) i->sprite = sprite;
}

void setAnimationEnabled(GameObject o, bool on) {
    if (!o) return;
    if (auto* a = o.get<Animation>()) a->setEnabled(on);
}

void setUiText(GameObject o, const std::string& text) {
    if (!o) return;
    if (auto* t = o.get<UiText>()) t->text = text;
}

bool validClass(int value) {
    return value >= static_cast<int>(Frequency::MostCommon) && value <= static_cast<int>(Frequency::Rare);
}
}  // namespace

std::string countdownText(float seconds) {
    if (!std::isfinite(seconds) || std::fabs(seconds) > 1e9f) seconds = 0;
    const int minutes = static_cast<int>(seconds / 60);
    const int rest = static_cast<int>(std::fmod(seconds, 60.0f));
    return twoDigits(minutes) + ":" + twoDigits(rest);
}

// ---- the network gate --------------------------------------------------------------------

// A boost comes with its video, and a video needs the network: without it
// nothing is granted and the player is told why.
bool VelmorSlots::networkGate(GameObject pressedPanel) {
    if (engine().system().networkReachable()) return true;
    log::info("no network: no boost without its video");
    showPanel(NoInternetPanel, true);
    showPanel(pressedPanel, false);
    return false;
}

// ---- the boost panel ---------------------------------------------------------------------

void VelmorSlots::Boost() {
    if (userData) showPanel(boostPanel, true);
}

void VelmorSlots::quitboostpanel() {
    showPanel(boostPanel, false);
}

void VelmorSlots::Doublepayout() {
    if (!networkGate(boostPanel) || !userData) return;
    // Triple payout holds double payout off; the panel stays open.
    if (userData->tripleWinPayout) return;
    userData->SetDoubleWinPayout();
    showPanel(boostPanel, false);
    VideoAds();
}

void VelmorSlots::Morebonus() {
    if (!networkGate(boostPanel)) return;
    SetMoreBonus();
    showPanel(boostPanel, false);
    VideoAds();
}

void VelmorSlots::MoreScater() {
    // A machine of fewer symbols has no eighth one to raise; no video for nothing.
    if (iconInfo.size() <= static_cast<size_t>(kMoreScatterIcon)) return;
    if (!networkGate(boostPanel)) return;
    SetMoreScatter();
    showPanel(boostPanel, false);
    VideoAds();
}

// ---- the double-payout offer ---------------------------------------------------------------

void VelmorSlots::watchnow() {
    if (!networkGate(DoubleWinPanel)) return;
    showPanel(DoubleWinPanel, false);
    if (userData) userData->SetDoubleWinPayout();
    VideoAds();
}

void VelmorSlots::notnow() {
    showPanel(DoubleWinPanel, false);
}

void VelmorSlots::dontofferagain() {
    showPanel(DoubleWinPanel, false);
    if (userData) userData->doubleWinEnabled = false;  // for this run only
}

// ---- more bonus and more scatter symbols ---------------------------------------------------

// The strips are drawn from these rules, so a changed class counts from the next spin.
void VelmorSlots::symbolClassesChanged() {
    stripRules_ = StripRules::from(iconInfo, wildIconID);
}

void VelmorSlots::SetMoreBonus() {
    UserData* u = userData;
    if (!u || bonusIconID < 0 || static_cast<size_t>(bonusIconID) >= iconInfo.size()) return;
    // A second activation keeps the class remembered by the first.
    if (!u->isMoreBonus) u->tempBonusFrequency = static_cast<int>(iconInfo[bonusIconID].frequency);
    SetBonusFrequency();
    u->isMoreBonus = true;
    showPanel(bonusTimerObject, true);
    u->moreBonusTimer = kMoreSymbolsSeconds;
    u->saveBoosts();
}

void VelmorSlots::SetBonusFrequency() {
    if (bonusIconID < 0 || static_cast<size_t>(bonusIconID) >= iconInfo.size()) return;
    iconInfo[bonusIconID].frequency = Frequency::Common;
    symbolClassesChanged();
}

void VelmorSlots::ReSetMoreBonus() {
    UserData* u = userData;
    if (!u) return;
    if (bonusIconID >= 0 && static_cast<size_t>(bonusIconID) < iconInfo.size()) {
        if (validClass(u->tempBonusFrequency)) {
            iconInfo[bonusIconID].frequency = static_cast<Frequency>(u->tempBonusFrequency);
        } else {
            // Only this game writes the remembered class; an unreadable one means a damaged store.
            log::warning("remembered bonus symbol class ", u->tempBonusFrequency,
                         " is not a class; the machine's own class is used");
            iconInfo[bonusIconID].frequency = machineClasses_[bonusIconID];
        }
        symbolClassesChanged();
    }
    u->isMoreBonus = false;
    showPanel(bonusTimerObject, false);
    u->saveBoosts();
}

void VelmorSlots::SetMoreScatter() {
    UserData* u = userData;
    if (!u || iconInfo.size() <= static_cast<size_t>(kMoreScatterIcon)) return;
    if (!u->isMoreScatter) u->tempScatterFrequency = static_cast<int>(iconInfo[kMoreScatterIcon].frequency);
    SetScatterFrequency();
    u->isMoreScatter = true;
    showPanel(scatterTimerObject, true);
    u->moreScatterTimer = kMoreSymbolsSeconds;
    u->saveBoosts();
}

void VelmorSlots::SetScatterFrequency() {
    if (iconInfo.size() <= static_cast<size_t>(kMoreScatterIcon)) return;
    iconInfo[kMoreScatterIcon].frequency = Frequency::Common;
    symbolClassesChanged();
}

void VelmorSlots::ReSetMoreScatter() {
    UserData* u = userData;
    if (!u) return;
    if (iconInfo.size() > static_cast<size_t>(kMoreScatterIcon)) {
        if (validClass(u->tempScatterFrequency)) {
            iconInfo[kMoreScatterIcon].frequency = static_cast<Frequency>(u->tempScatterFrequency);
        } else {
            log::warning("remembered scatter symbol class ", u->tempScatterFrequency,
                         " is not a class; the machine's own class is used");
            iconInfo[kMoreScatterIcon].frequency = machineClasses_[kMoreScatterIcon];
        }
        symbolClassesChanged();
    }
    u->isMoreScatter = false;
    showPanel(scatterTimerObject, false);
    u->saveBoosts();
}

// ---- triple payout ---------------------------------------------------------------------------

void VelmorSlots::TriplePayoutOn() {
    showTripleCount();
    showPanel(TriplePayoutPanel, true);
}

void VelmorSlots::TriplePayoutQuit() {
    showPanel(TriplePayoutPanel, false);
}

void VelmorSlots::TriplexButton() {
    UserData* u = userData;
    if (!u) return;
    u->TripleXBr -= 1;
    if (u->TripleXBr < 0) {
        u->TripleXBr = 0;
    } else {
        u->IsTripleX = true;
        u->SetTripleWinPayout();  // saved with the activation it spends
        setImage(TripleButtonImage, TriplexTimer[1]);
        TriplePayoutQuit();
        setAnimationEnabled(animatorTripleX, false);
        showPanel(TripleTimerText, true);
    }
    showTripleCount();
}

void VelmorSlots::ResetTripleTimer() {
    showPanel(TripleTimerText, false);
    setImage(TripleButtonImage, TriplexTimer[0]);
    setInteractable(TripleX, true);
    setInteractable(TripleXButton, true);
    setAnimationEnabled(animatorTripleX, true);
}

void VelmorSlots::showTripleCount() {
    const int n = userData ? userData->TripleXBr : 0;
    setUiText(TripleBrText, std::to_string(n));
    if (TriplePayoutPanel)
        setUiText(TriplePayoutPanel.findChild("Card/TripleCount"),
                  n == 1 ? "You have 1 activation" : "You have " + std::to_string(n) + " activations");
}

// ---- countdown texts ---------------------------------------------------------------------------

void VelmorSlots::setDisplayedTimer(GameObject o, float timer) {
    setText(o, countdownText(timer));
}

void VelmorSlots::setDisplayedTimerTriple(GameObject text, float timer) {
    setUiText(text, countdownText(timer));
}

// ---- the frame's boost steps ---------------------------------------------------------------------

void VelmorSlots::boostIndicatorStep() {
    UserData* u = userData;
    if (!u) return;
    // Double payout waits while triple payout runs; its timer stands still
    // and the profile brings it back when the triple time is over.
    if (shown(tripleWinIdicator) && u->doubleWinPayout) u->ResetDoubleWinPayout();
    showPanel(tripleWinIdicator, u->tripleWinPayout);
    if (u->IsTripleX) {
        setDisplayedTimerTriple(TripleTimerText, u->tripleWinPayoutTimer);
        if (u->tripleWinPayoutTimer <= 0) {
            ResetTripleTimer();
        } else {
            setInteractable(TripleX, false);
            setInteractable(TripleXButton, false);
        }
    }
    showPanel(doubleWinIdicator, u->doubleWinPayout);
}

// These two clocks run only here, so they stand still in other scenes.
void VelmorSlots::boostCountdownStep(float dt) {
    UserData* u = userData;
    if (!u) return;
    if (u->isMoreBonus) {
        u->moreBonusTimer -= dt;
        setDisplayedTimer(bonusTimerObject, u->moreBonusTimer);
        if (u->moreBonusTimer <= 0) ReSetMoreBonus();
    }
    if (u->isMoreScatter) {
        u->moreScatterTimer -= dt;
        setDisplayedTimer(scatterTimerObject, u->moreScatterTimer);
        if (u->moreScatterTimer <= 0) ReSetMoreScatter();
    }
}

// At the scene's start: the boosts the profile carries are shown and, as the
// symbol records are new with the scene, applied to them again.
void VelmorSlots::startBoosts() {
    // More scatter raises the eighth symbol; a machine of fewer does not offer it.
    if (boostPanel && iconInfo.size() <= static_cast<size_t>(kMoreScatterIcon))
        showPanel(boostPanel.findChild("Card/ScatterRow"), false);
    UserData* u = userData;
    if (!u) {
        showPanel(TripleTimerText, false);
        showPanel(bonusTimerObject, false);
        showPanel(scatterTimerObject, false);
        return;
    }
    showTripleCount();
    showPanel(TripleTimerText, u->IsTripleX);
    setImage(TripleButtonImage, TriplexTimer[u->IsTripleX ? 1 : 0]);
    setAnimationEnabled(animatorTripleX, !u->IsTripleX);
    showPanel(bonusTimerObject, u->isMoreBonus);
    showPanel(scatterTimerObject, u->isMoreScatter);
    if (u->isMoreBonus) SetBonusFrequency();
    if (u->isMoreScatter) SetScatterFrequency();
    // The time left is on show before the first frame counts it down.
    if (u->isMoreBonus) setDisplayedTimer(bonusTimerObject, u->moreBonusTimer);
    if (u->isMoreScatter) setDisplayedTimer(scatterTimerObject, u->moreScatterTimer);
}

// ---- ads -------------------------------------------------------------------------------------------

void VelmorSlots::VideoAds() {
    if (userData && userData->ads)
        userData->ads->ShowVideo();
    else
        log::info("rewarded video: the profile has no ad layer");
}

void VelmorSlots::BlockAds() {
    UserData* u = userData;
    if (!u || u->BlockAllAds) return;
    if (u->ads) u->ads->HideBanner();
    u->BlockAllAds = true;
}

}  // namespace velmor
