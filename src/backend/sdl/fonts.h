// FontLibrary: the game's two typefaces (DejaVu Sans regular and bold) and
// the colour emoji font, opened per pixel size on demand. Text is split into
// plain and emoji segments: a character the text face lacks (or one asked
// for in emoji form) is drawn from the emoji font, in its own colours.
#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "backend/sdl/image.h"
#include "platform/math.h"

namespace velmor {

enum class FontFace { Sans, SansBold, Emoji };

struct TextSize {
    int width = 0;
    int height = 0;  // one line
    int ascent = 0;
};

class FontLibrary {
public:
    // Looks for the fonts in $VELMOR_FONT_DIR, then the usual system folders.
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // False when a font file is missing; text is then left out (with one log line).
    bool ready() const { return ready_; }
    bool hasEmoji() const { return !emojiPath_.empty(); }

    // Size of one line of text at `pixels` (the font size); no layout.
    TextSize measure(std::string_view utf8, bool bold, int pixels);
    // One line: text glyphs in `color`, emoji in their own colours, and a
    // black outline of `outline` pixels around everything when asked.
    Image render(std::string_view utf8, bool bold, int pixels, Color color, int outline = 0);

    TTF_Font* font(FontFace face, int pixels, int outline = 0);

private:
    struct Segment {
        std::string text;
        bool emoji;
    };
    std::vector<Segment> split(std::string_view utf8, bool bold);
    Image renderSegment(const Segment& s, bool bold, int pixels, Color color, int outline);
    float emojiScale(int pixels, bool bold);

    bool ready_ = false;
    bool ownsTtf_ = false;
    std::string sansPath_, boldPath_, emojiPath_;
    std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;
};

}  // namespace velmor
