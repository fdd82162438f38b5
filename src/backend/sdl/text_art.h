// TextArt: a text command's block of lines made into one picture: rich-text
// runs laid out (wrapped at a width when asked), each line aligned, glyphs
// in their run's colour with a black outline when asked, emoji in their own
// colours. Made where the fonts are (the art worker), so no frame waits for
// text either; the frame only places the block and fades it as a whole.
#pragma once

#include <cstdint>
#include <string>

#include "backend/sdl/image.h"
#include "platform/math.h"
#include "platform/render_list.h"
#include "platform/text.h"

namespace velmor {

class FontLibrary;

struct TextRequest {
    std::string text;  // rich-text markup allowed
    float size = 16;   // font size in pixels
    float sizeUnit = 1;
    bool bold = false;
    int outline = 0;      // pixels
    float wrapWidth = 0;  // 0: lines break only where the text says
    TextAlign alignment = TextAlign::Center;
    Color color = Color::white();  // runs without their own; its alpha is the frame's to apply
};

TextRequest textRequest(const DrawCommand& text);
// Tells requests apart (the same text, look and wrap make the same picture).
uint64_t textKey(const TextRequest& request);

struct TextPicture {
    Image image;         // straight alpha
    int blockWidth = 0;  // the laid-out lines, which anchors place
    int blockHeight = 0;
    int originX = 0;  // where the block's top-left corner lies in the image
    int originY = 0;
};

TextPicture renderText(FontLibrary& fonts, const TextRequest& request);

}  // namespace velmor
