/*
 * A draw command is reduced to a request holding what shapes the picture, and that request is both
 * hashed into a key and rendered. Rendering first lays the text out in measured pieces and lines,
 * then renders the pieces at whole-pixel positions while growing the bounds, and at last composes
 * them into an image of the final size. Request alpha is left out throughout, while a run's own
 * alpha is applied when its piece is composed.
 */
#include "backend/sdl/text_art.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "backend/sdl/fonts.h"
#include "platform/rich_text.h"

namespace velmor {

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t';
}

struct Piece {
    std::string text;
    int pixels;
    Color color;  // its alpha: the run's own, which the frame's fade multiplies
    TextSize size;
};

// The ascent is that of the tallest piece, which sets the baseline for the others.
struct Line {
    std::vector<Piece> pieces;
    int width = 0, height = 0, ascent = 0;
};

// Lines are filled at the back of the list, which always holds at least one. Widths are sums of
// measured pieces, and wrapping compares them with the limit in the same pixels.
std::vector<Line> layout(FontLibrary& fonts, const TextRequest& r) {
    std::vector<Line> lines(1);
    const int basePixels = std::max(1, static_cast<int>(std::lround(r.size)));
    auto finishLine = [&] {
        Line& l = lines.back();
        if (l.pieces.empty()) {
            TextSize s = fonts.measure(" ", r.bold, basePixels);
            l.height = s.height;
            l.ascent = s.ascent;
        }
        lines.emplace_back();
    };
    auto add = [&](std::string text, int pixels, Color color) {
        if (text.empty()) return;
        Line& l = lines.back();
        TextSize s = fonts.measure(text, r.bold, pixels);
        l.width += s.width;
        l.height = std::max(l.height, s.height);
        l.ascent = std::max(l.ascent, s.ascent);
        l.pieces.push_back({std::move(text), pixels, color, s});
    };
    const float limit = r.wrapWidth;
    for (const TextRun& run : parseRichText(r.text)) {
        const int pixels = run.size ? std::max(1, static_cast<int>(std::lround(*run.size * r.sizeUnit))) : basePixels;
        // A run's own colour keeps its alpha; the request's is made opaque because the frame fades
        // the block.
        const Color color = run.color ? *run.color : r.color.withAlpha(1);
        if (limit <= 0) {
            add(run.text, pixels, color);
        } else {
            // Greedy word wrap: a word that does not fit starts the next line.
            size_t i = 0;
            std::string pending;
            while (i < run.text.size()) {
                size_t j = i;
                while (j < run.text.size() && isSpace(run.text[j])) ++j;
                while (j < run.text.size() && !isSpace(run.text[j])) ++j;
                // A word carries the blanks before it, so the spacing is measured with it.
                std::string word = run.text.substr(i, j - i);
                const int current = lines.back().width + fonts.measure(pending, r.bold, pixels).width;
                const int extra = fonts.measure(word, r.bold, pixels).width;
                // With 80 pixels used, a limit of 100 and a word of 30, the word moves down and
                // loses its leading blanks. On a line still at width 0 it stays, so a word wider
                // than the limit overflows whole instead of leaving an empty line above it.
                if (current + extra > limit && (current > 0)) {
                    add(pending, pixels, color);
                    pending.clear();
                    finishLine();
                    size_t k = 0;
                    while (k < word.size() && isSpace(word[k])) ++k;
                    word = word.substr(k);
                }
                pending += word;
                i = j;
            }
            add(pending, pixels, color);
        }
        if (run.lineBreakAfter) finishLine();
    }
    // A break at the very end of the text adds no blank line to the block's height.
    if (lines.back().pieces.empty() && lines.size() > 1) lines.pop_back();
    for (Line& l : lines)
        if (l.height == 0) {
            TextSize s = fonts.measure(" ", r.bold, basePixels);
            l.height = s.height;
            l.ascent = s.ascent;
        }
    return lines;
}

