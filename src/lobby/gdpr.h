// The first-run consent screen: a notice about personalised ads and a Yes
// or No answer, kept in the store so that it is asked once. A thank-you
// panel follows either answer; closing it goes on to the loading bar.
// (The country-gated consent that the ads wait for is another step, in ads/.)
#pragma once

#include <string>

#include "platform/behavior.h"
#include "platform/game_object.h"
#include "platform/scriptable.h"

namespace velmor {

class GDPR : public Behavior, public Scriptable {
public:
    static const std::string MainString;

    GameObject mainPanel, yesPanel, noPanel;
    GameObject mainText;

    void onStart() override;

    void onYesClick();
    void onNoClick();
    void onPLClick();
    void onCloseClick();

    void inspect(nlohmann::json& out) const override;
    // The screen's buttons by their operation: onYesClick, onNoClick, onPLClick, onCloseClick.
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void answer(int agreed, GameObject thanks);
};

}  // namespace velmor
