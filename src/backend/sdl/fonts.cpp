/*
 * Finds the font files, opens faces on demand and turns one line of UTF-8 into a size or a
 * picture. Both measure and render cut the line into plain and emoji runs with split, then handle
 * each run with its own face. Faces come from font, which keeps them in fonts_ and resizes them in
 * place, so a face's size is whatever the last call asked for. Emoji runs are made at the strike
 * size and shrunk to the text's line height. The lock covers starting, stopping, opening and
 * closing, while fonts_ itself is unguarded and belongs to one thread.
 */
#include "backend/sdl/fonts.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "platform/log.h"

namespace velmor {

namespace {

// The emoji font is a bitmap font with one strike; it is opened at that size and scaled.
constexpr int kEmojiStrike = 109;

// The font renderer's shared state (its library, its list of faces) changes when a face
// opens or closes; drawing with faces of one's own needs no lock.
std::mutex& faceListLock() {
    static std::mutex m;
    return m;
}

// VELMOR_FONT_DIR is tried before the listed folders, and the first existing file wins. An empty
// string means not found, which the constructor and font test for.
std::string findFont(const char* file, std::initializer_list<const char*> folders) {
    namespace fs = std::filesystem;
    if (const char* dir = std::getenv("VELMOR_FONT_DIR")) {
        fs::path p = fs::path(dir) / file;
        if (fs::exists(p)) return p.string();
    }
    for (const char* folder : folders) {
        fs::path p = fs::path(folder) / file;
        std::error_code ec;
        if (fs::exists(p, ec)) return p.string();
    }
    return {};
}

// Reads one UTF-8 character at i, which must be inside s, and moves i past it. The lead byte gives
// the count of following bytes, each adding six bits: F0 9F 98 80 has three, the lead leaves 0,
// and 1F, 18, 00 build 0x1F600. A sequence cut off by the end of s stops there, and i moves at
// least one byte, so the loop in split ends.
char32_t decode(std::string_view s, size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c < 0x80 ? 0 : c < 0xE0 ? 1 : c < 0xF0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    ++i;
    for (int k = 0; k < extra && i < s.size(); ++k, ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[i]) & 0x3F);
    return cp;
}

// Characters that belong to the emoji before them.
bool joinsEmoji(char32_t cp) {
    // In order: the emoji presentation selector, the zero-width joiner, the enclosing keycap, the
    // skin tones and the tag characters used in some flags.
    return cp == 0xFE0F || cp == 0x200D || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
           (cp >= 0xE0020 && cp <= 0xE007F);
}

// Channels are clamped and rounded, so 0.5 becomes 128; the colour's own alpha is dropped and text
// is drawn opaque.
SDL_Color sdlColor(Color c) {
    auto q = [](float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); };
    return {q(c.r), q(c.g), q(c.b), 255};
}

// Takes ownership of s and frees it on every path. A null surface, as from a failed render, gives
// an empty image.
Image fromSurface(SDL_Surface* s) {
    Image out;
    if (!s) return out;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba) return out;
    out = Image(rgba->w, rgba->h);
    // Copied row by row because a surface's pitch may be wider than its pixels.
    for (int y = 0; y < rgba->h; ++y)
        std::memcpy(out.row(y), static_cast<uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4);
    SDL_FreeSurface(rgba);
    return out;
}

}  // namespace

FontLibrary::FontLibrary() {
    {
        // Counted: the renderer stays up while any library uses it.
        std::lock_guard<std::mutex> lock(faceListLock());
        if (TTF_Init() != 0) {
            log::error("fonts: cannot start the font renderer: ", TTF_GetError());
            return;
        }
        // Lets the destructor call TTF_Quit only for a TTF_Init that succeeded, keeping the
        // library's count balanced.
        started_ = true;
    }
    auto folders = {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/TTF", "/usr/share/fonts/dejavu",
                    "/usr/local/share/fonts"};
    sansPath_ = findFont("DejaVuSans.ttf", folders);
    boldPath_ = findFont("DejaVuSans-Bold.ttf", folders);
    emojiPath_ = findFont("NotoColorEmoji.ttf", {"/usr/share/fonts/truetype/noto", "/usr/share/fonts/noto",
                                                 "/usr/share/fonts/TTF", "/usr/local/share/fonts"});
    if (boldPath_.empty()) boldPath_ = sansPath_;
    // Only the regular face decides this: bold falls back to it, and without the emoji font split
    // yields plain runs only.
    ready_ = !sansPath_.empty();
    if (!ready_) log::error("fonts: DejaVuSans.ttf not found (install fonts-dejavu-core); texts are not drawn");
    if (emojiPath_.empty()) log::warning("fonts: NotoColorEmoji.ttf not found (install fonts-noto-color-emoji)");
}

