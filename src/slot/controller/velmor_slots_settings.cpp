// The settings panel (music, sound effects, quick spin, autoplay) and
// autoplay itself, which works the machine as the player's own presses do.
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {

constexpr Color kOn = Color::rgb8(40, 160, 80);
constexpr Color kOff = Color::rgb8(90, 80, 110);
constexpr Color kChoice = Color::rgb8(60, 110, 200);

void showValue(GameObject button, const std::string& text, Color color) {
    if (!button) return;
    if (auto* t = button.get<UiText>()) t->text = text;
    if (auto* i = button.get<UiImage>()) i->color = color;
}

void showFlag(GameObject button, bool on) {
    showValue(button, on ? "ON" : "OFF", on ? kOn : kOff);
}

// A level's button: OFF, or its level in percent over a bar filled that far.
void showLevel(GameObject button, bool on, int volume) {
    if (!button) return;
    if (auto* i = button.get<UiImage>()) i->color = on ? kChoice : kOff;
    if (GameObject bar = button.findChild("Level"))
        if (auto* fill = bar.get<UiImage>()) fill->fillAmount = on ? static_cast<float>(volume) / 100.0f : 0.0f;
    const std::string text = on ? std::to_string(volume) + "%" : "OFF";
    if (GameObject words = button.findChild("Percent")) {
        if (auto* t = words.get<UiText>()) t->text = text;
    } else if (auto* t = button.get<UiText>()) {
        t->text = text;
    }
}

}  // namespace

void VelmorSlots::Settings() {
    refreshSettingsPanel();
    showPanel(SettingsPanel, true);
}

void VelmorSlots::SettingsQuit() {
    showPanel(SettingsPanel, false);
}

void VelmorSlots::refreshSettingsPanel() {
    showLevel(musicValue, settings_.music, settings_.musicVolume);
    showLevel(soundEffectsValue, settings_.soundEffects, settings_.effectsVolume);
    showFlag(quickSpinValue, settings_.quickSpin);
    showValue(autoplaySpinsValue, std::to_string(settings_.autoplaySpins) + " SPINS", kChoice);
    showValue(autoplayStopWinValue,
              settings_.autoplayStopWin > 0 ? std::to_string(settings_.autoplayStopWin) + "x BET" : "NEVER",
              settings_.autoplayStopWin > 0 ? kChoice : kOff);
}

// Every change is saved at once and heard at once.
void VelmorSlots::settingsChanged() {
    saveSlotSettings(engine().prefs(), settings_);
    applyAudioSettings(engine().audio(), settings_);
    refreshSettingsPanel();
}

void VelmorSlots::ToggleMusic() {
    settings_.music = !settings_.music;
    settingsChanged();
}

void VelmorSlots::ToggleSoundEffects() {
    settings_.soundEffects = !settings_.soundEffects;
    settingsChanged();
}

// A step up turns a group that is off back on at its level; a step down
// may go all the way to silence and stays on (the player sees 0%).
static void stepLevel(bool& on, int& volume, bool up) {
    if (!up)
        volume = quieter(volume);
    else if (on)
        volume = louder(volume);
    else
        on = true;
}

void VelmorSlots::MusicLouder() {
    stepLevel(settings_.music, settings_.musicVolume, true);
    settingsChanged();
}

void VelmorSlots::MusicQuieter() {
    stepLevel(settings_.music, settings_.musicVolume, false);
    settingsChanged();
}

void VelmorSlots::EffectsLouder() {
    stepLevel(settings_.soundEffects, settings_.effectsVolume, true);
    settingsChanged();
}

void VelmorSlots::EffectsQuieter() {
    stepLevel(settings_.soundEffects, settings_.effectsVolume, false);
    settingsChanged();
}

void VelmorSlots::ToggleQuickSpin() {
    settings_.quickSpin = !settings_.quickSpin;
    settingsChanged();
}

