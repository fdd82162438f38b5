// Inline markup of text components: <color=name|#rrggbb[aa]>...</color>,
// <size=N>...</size> and line breaks. Unknown tags are kept as text.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace velmor {

struct TextRun {
    std::string text;           // never contains '\n'
    std::optional<Color> color;  // none: the component's colour
    std::optional<float> size;   // none: the component's size
    bool lineBreakAfter = false;
};

std::vector<TextRun> parseRichText(std::string_view text);
// The text with every recognised tag removed.
std::string stripRichText(std::string_view text);
std::optional<Color> parseColorName(std::string_view name);

}  // namespace velmor
