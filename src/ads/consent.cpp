/*
 * Decides whether the player must be asked for consent, and holds back the ads until that is
 * settled. SetEU runs the country lookup, which either opens the terms panel or ends the step by
 * itself. The result is left in two statics that Ads reads: AgreeBool, the flag passed to the
 * mediation SDK, and windowClosed, which lets Ads::Begin go on. AgreeBool must therefore have its
 * final value before windowClosed becomes true.
 */
#include "ads/consent.h"

#include <nlohmann/json.hpp>

#include "ads/server_replies.h"
#include "config/game_config.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

bool Consent::AgreeBool = false;
bool Consent::windowClosed = false;

namespace {
constexpr const char* kAgreeKey = "AgreeBool";
}

void Consent::onCreate() {
    // The static outlives the component, so a value left by an earlier instance would let the ads
    // start before this one has finished.
    windowClosed = false;
    URL = countryLookupEndpoint(gameConfig());
}

void Consent::onStart() {
    AgreeBool = storedAgreement();
    startRoutine(SetEU());
}

void Consent::declareOperations(Operations& ops) {
    ops.add("Agree", [this] { Agree(); });
    ops.add("DisAgree", [this] { DisAgree(); });
    ops.add("PanelClose", [this] { PanelClose(); });
    ops.add("OpenPolicy", [this] { OpenPolicy(); });
    ops.addRoutine("SetEU", [this] { return SetEU(); });
}

// A flag as the profile stores its flags: only the integer 1 is true.
bool Consent::storedAgreement() {
    return engine().prefs().getInt(kAgreeKey) == 1;
}

void Consent::storeAgreement() {
    engine().prefs().setInt(kAgreeKey, 1);
}

void Consent::Agree() {
    // The flag is set and stored before PanelClose, which releases the ads.
    AgreeBool = true;
    storeAgreement();
    log::info("AgreeBool=", storedAgreement() ? "True" : "False");
    PanelClose();
}

// Refusing only changes the panel's text. The panel stays open and windowClosed stays false, so
// the ads keep waiting until Agree or PanelClose is called.
void Consent::DisAgree() {
    if (!ChangeText) return;
    if (auto* text = ChangeText.get<UiText>()) {
        text->text = kRefusalMessage;
        text->color = Color::yellow();
    }
}

// Also ends the step when no panel was ever shown, which is why windowClosed is set before the
// panel is looked at.
void Consent::PanelClose() {
    windowClosed = true;
    if (TermsOfServicePanel) TermsOfServicePanel.setActive(false);
}

void Consent::OpenPolicy() {
    engine().system().openUrl(gameConfig().privacyPolicyPage);
}

bool Consent::panelShown() const {
    return TermsOfServicePanel && TermsOfServicePanel.activeSelf();
}

void Consent::inspect(nlohmann::json& out) const {
    out["consent"] = {{"AgreeBool", AgreeBool},
                      {"windowClosed", windowClosed},
                      {"state", state},
                      {"panelShown", panelShown()},
                      {"text", ChangeText && ChangeText.get<UiText>() ? ChangeText.get<UiText>()->text : ""}};
}

// Gives the centre of a panel button by its operation name, or nothing when the panel is hidden,
// the name is unknown or the button is not in the layout.
std::optional<Vec2> Consent::controlScreenPoint(std::string_view control) const {
    if (!panelShown()) return std::nullopt;
    const char* name = control == "Agree"        ? "AgreeButton"
                       : control == "DisAgree"   ? "DisagreeButton"
                       : control == "OpenPolicy" ? "PrivacyPolicyLink"
                                                 : nullptr;
    if (!name) return std::nullopt;
    GameObject button = TermsOfServicePanel.findChild(std::string("TermsCard/") + name);
    if (!button) return std::nullopt;
    const Engine& e = engine();
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight()))
        if (item.object == button) {
            Vec2 c = item.screenRect.center();
            // Flips the vertical axis: on a screen 768 high, a centre at y 100 in the layout comes
            // back as 668.
            return Vec2{c.x, e.screenHeight() - c.y};
        }
    return std::nullopt;
}

Routine Consent::SetEU() {
    RoutineId lookup = startRoutine(LoadWebSetings());
    co_await waitUntil([this, lookup] { return !routineRunning(lookup); });
}

Routine Consent::LoadWebSetings() {
    // An agreement already stored skips the lookup and goes straight to PanelClose below.
    if (!AgreeBool) {
        std::shared_ptr<HttpRequest> request = engine().http().get(URL);
        co_await waitRequest(request);
        // Quitting cancels the lookup; that is no answer to act on, and nothing is stored.
        if (engine().quitDone()) co_return;
        log::info("country lookup: ", log::excerpt(request->text(), kQuotedReply));
        if (!request->error().empty()) {
            state = 2;
        } else {
            values = splitReply(request->text());
        }
        // Consent is asked for when the second field of the reply is "1". A reply that does not
        // ask for it counts as agreement and is stored, so later runs make no lookup.
        if (consentRequired(values)) {
            if (TermsOfServicePanel) TermsOfServicePanel.setActive(true);
        } else if (state == 2) {
            // No answer is no evidence that consent is not needed: this run goes on
            // as if it were granted, but nothing is stored, so the next run asks again.
            AgreeBool = true;
            log::info("AgreeBool=True for this run only (the country lookup failed)");
        } else {
            Agree();
        }
    }
    // While the panel is up, the player's choice ends the step. If consent is needed but there is
    // no panel to show, the step ends here with AgreeBool still false.
    if (!panelShown()) PanelClose();
}

}  // namespace velmor