void VelmorSlots::NextAutoplaySpins() {
    settings_.autoplaySpins = nextChoice(SlotSettings::kAutoplayCounts, settings_.autoplaySpins);
    settingsChanged();
}

void VelmorSlots::NextAutoplayStopWin() {
    settings_.autoplayStopWin = nextChoice(SlotSettings::kStopWinMultiples, settings_.autoplayStopWin);
    settingsChanged();
}

// ---- autoplay ------------------------------------------------------------------------------------

void VelmorSlots::StartAutoplay() {
    showPanel(SettingsPanel, false);
    UserData* u = userData;
    if (!u || u->inBonusGame || u->scatterSpinning || u->scattersLeft > 0 || machineBlocked()) {
        log::info("autoplay waits until the machine is free");
        return;
    }
    autoplayLeft_ = settings_.autoplaySpins;
    autoplayIdle_ = 0;
    autoplayVerdict_ = AutoplayStop::None;
    log::info("autoplay: ", autoplayLeft_, " spins");
}

void VelmorSlots::StopAutoplay(AutoplayStop why) {
    if (!autoplayRunning()) return;
    log::info("autoplay stopped by ", autoplayStopText(why), " with ", autoplayLeft_, " spins left");
    autoplayLeft_ = 0;
    autoplayVerdict_ = AutoplayStop::None;
}

// What the spin just evaluated will mean for autoplay once its reels stop.
void VelmorSlots::noteAutoplaySpin() {
    AutoplaySpin spin;
    spin.win = payout_.total;
    spin.totalBet = GetTotalBet();
    spin.freeSpinsWon = payout_.tempScatter > 0;
    spin.bonusWon = payout_.tempBonusState > 0;
    const float bet = lineBet();
    spin.bigWin = bet > 0 && payout_.total / bet > kBigWinLineBets;
    spin.fiveOfKind = payout_.ifFiveOfKind;
    autoplayVerdict_ = autoplayStopAfter(settings_, spin);
}

// Autoplay waits while the machine is busy or something covers it, stops
// when a panel asks the player something, and otherwise spins once the last
// spin has rested for a moment.
void VelmorSlots::autoplayStep(float dt) {
    if (!autoplayRunning()) return;
    UserData* u = userData;
    if (!u) {
        StopAutoplay(AutoplayStop::Interrupted);
        return;
    }
    if (u->inBonusGame || u->scatterSpinning || u->scattersLeft > 0) {
        StopAutoplay(AutoplayStop::Feature);
        return;
    }
    const bool covered = modalOverlayShown(world());
    if (machineBlocked() && !covered) {
        StopAutoplay(AutoplayStop::Interrupted);
        return;
    }
    // A panel the player reads over the reels pauses autoplay without ending it.
    const bool reading = shown(SettingsPanel) || shown(MenuPanel) || shown(InfoPanel) || shown(TriplePayoutPanel) ||
                         shown(RateUsPanel) || shown(NoInternetPanel);
    if (spinning || covered || reading || presentationSkippable()) {
        autoplayIdle_ = 0;
        return;
    }
    if (autoplayVerdict_ != AutoplayStop::None) {
        StopAutoplay(autoplayVerdict_);
        return;
    }
    autoplayIdle_ += dt;
    if (autoplayIdle_ < (settings_.quickSpin ? kAutoplayQuickPause : kAutoplayPause)) return;
    if (!autoplayMaySpend(u->coins, GetTotalBet())) {
        StopAutoplay(AutoplayStop::LowBalance);
        return;
    }
    autoplayIdle_ = 0;
    engine().sendMessage(object(), "Spin", GetTotalBet());
    if (!spinning) {
        // The request was taken by an offer, or refused.
        StopAutoplay(AutoplayStop::Interrupted);
        return;
    }
    noteAutoplaySpin();
    if (--autoplayLeft_ == 0) log::info("autoplay: the last of its spins");
}

}  // namespace velmor
