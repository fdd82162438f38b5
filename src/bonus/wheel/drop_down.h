// DropDown: a screen-space list chooser. A press on its caption opens the
// list of options below it; a press on an option picks it, closes the list
// and tells whoever listens. Built from plain UI buttons, so the pointer,
// scripts and tests press it like any other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/behavior.h"
#include "platform/math.h"

namespace velmor::Quillon {

class DropDown : public Behavior {
public:
    std::vector<std::string> options;
    GameObject caption;  // the shown choice (a UiText on the caption button)
    GameObject list;     // holds one button per option, shown while open
    std::function<void(int)> onValueChanged;
    // The option buttons' plates: the chosen one stands out.
    Color optionColor = Color::rgb8(70, 40, 120);
    Color chosenColor = Color::rgb8(150, 90, 220);

    int value() const { return value_; }
    // Picks an option: the caption follows, the listener is told if it changed.
    void setValue(int v);
    void setValueWithoutNotify(int v);
    bool open() const;

    void Toggle();
    void Choose(int option);

protected:
    void declareOperations(Operations& ops) override;

private:
    void showCaption();
    int value_ = 0;
};

}  // namespace velmor::Quillon
