// TextMesh: text placed in the world (the slot's displays, labels on objects).
// Supports the inline markup of rich_text.h. It turns with its object about
// the screen axis, like a sprite (a label on a wheel reads along its slice).
#pragma once

#include <string>

#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

enum class TextAlign { Left, Center, Right };

class TextMesh : public Component {
public:
    std::string text;
    Color color = Color::white();
    // World height of one line at fontSize; a <size=N> run is N / fontSize of it.
    float characterSize = 0.3f;
    float fontSize = 32;
    TextAnchor anchor = TextAnchor::MiddleCenter;
    TextAlign alignment = TextAlign::Center;
    bool bold = true;
    float outline = 0;  // outline in pixels of the drawn text, black
    int sortingOrder = 10;
};

}  // namespace velmor
