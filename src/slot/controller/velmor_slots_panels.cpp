// The panels and menus around the machine: the menu and its information
// page, the no-internet notice, the quit question, the sound toggle, the
// out-of-money gift, the rating prompt and the privacy-policy link; which
// of them Escape closes first; and the rule that a press on the screen's
// own UI never reaches the machine beneath it.
#include "config/game_config.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

void VelmorSlots::MenuOn() {
    showPanel(MenuPanel, true);
}
void VelmorSlots::MenuQuit() {
    showPanel(MenuPanel, false);
}
void VelmorSlots::InfoOn() {
    showPanel(InfoPanel, true);
}
void VelmorSlots::InfoQuit() {
    showPanel(InfoPanel, false);
}
void VelmorSlots::CloseInternetPanel() {
    showPanel(NoInternetPanel, false);
}
void VelmorSlots::No() {
    showPanel(QuitPanel, false);
}

// Through the engine's quit, so every component's quit step runs and the profile saves.
void VelmorSlots::Yes() {
    log::info("quitting at the player's request");
    engine().requestQuit();
}

// The menu's way to the quit question; the menu makes way for it.
void VelmorSlots::QuitOn() {
    showPanel(MenuPanel, false);
    showPanel(QuitPanel, true);
}

void VelmorSlots::Mute() {
    AudioSystem& audio = engine().audio();
    audio.setPaused(!audio.paused());
    log::info("sound ", audio.paused() ? "off" : "on");
}

void VelmorSlots::soundToggleStep() {
    const bool off = engine().audio().paused();
    if (OnOffText)
        if (auto* t = OnOffText.get<UiText>()) {
            t->text = off ? "OFF" : "ON";
            t->color = off ? Color::rgb8(255, 120, 120) : Color::rgb8(120, 240, 150);
        }
    if (ONOFF)
        if (auto* i = ONOFF.get<UiImage>()) i->sprite = OnOff[off ? 1 : 0];
}

// The gift has no limit and no network check: a player out of coins can always play on.
void VelmorSlots::GetCoin() {
    showPanel(isOutofMoney, false);
    refusal_.clear();
    if (userData) userData->AddCoins(1000, false, 1);
    UpdateText();
    VideoAds();
}

// ---- the rating prompt -------------------------------------------------------------------

void VelmorSlots::showRatingPrompt() {
    if (userData && userData->review) showPanel(RateUsPanel, true);
}

void VelmorSlots::rateuson() {
    UserData* u = userData;
    if (u) {
        u->review = false;
        u->counterrateUs += 10;
        // At once: a player who has rated is never asked again, even after a crash.
        engine().prefs().setInt("rateUsCounter", u->counterrateUs);
    }
    showPanel(RateUsPanel, false);
    SystemServices& system = engine().system();
    const GameConfig& config = gameConfig();
    const std::string& page = system.isAndroid() ? config.storeAppPage : config.storeWebPage;
    log::info("opening the store page");
    system.openUrl(page);
}

void VelmorSlots::rateusoff() {
    if (userData) userData->review = false;
    showPanel(RateUsPanel, false);
}

void VelmorSlots::PrivacyPolicy() {
    log::info("opening the privacy policy");
    engine().system().openUrl(gameConfig().privacyPolicyPage);
}

// ---- Escape ------------------------------------------------------------------------------------

// Escape closes the first open thing, in this order, and only that one.
void VelmorSlots::escapeKey() {
    if (!engine().input().keyDown(Key::Escape) || modalOverlayShown(world())) return;
    UserData* u = userData;
    if (showPayTable) {
        HidePayTable();
    } else if (shown(DoubleWinPanel)) {
        showPanel(DoubleWinPanel, false);
    } else if (shown(RateUsPanel)) {
        rateusoff();  // Escape declines
    } else if (shown(boostPanel)) {
        showPanel(boostPanel, false);
    } else if (shown(InfoPanel)) {
        showPanel(InfoPanel, false);
    } else if (shown(SettingsPanel)) {
        showPanel(SettingsPanel, false);
    } else if (shown(MenuPanel)) {
        showPanel(MenuPanel, false);
    } else if (shown(TriplePayoutPanel)) {
        showPanel(TriplePayoutPanel, false);
    } else if (shown(isOutofMoney)) {
        showPanel(isOutofMoney, false);
    } else if (shown(BonusSpinPanel)) {
        BonusSpinWin();
    } else if (!(u && u->inBonusGame)) {
        showPanel(QuitPanel, !shown(QuitPanel));
    }
}

// ---- what the panels show ---------------------------------------------------------------------

// The boost panel says which boosts already run and for how long; the
// autoplay label under the Spin button counts the spins left.
void VelmorSlots::panelTextStep() {
    if (autoplayText) {
        autoplayText.setActive(autoplayRunning());
        if (autoplayRunning())
            setText(autoplayText,
                    "AUTOPLAY: " + std::to_string(autoplayLeft_) + (autoplayLeft_ == 1 ? " SPIN LEFT" : " SPINS LEFT"));
    }
    const UserData* u = userData;
    if (!u || !shown(boostPanel)) return;
    auto status = [&](const char* row, bool on, float timer) {
        if (GameObject t = boostPanel.findChild(std::string("Card/") + row + "/Status"))
            if (auto* text = t.get<UiText>()) text->text = on ? "Active: " + countdownText(timer) + " left" : "";
    };
    status("DoubleRow", u->doubleWinPayout, u->doubleWinPayoutTimer);
    status("BonusRow", u->isMoreBonus, u->moreBonusTimer);
    status("ScatterRow", u->isMoreScatter, u->moreScatterTimer);
}

void VelmorSlots::topButtonsStep() {
    const UserData* u = userData;
    const bool covered = showPayTable || (u && u->inBonusGame && !u->inExternalBonusGame);
    for (GameObject o : {menuButton, TripleX})
        if (o && o.activeSelf() == covered) o.setActive(!covered);
}

// ---- presses on the UI -----------------------------------------------------------------------------

// The panels and buttons of the screen-space UI lie over the machine; a
// press on one of them is theirs, and the machine's buttons under it must
// not work as well.
bool VelmorSlots::pressOnScreenUi(Vec2 position) const {
    const Engine& e = engine();
    const Vec2 p{position.x, static_cast<float>(e.screenHeight()) - position.y};
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight())) {
        if (!item.object.activeInHierarchy() || !item.screenRect.contains(p)) continue;
        if (auto* b = item.object.get<UiButton>(); b && b->enabled()) return true;
        if (auto* i = item.object.get<UiImage>(); i && i->enabled() && i->color.a > 0) return true;
    }
    return false;
}

}  // namespace velmor
