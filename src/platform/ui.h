// Screen-space UI: panels, texts, images and buttons laid out in reference
// pixels of a 600 x 1024 portrait screen (top-left origin) and scaled to the
// real screen. A UiRect is relative to the nearest ancestor UiRect. UI draws
// above the world, canvases by sortingOrder, then in hierarchy order.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"
#include "platform/operations.h"
#include "platform/text.h"

namespace velmor {

constexpr float kReferenceWidth = 600;
constexpr float kReferenceHeight = 1024;

class UiCanvas : public Component {
public:
    int sortingOrder = 0;
};

class UiRect : public Component {
public:
    UiRect() = default;
    explicit UiRect(Rect r) : rect(r) {}
    Rect rect{};
};

class UiImage : public Component {
public:
    SpriteId sprite{};  // none: a plain rectangle in `color`
    Color color = Color::white();
    float fillAmount = 1;  // 0..1, fills from the left
    float cornerRadius = 0;  // reference pixels, for plain rectangles
};

class UiText : public Component {
public:
    std::string text;
    Color color = Color::white();
    float fontSize = 28;  // reference pixels
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    float outline = 0;
};

// A clickable UI element: a press and release inside its rect invokes
// `operation` (with `argument`) on `target` as a message.
class UiButton : public Component {
public:
    bool interactable = true;
    GameObject target{};
    std::string operation;
    Value argument{};
    bool pressed = false;  // held down right now (drawn darker)
};

}  // namespace velmor