struct Placed {
    Image image;
    int x, y;  // top-left, relative to the block's
    float alpha;
};

}  // namespace

// Forcing alpha to 1 keeps a fading text on the same key, so a fade needs no new picture. A wrap
// width of 0 stands for no wrapping, also when the box has no width.
TextRequest textRequest(const DrawCommand& c) {
    TextRequest r;
    r.text = c.text;
    r.size = c.size;
    r.sizeUnit = c.sizeUnit;
    r.bold = c.bold;
    r.outline = std::max(0, static_cast<int>(std::lround(c.outline)));
    r.wrapWidth = c.wrap && c.box.width > 0 ? c.box.width : 0;
    r.alignment = c.alignment;
    r.color = c.color.withAlpha(1);
    return r;
}

// FNV-1a over the fields one by one, since hashing the whole struct would take in padding and the
// string's pointer. A new field that changes the picture must be mixed in here, or different
// requests would share a key.
uint64_t textKey(const TextRequest& r) {
    uint64_t h = 0xCBF29CE484222325ull;
    auto mix = [&](const void* p, size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001B3ull;
    };
    mix(r.text.data(), r.text.size());
    const size_t n = r.text.size();
    mix(&n, sizeof n);
    mix(&r.size, sizeof r.size);
    mix(&r.sizeUnit, sizeof r.sizeUnit);
    mix(&r.bold, sizeof r.bold);
    mix(&r.outline, sizeof r.outline);
    mix(&r.wrapWidth, sizeof r.wrapWidth);
    mix(&r.alignment, sizeof r.alignment);
    mix(&r.color, sizeof r.color);
    return h;
}

TextPicture renderText(FontLibrary& fonts, const TextRequest& r) {
    TextPicture out;
    if (!fonts.ready() || r.text.empty()) return out;
    const std::vector<Line> lines = layout(fonts, r);
    for (const Line& l : lines) {
        out.blockWidth = std::max(out.blockWidth, l.width);
        out.blockHeight += l.height;
    }
    // Each piece where the frame would have put it, by whole pixels from the block's corner.
    std::vector<Placed> placed;
    // The bounds start as the block itself, so the image covers it even where no glyph reaches.
    int x0 = 0, y0 = 0, x1 = out.blockWidth, y1 = out.blockHeight;
    float y = 0;
    for (const Line& l : lines) {
        float x = 0;
        if (r.alignment == TextAlign::Center) x += (out.blockWidth - l.width) / 2.0f;
        if (r.alignment == TextAlign::Right) x += static_cast<float>(out.blockWidth - l.width);
        for (const Piece& p : l.pieces) {
            Image img = fonts.render(p.text, r.bold, p.pixels, p.color.withAlpha(1), r.outline);
            if (!img.empty()) {
                // Pieces of different sizes share the line's baseline.
                const int px = static_cast<int>(std::round(x)) - r.outline;
                // A piece with ascent 18 on a line with ascent 30 starts 12 pixels lower. The
                // outline is taken off so that it spreads outside the laid-out position.
                const int py = static_cast<int>(std::round(y + l.ascent - p.size.ascent)) - r.outline;
                x0 = std::min(x0, px), y0 = std::min(y0, py);
                x1 = std::max(x1, px + img.width()), y1 = std::max(y1, py + img.height());
                placed.push_back({std::move(img), px, py, p.color.a});
            }
            // Advances even when nothing was rendered, so the following pieces keep their places.
            x += p.size.width;
        }
        y += l.height;
    }
    // The block's size is still returned when there is nothing to draw.
    if (placed.empty()) return out;
    // x0 and y0 are never above 0, so the origin is never negative: a leftmost piece at -2 gives
    // an originX of 2.
    out.originX = -x0;
    out.originY = -y0;
    out.image = Image(x1 - x0, y1 - y0);
    for (const Placed& p : placed) drawOver(out.image, p.image, p.x - x0, p.y - y0, p.alpha);
    return out;
}

}  // namespace velmor