FontLibrary::~FontLibrary() {
    std::lock_guard<std::mutex> lock(faceListLock());
    // Faces must be closed before TTF_Quit, which may shut down the library they belong to.
    for (auto& [key, f] : fonts_) TTF_CloseFont(f.font);
    if (started_) TTF_Quit();
}

// The key is face and outline, not size, so asking for another size changes the face behind
// pointers handed out earlier. Ask again before drawing at a given size. The library keeps
// ownership, and null means the face could not be opened.
TTF_Font* FontLibrary::font(FontFace face, int pixels, int outline) {
    if (face == FontFace::Emoji) pixels = kEmojiStrike;
    pixels = std::clamp(pixels, 1, 512);
    const auto key = std::make_pair(static_cast<int>(face), outline);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        Open& open = it->second;
        // The size is recorded only if the change worked, so after a failure the next call tries
        // again.
        if (open.pixels != pixels && TTF_SetFontSize(open.font, pixels) == 0) open.pixels = pixels;
        return open.font;
    }
    const std::string& path = face == FontFace::Emoji ? emojiPath_ : face == FontFace::SansBold ? boldPath_ : sansPath_;
    if (path.empty() || !started_) return nullptr;
    TTF_Font* f = nullptr;
    {
        std::lock_guard<std::mutex> lock(faceListLock());
        f = TTF_OpenFont(path.c_str(), pixels);
    }
    if (!f) {
        log::error("fonts: cannot open '", path, "': ", TTF_GetError());
        // Makes hasEmoji false, so later calls to split send these characters to the text face and
        // the open is not retried.
        if (face == FontFace::Emoji) emojiPath_.clear();
        return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(f, outline);
    fonts_[key] = {f, pixels};
    return f;
}

TTF_Font* FontLibrary::anySize(FontFace face) {
    if (auto it = fonts_.find(std::make_pair(static_cast<int>(face), 0)); it != fonts_.end()) return it->second.font;
    return font(face, face == FontFace::Emoji ? kEmojiStrike : 16);
}

std::vector<FontLibrary::Segment> FontLibrary::split(std::string_view utf8, bool bold) {
    std::vector<Segment> out;
    // Which characters a face has does not depend on its size.
    TTF_Font* text = anySize(bold ? FontFace::SansBold : FontFace::Sans);
    TTF_Font* emoji = hasEmoji() ? anySize(FontFace::Emoji) : nullptr;
    size_t i = 0;
    bool previousEmoji = false;
    while (i < utf8.size()) {
        size_t start = i;
        char32_t cp = decode(utf8, i);
        size_t peek = i;
        char32_t next = peek < utf8.size() ? decode(utf8, peek) : 0;
        bool isEmoji;
        // These characters stay with the emoji before them whatever the text face holds; cutting
        // them off would break the sequence into separate glyphs.
        if (previousEmoji && joinsEmoji(cp)) {
            isEmoji = true;
        } else {
            bool textHas = text && TTF_GlyphIsProvided32(text, cp);
            bool emojiHas = emoji && TTF_GlyphIsProvided32(emoji, cp);
            // A character both faces have goes to the text face unless 0xFE0F follows. ASCII stays
            // text even then, so digits are not taken from the emoji font.
            isEmoji = emojiHas && (!textHas || next == 0xFE0F) && cp > 0x7F;
        }
        // A ZWJ sequence continues with the character after the joiner.
        if (isEmoji && cp == 0x200D && i < utf8.size()) decode(utf8, i);
        if (out.empty() || out.back().emoji != isEmoji) out.push_back({{}, isEmoji});
        out.back().text.append(utf8.substr(start, i - start));
        previousEmoji = isEmoji;
    }
    return out;
}

