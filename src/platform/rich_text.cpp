/*
 * Turns marked-up text into a flat list of runs, each with one style and an optional line break
 * after it. parseRichText walks the characters, asks readTag about each '<', and keeps open
 * colours and sizes on two separate stacks, so closing a tag brings back the value outside it.
 * stripRichText goes through the same parser, so both agree on what counts as a tag.
 */
#include "platform/rich_text.h"

#include <charconv>
#include <cstdlib>

namespace velmor {

std::optional<Color> parseColorName(std::string_view name) {
    struct Named {
        std::string_view name;
        Color color;
    };
    static const Named kNames[] = {
        {"white", Color::white()},     {"black", Color::black()},          {"yellow", Color::yellow()},
        {"red", Color::red()},         {"green", {0, 0.5f, 0, 1}},         {"lime", Color::lime()},
        {"blue", {0, 0, 1, 1}},        {"cyan", {0, 1, 1, 1}},             {"magenta", {1, 0, 1, 1}},
        {"orange", {1, 0.65f, 0, 1}},  {"grey", Color::grey()},            {"gray", Color::grey()},
        {"purple", {0.5f, 0, 0.5f, 1}}, {"gold", {1, 0.84f, 0, 1}},
    };
    for (auto& n : kNames)
        if (n.name == name) return n.color;
    if (!name.empty() && name[0] == '#' && (name.size() == 7 || name.size() == 9)) {
        // Reads two hex digits at i, or gives -1 when from_chars does not consume both characters.
        // For "#ff8000" the calls give 255, 128 and 0, and alpha falls back to 255.
        auto hex = [&](size_t i) -> int {
            int v = 0;
            auto r = std::from_chars(name.data() + i, name.data() + i + 2, v, 16);
            return r.ec == std::errc() && r.ptr == name.data() + i + 2 ? v : -1;
        };
        int r = hex(1), g = hex(3), b = hex(5), a = name.size() == 9 ? hex(7) : 255;
        if (r < 0 || g < 0 || b < 0 || a < 0) return std::nullopt;
        return Color::rgb8(r, g, b, a);
    }
    return std::nullopt;
}

namespace {

struct Tag {
    enum Kind { None, ColorOpen, ColorClose, SizeOpen, SizeClose } kind = None;
    Color color;
    float size = 0;
    size_t length = 0;
};

Tag readTag(std::string_view s) {
    Tag t;
    if (s.empty() || s[0] != '<') return t;
    size_t close = s.find('>');
    if (close == std::string_view::npos) return t;
    std::string_view body = s.substr(1, close - 1);
    // For "<size=20>" the '>' is at index 8, so body is "size=20" and length is 9.
    t.length = close + 1;
    if (body == "/color") {
        t.kind = Tag::ColorClose;
    } else if (body == "/size") {
        t.kind = Tag::SizeClose;
    } else if (body.rfind("color=", 0) == 0) {
        std::string_view v = body.substr(6);
        if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
        if (auto c = parseColorName(v)) {
            t.kind = Tag::ColorOpen;
            t.color = *c;
        }
    } else if (body.rfind("size=", 0) == 0) {
        std::string value(body.substr(5));
        char* end = nullptr;
        float f = std::strtof(value.c_str(), &end);
        // The number must fill the whole value, so "20px" and an empty value leave the tag as
        // text, as do zero and negative sizes.
        if (end && *end == '\0' && !value.empty() && f > 0) {
            t.kind = Tag::SizeOpen;
            t.size = f;
        }
    }
    if (t.kind == Tag::None) t.length = 0;
    return t;
}

}  // namespace

std::vector<TextRun> parseRichText(std::string_view text) {
    std::vector<TextRun> runs;
    std::vector<Color> colors;
    std::vector<float> sizes;
    TextRun current;
    auto startRun = [&] {
        current = TextRun{};
        if (!colors.empty()) current.color = colors.back();
        if (!sizes.empty()) current.size = sizes.back();
    };
    // Ends the current run. An empty one is dropped unless a line break follows, so blank lines
    // survive while adjacent tags leave no empty runs.
    auto flush = [&](bool lineBreak) {
        if (!current.text.empty() || lineBreak) {
            current.lineBreakAfter = lineBreak;
            runs.push_back(current);
        }
        startRun();
    };
    startRun();
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        if (c == '\n') {
            flush(true);
            ++i;
            continue;
        }
        if (c == '<') {
            Tag t = readTag(text.substr(i));
            if (t.kind != Tag::None) {
                // The text so far is closed under the old style before the stacks change; the
                // startRun after the switch then picks up the new one. "a<color=red>b</color>c"
                // gives a without a colour, b in red and c without a colour.
                flush(false);
                switch (t.kind) {
                    case Tag::ColorOpen: colors.push_back(t.color); break;
                    case Tag::ColorClose: if (!colors.empty()) colors.pop_back(); break;
                    case Tag::SizeOpen: sizes.push_back(t.size); break;
                    case Tag::SizeClose: if (!sizes.empty()) sizes.pop_back(); break;
                    case Tag::None: break;
                }
                startRun();
                i += t.length;
                continue;
            }
        }
        current.text += c;
        ++i;
    }
    flush(false);
    return runs;
}

std::string stripRichText(std::string_view text) {
    std::string out;
    for (const TextRun& r : parseRichText(text)) {
        out += r.text;
        if (r.lineBreakAfter) out += '\n';
    }
    return out;
}

}  // namespace velmor
