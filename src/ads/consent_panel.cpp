/*
 * Builds the consent overlay as a tree of UI objects: a canvas root, a full-screen blocker under
 * it, and a card with the notice and three buttons. The Consent component sits on the root, and
 * the buttons reach it by operation name, so those strings must match what Consent declares.
 */
#include "ads/consent_panel.h"

#include "ads/consent.h"
#include "ads/ui_build.h"
#include "platform/ui.h"

namespace velmor {

namespace {
constexpr const char* kNotice =
    "Velmor Slots and its ad partners use data from this device, such as an advertising identifier and an "
    "approximate location, to show ads that may interest you and to measure how they do.\n\n"
    "Please read our privacy policy and tell us whether you agree to this processing of your personal data.";
}

Consent& addConsentPanel(Engine& engine) {
    GameObject root = engine.create("ConsentCanvas");
    root.add<UiCanvas>().sortingOrder = 900;

    GameObject panel = ui::blocker(engine, "TermsOfServicePanel", root, Color::rgb8(6, 8, 18, 225));
    GameObject card = ui::box(engine, "TermsCard", panel, {36, 150, 528, 700}, Color::rgb8(34, 30, 64), 24);
    ui::box(engine, "TermsCardTrim", card, {24, 0, 480, 8}, Color::rgb8(255, 196, 60), 4);
    ui::label(engine, "TermsTitle", card, {24, 36, 480, 60}, "Your privacy", 40, Color::rgb8(255, 214, 90));
    GameObject text = ui::label(engine, "ChangeText", card, {36, 116, 456, 330}, kNotice, 24, Color::white(),
                                TextAlign::Center, false);
    auto& consent = root.add<Consent>();
    ui::button(engine, "PrivacyPolicyLink", card, {104, 462, 320, 52}, "Read the privacy policy",
               Color::rgb8(52, 48, 92), root, "OpenPolicy", 24, Color::rgb8(140, 210, 255));
    // The two buttons fill the 528-wide card evenly: 36 margin, 216 button, 24 gap, 216 button, 36
    // margin.
    ui::button(engine, "AgreeButton", card, {36, 560, 216, 96}, "Agree", Color::rgb8(46, 170, 86), root, "Agree", 34);
    ui::button(engine, "DisagreeButton", card, {276, 560, 216, 96}, "Disagree", Color::rgb8(96, 92, 116), root,
               "DisAgree", 34);
    // Only the panel is hidden; the root that carries Consent stays active.
    panel.setActive(false);

    // Consent gets its handles here, after both objects exist.
    consent.TermsOfServicePanel = panel;
    consent.ChangeText = text;
    return consent;
}

}  // namespace velmor