float FontLibrary::emojiScale(int pixels, bool bold) {
    TTF_Font* text = font(bold ? FontFace::SansBold : FontFace::Sans, pixels);
    TTF_Font* emoji = font(FontFace::Emoji, kEmojiStrike);
    if (!text || !emoji) return 1;
    // An emoji stands as tall as a capital letter's line.
    return static_cast<float>(TTF_FontHeight(text)) / TTF_FontHeight(emoji);
}

// Height and ascent come from the text face alone, and no outline is counted. Each emoji run's
// width is scaled and rounded by itself, as renderSegment does with its picture.
TextSize FontLibrary::measure(std::string_view utf8, bool bold, int pixels) {
    TextSize size;
    if (!ready_) return size;
    TTF_Font* text = font(bold ? FontFace::SansBold : FontFace::Sans, pixels);
    if (!text) return size;
    size.height = TTF_FontHeight(text);
    size.ascent = TTF_FontAscent(text);
    for (const Segment& s : split(utf8, bold)) {
        int w = 0, h = 0;
        if (s.emoji) {
            if (TTF_Font* e = font(FontFace::Emoji, kEmojiStrike); e && TTF_SizeUTF8(e, s.text.c_str(), &w, &h) == 0)
                size.width += static_cast<int>(w * emojiScale(pixels, bold) + 0.5f);
        } else if (TTF_SizeUTF8(text, s.text.c_str(), &w, &h) == 0) {
            size.width += w;
        }
    }
    return size;
}

Image FontLibrary::renderSegment(const Segment& s, bool bold, int pixels, Color color, int outline) {
    if (s.emoji) {
        TTF_Font* e = font(FontFace::Emoji, kEmojiStrike);
        if (!e) return {};
        Image big = fromSurface(TTF_RenderUTF8_Blended(e, s.text.c_str(), {255, 255, 255, 255}));
        if (big.empty()) return big;
        float k = emojiScale(pixels, bold);
        Image small = big.resized(std::max(1, static_cast<int>(big.width() * k + 0.5f)),
                                  std::max(1, static_cast<int>(big.height() * k + 0.5f)));
        // An outlined emoji gets a margin instead of a black ring, so that render can overlap it
        // like outlined text.
        if (outline <= 0) return small;
        Image framed(small.width() + 2 * outline, small.height() + 2 * outline);
        drawOver(framed, small, outline, outline);
        return framed;
    }
    FontFace face = bold ? FontFace::SansBold : FontFace::Sans;
    TTF_Font* f = font(face, pixels);
    if (!f) return {};
    Image glyphs = fromSurface(TTF_RenderUTF8_Blended(f, s.text.c_str(), sdlColor(color)));
    if (outline <= 0 || glyphs.empty()) return glyphs;
    TTF_Font* o = font(face, pixels, outline);
    Image ring = o ? fromSurface(TTF_RenderUTF8_Blended(o, s.text.c_str(), {0, 0, 0, 255})) : Image{};
    if (ring.empty()) return glyphs;
    // The outlined picture is larger by the outline on each side, so this offset centres the
    // coloured glyphs on it.
    drawOver(ring, glyphs, outline, outline);
    return ring;
}

Image FontLibrary::render(std::string_view utf8, bool bold, int pixels, Color color, int outline) {
    if (!ready_ || utf8.empty()) return {};
    TTF_Font* text = font(bold ? FontFace::SansBold : FontFace::Sans, pixels);
    if (!text) return {};
    std::vector<Image> parts;
    int width = 0, height = TTF_FontHeight(text) + 2 * outline;
    for (const Segment& s : split(utf8, bold)) {
        parts.push_back(renderSegment(s, bold, pixels, color, outline));
        // Neighbouring outlined segments overlap by their outline so the gap matches plain text.
        width += std::max(0, parts.back().width() - 2 * outline);
        height = std::max(height, parts.back().height());
    }
    Image line(std::max(1, width + 2 * outline), std::max(1, height));
    int x = 0;
    for (const Image& p : parts) {
        // Parts of different heights are centred on the line.
        drawOver(line, p, x, (height - p.height()) / 2);
        x += std::max(0, p.width() - 2 * outline);
    }
    return line;
}

}  // namespace velmor
