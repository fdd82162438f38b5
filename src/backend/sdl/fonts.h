// FontLibrary: the game's two typefaces (DejaVu Sans regular and bold) and
// the colour emoji font. Each face is opened once (and once more for an
// outline width) and set to the pixel size each call asks for, so a game
// that writes at thirty sizes holds five faces, not thirty. Text is split
// into plain and emoji segments: a character the text face lacks (or one
// asked for in emoji form) is drawn from the emoji font, in its own colours.
//
// One library is used by one thread; libraries on different threads may
// work at the same time (opening and closing faces is serialised inside).
#pragma once

#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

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

    // The face set to `pixels` (the emoji face has one size, whatever is asked).
    TTF_Font* font(FontFace face, int pixels, int outline = 0);
    size_t openFaces() const { return fonts_.size(); }

private:
    struct Segment {
        std::string text;
        bool emoji;
    };
    std::vector<Segment> split(std::string_view utf8, bool bold);
    Image renderSegment(const Segment& s, bool bold, int pixels, Color color, int outline);
    float emojiScale(int pixels, bool bold);
    // The face at whatever size it was last set to, for questions that do not depend on it.
    TTF_Font* anySize(FontFace face);

    struct Open {
        TTF_Font* font = nullptr;
        int pixels = 0;
    };
    bool ready_ = false;
    bool started_ = false;
    std::string sansPath_, boldPath_, emojiPath_;
    std::map<std::pair<int, int>, Open> fonts_;  // by face and outline
};

}  // namespace velmor
