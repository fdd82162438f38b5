/*
 * Runs the consent question as a change of panels. onStart fills in the notice, a Yes or No click
 * goes through answer(), which stores the choice and swaps the main panel for a thank-you one, and
 * onCloseClick leaves for the loading bar. The kConsentAnsweredKey stored here is what
 * loading::onStart reads to pass this screen by on later starts.
 */
#include "lobby/gdpr.h"

#include <nlohmann/json.hpp>

#include "config/game_config.h"
#include "lobby/def_data.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

const std::string GDPR::MainString =
    "Velmor Slots is free to play because it shows ads. Our ad provider and its partners would like to use "
    "data from this device, such as its advertising identifier and approximate location, to show you ads "
    "picked for your interests and to measure how they perform.\n\n"
    "Do you agree to personalised ads? By agreeing, you confirm that you are over the age of 16.";

void GDPR::declareOperations(Operations& ops) {
    ops.add("onYesClick", [this] { onYesClick(); });
    ops.add("onNoClick", [this] { onNoClick(); });
    ops.add("onPLClick", [this] { onPLClick(); });
    ops.add("onCloseClick", [this] { onCloseClick(); });
}

void GDPR::onStart() {
    if (mainText)
        if (auto* t = mainText.get<UiText>()) t->text = MainString;
}

// Two keys are written because a No is stored as 0, which alone could not be told from a question
// not yet asked. The main panel is hidden before the thank-you panel shows, and a panel that is
// not set is skipped.
void GDPR::answer(int agreed, GameObject thanks) {
    Preferences& p = engine().prefs();
    p.setInt(kConsentAnsweredKey, 1);
    p.setInt(kConsentAnswerKey, agreed);
    // Asked once: the answer must outlive a crash right after it.
    p.flush();
    log::info("consent screen answered: ", agreed ? "yes" : "no");
    if (mainPanel) mainPanel.setActive(false);
    if (thanks) thanks.setActive(true);
}

void GDPR::onYesClick() {
    answer(1, yesPanel);
}

void GDPR::onNoClick() {
    answer(0, noPanel);
}

void GDPR::onPLClick() {
    engine().system().openUrl(gameConfig().adPrivacyPolicyPage);
}

void GDPR::onCloseClick() {
    engine().loadScene(kLoadingBarScene);
}

// Reports the first panel found active, in the order main, yes, no; an unset panel counts as
// hidden.
void GDPR::inspect(nlohmann::json& out) const {
    auto shown = [](GameObject o) { return o && o.activeSelf(); };
    const char* panel = shown(mainPanel) ? "main" : shown(yesPanel) ? "yes" : shown(noPanel) ? "no" : "none";
    const UiText* text = mainText ? mainText.get<UiText>() : nullptr;
    out["consentScreen"] = {{"panel", panel}, {"mainText", text ? text->text : ""}};
}

std::optional<Vec2> GDPR::controlScreenPoint(std::string_view control) const {
    const Engine& e = engine();
    return uiButtonPoint(world(), e.screenWidth(), e.screenHeight(), object(), control);
}

}  // namespace velmor
