// Consent: the privacy-consent step that runs before any ad starts.
//
// It asks the maker's country lookup once per run (not at all once consent
// is stored); when the answer says consent is required it shows the terms
// panel, otherwise it records consent by itself. Two class-wide flags carry
// the outcome to the ad layer: windowClosed (the step is over, ads may start)
// and AgreeBool (the player agreed; passed on to the mediation SDK).
//
// The panel is a full-screen overlay whose only way out is Agree: Disagree
// shows the refusal message and leaves the player on it.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor {

class HttpRequest;

class Consent : public Behavior, public Scriptable {
public:
    static constexpr const char* kRefusalMessage =
        "In order to play the game you must agree to this privacy policy and give an explicit and informed "
        "consent to the processing of your personal data in accordance with this privacy policy.";

    GameObject ChangeText;           // carries the panel's main UiText
    GameObject TermsOfServicePanel;  // hidden until the lookup asks for consent
    static bool AgreeBool;
    static bool windowClosed;
    std::string URL;
    int state = 0;  // 2: the lookup failed
    std::optional<std::vector<std::string>> values;

    void Agree();
    void DisAgree();
    void PanelClose();
    bool GetValue() const { return AgreeBool; }
    Routine SetEU();
    Routine LoadWebSetings();
    // The panel's link to the maker's privacy policy.
    void OpenPolicy();

    // Whether the terms panel is up and holding the game.
    bool panelShown() const;

    void onCreate() override;
    void onStart() override;
    void inspect(nlohmann::json& out) const override;
    // "Agree", "DisAgree" and "OpenPolicy" while the panel is shown.
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    bool storedAgreement();
    void storeAgreement();
};

}  // namespace velmor
