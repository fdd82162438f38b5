#include "platform/utf8.h"

namespace velmor {

namespace {

// Length of the well-formed sequence that starts at text[i], or 0.
size_t sequenceLength(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
    } else {
        return 0;
    }
    if (i + length > text.size()) return 0;
    if (byte(i + 1) < low || byte(i + 1) > high) return 0;
    for (size_t k = 2; k < length; ++k)
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
    return length;
}

}  // namespace

bool isValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        size_t n = sequenceLength(text, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::string escapedForLog(std::string_view text, size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view kept = text.substr(0, limit);
    std::string out;
    out.reserve(kept.size() + 3);
    for (size_t i = 0; i < kept.size();) {
        const auto u = static_cast<unsigned char>(kept[i]);
        const size_t n = sequenceLength(kept, i);
        const bool control = u < 0x20 || u == 0x7f;
        if (n == 0 || control) {
            out += "\\x";
            out.push_back(kHex[u >> 4]);
            out.push_back(kHex[u & 15]);
            ++i;
        } else {
            out.append(kept.substr(i, n));
            i += n;
        }
    }
    if (text.size() > limit) out += "...";
    return out;
}

}  // namespace velmor
