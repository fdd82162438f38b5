// Memory::LoadLevelButton: the way back to the slot, on the back button
// (and on the banner's collect button). It loads `LevelName` in every state
// of the game; leaving before a triple hands the slot the 0 it put into the
// carrier. Escape presses the button that has `escapeKey`.
#pragma once

#include <string>

#include "platform/behavior.h"
#include "platform/scriptable.h"

namespace velmor::Memory {

class LoadLevelButton : public Behavior, public Scriptable {
public:
    std::string LevelName;   // the scene to load; empty: the button does nothing
    bool escapeKey = false;  // Escape presses this button

    void Back();
    void onFrame() override;

    void inspect(nlohmann::json&) const override {}
    // The button by its object's name ("Back", "Collect") while it is shown.
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor::Memory
