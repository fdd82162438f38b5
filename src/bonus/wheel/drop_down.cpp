/*
 * Keeps a chosen option and the list's open state in step with what is drawn. Toggle opens or
 * closes the list, Choose closes it and hands the option to setValue, and the paths that change
 * something end in showCaption.
 */
#include "bonus/wheel/drop_down.h"

#include "platform/ui.h"
#include "platform/world.h"

namespace velmor::Quillon {

namespace {
constexpr const char* kOpenMark = "  \xE2\x96\xB2";    // up-pointing triangle
constexpr const char* kClosedMark = "  \xE2\x96\xBC";  // down-pointing triangle
}  // namespace

void DropDown::declareOperations(Operations& ops) {
    ops.add("Toggle", [this] { Toggle(); });
    ops.add("Choose", [this](int option) { Choose(option); });
}

bool DropDown::open() const {
    return list && list.activeSelf();
}

void DropDown::Toggle() {
    if (list) list.setActive(!list.activeSelf());
    showCaption();
}

void DropDown::Choose(int option) {
    // Closed before the value is set, so the caption drawn by setValue already carries the closed
    // mark.
    if (list) list.setActive(false);
    setValue(option);
}

void DropDown::setValue(int v) {
    if (v < 0 || static_cast<size_t>(v) >= options.size()) return;
    // Compared before the next call overwrites value_; choosing the same option again does not
    // call the listener.
    const bool changed = v != value_;
    setValueWithoutNotify(v);
    if (changed && onValueChanged) onValueChanged(v);
}

void DropDown::setValueWithoutNotify(int v) {
    if (v < 0 || static_cast<size_t>(v) >= options.size()) return;
    value_ = v;
    showCaption();
}

void DropDown::showCaption() {
    if (list)
        for (size_t i = 0; i < list.childCount(); ++i)
            if (auto* plate = list.child(i).get<UiImage>())
                plate->color = static_cast<int>(i) == value_ ? chosenColor : optionColor;
    // With no options, value_ is still 0 and would index an empty list.
    if (!caption || options.empty()) return;
    if (auto* t = caption.get<UiText>())
        t->text = options[static_cast<size_t>(value_)] + (open() ? kOpenMark : kClosedMark);
}

}  // namespace velmor::Quillon
