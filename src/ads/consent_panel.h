// The terms panel of the consent step as a full-screen overlay: a dimmed
// layer that takes every press aimed at the UI under it, a card with the
// notice, a link to the privacy policy, and the Agree and Disagree buttons.
// It starts hidden; Consent shows it when the country lookup asks for it.
#pragma once

#include "platform/engine.h"

namespace velmor {

class Consent;

// Adds the overlay and its Consent component to the scene being built.
Consent& addConsentPanel(Engine& engine);

}  // namespace velmor
