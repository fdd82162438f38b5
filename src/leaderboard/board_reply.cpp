/*
 * Turns the board server's replies into checked values and builds the request addresses. A reply
 * first passes through document(), which tests the raw text before parsing it; the two parse
 * functions then check the fields they use and stop at the first problem. A failure comes back as
 * a Parsed without a value and with a message, so callers must test the value first. Names get a
 * further check because they are shown as text.
 */
#include "leaderboard/board_reply.h"

#include <nlohmann/json.hpp>

namespace velmor {

namespace {

constexpr int kMaxDepth = 4;  // {"entries": [ { ... } ]}

// Decodes one code point at `i`; none for a malformed sequence.
std::optional<char32_t> nextCodePoint(std::string_view s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char b0 = byte(i);
    size_t length = 0;
    // `least` is the smallest code point that needs this many bytes, used below to refuse longer
    // spellings than necessary.
    char32_t cp = 0, least = 0;
    if (b0 < 0x80) {
        i += 1;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        length = 2, cp = b0 & 0x1F, least = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3, cp = b0 & 0x0F, least = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4, cp = b0 & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // Tested before the following bytes are read, so a sequence cut off at the end of the text
    // never reads past it.
    if (i + length > s.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return std::nullopt;
        // Each following byte adds six bits: E2 82 AC starts with 2, becomes 0x82 and ends as
        // 0x20AC.
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // C0 AF would decode to 0x2F, which fits in one byte, so it is refused here. Surrogates and
    // values above 0x10FFFF are not valid in UTF-8 either.
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}

// Nesting deeper than the replies have is refused before the parser sees it.
bool shallow(std::string_view body) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : body) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') inString = true;
        if (c == '{' || c == '[') {
            // Four open levels pass and the fifth is refused at once, without scanning the rest.
            if (++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// The reply as a JSON object, or why it is not one.
Parsed<nlohmann::json> document(std::string_view body) {
    // The size comes first because it costs nothing to test and limits the work of the scans and
    // the parse that follow.
    if (body.size() > kMaxBoardReplyBytes)
        return {std::nullopt, "the reply is larger than " + std::to_string(kMaxBoardReplyBytes) + " bytes"};
    if (!validUtf8(body)) return {std::nullopt, "the reply is not UTF-8 text"};
    if (!shallow(body)) return {std::nullopt, "the reply is nested too deeply"};
    // The last argument turns exceptions off: malformed text gives a discarded value, tested next.
    nlohmann::json doc = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
    if (doc.is_discarded()) return {std::nullopt, "the reply is not JSON"};
    if (!doc.is_object())
        return {std::nullopt, std::string("the reply is a JSON ") + doc.type_name() + ", not an object"};
    return {std::move(doc), {}};
}

// A whole number in [least, most]; JSON numbers with a fraction or an exponent's worth of one are refused.
std::optional<int64_t> wholeNumber(const nlohmann::json& j, int64_t least, int64_t most) {
    if (!j.is_number_integer()) return std::nullopt;
    int64_t v = 0;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        // Compared while still unsigned, since a number beyond the int64_t range would not survive
        // the cast. This needs `most` to be non-negative, as it is in the calls here.
        if (u > static_cast<uint64_t>(most)) return std::nullopt;
        v = static_cast<int64_t>(u);
    } else {
        v = j.get<int64_t>();
    }
    if (v < least || v > most) return std::nullopt;
    return v;
}

}  // namespace

bool validUtf8(std::string_view text) {
    // nextCodePoint moves `i` past what it decoded; on failure `i` stays put, but the loop ends
    // there.
    for (size_t i = 0; i < text.size();)
        if (!nextCodePoint(text, i)) return false;
    return true;
}

std::string nameProblem(std::string_view name) {
    // This has to come first: the loop below dereferences the decoded code point without testing
    // it.
    if (!validUtf8(name)) return "is not UTF-8";
    size_t count = 0;
    bool visible = false;
    for (size_t i = 0; i < name.size();) {
        const char32_t cp = *nextCodePoint(name, i);
        // The limit counts code points, not bytes, so an accented letter stored in two bytes
        // counts once.
        ++count;
        // Control characters, line and paragraph breaks, direction overrides and
        // zero-width or byte-order marks could rearrange or hide the board's text.
        if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 || (cp >= 0x200B && cp <= 0x200F) ||
            (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0xFEFF)
            return "holds a control or layout character";
        // Text components read <...> as markup; a name must never restyle the board.
        if (cp == '<' || cp == '>') return "holds '<' or '>'";
        // A name of nothing but spaces counts as empty, just like one with no characters.
        if (cp != ' ') visible = true;
    }
    if (!visible) return "is empty";
    if (count > kMaxNameCodePoints) return "is longer than " + std::to_string(kMaxNameCodePoints) + " characters";
    return {};
}

Parsed<TopReply> parseTopReply(std::string_view body) {
    auto doc = document(body);
    if (!doc.value) return {std::nullopt, doc.error};
    const nlohmann::json& j = *doc.value;
    auto entries = j.find("entries");
    // An empty array is accepted and gives a board without entries; other fields of the reply are
    // ignored.
    if (entries == j.end() || !entries->is_array()) return {std::nullopt, "\"entries\" must be an array"};
    if (entries->size() > kBoardSize)
        return {std::nullopt, "\"entries\" holds more than " + std::to_string(kBoardSize) + " players"};
    TopReply out;
    for (size_t i = 0; i < entries->size(); ++i) {
        const nlohmann::json& e = (*entries)[i];
        const std::string where = "entry " + std::to_string(i + 1) + ": ";
        if (!e.is_object()) return {std::nullopt, where + "must be an object"};
        BoardEntry b;
        auto rank = e.find("rank");
        auto name = e.find("name");
        auto score = e.find("score");
        auto you = e.find("you");
        std::optional<int64_t> r, s;
        // The test for a missing field comes first and short-circuits, so an end iterator is never
        // dereferenced. The number is kept in `r` by the same condition.
        if (rank == e.end() || !(r = wholeNumber(*rank, 1, kMaxBoardRank)))
            return {std::nullopt, where + "\"rank\" must be a whole number from 1 to " + std::to_string(kMaxBoardRank)};
        if (score == e.end() || !(s = wholeNumber(*score, 0, kMaxBoardScore)))
            return {std::nullopt, where + "\"score\" must be a whole number from 0 to 10^15"};
        if (name == e.end() || !name->is_string()) return {std::nullopt, where + "\"name\" must be a text"};
        b.name = name->get<std::string>();
        if (std::string why = nameProblem(b.name); !why.empty()) return {std::nullopt, where + "the name " + why};
        // "you" may be left out, but when present it must be a boolean; 0, 1 or null is refused.
        if (you != e.end()) {
            if (!you->is_boolean()) return {std::nullopt, where + "\"you\" must be true or false"};
            b.you = you->get<bool>();
        }
        b.rank = *r;
        b.score = *s;
        if (!out.entries.empty()) {
            const BoardEntry& before = out.entries.back();
            // Comparing with the entry just above is enough to order the whole list. Ranks 1, 2, 5
            // pass and 1, 2, 2 do not, while equal scores are allowed.
            if (b.rank <= before.rank) return {std::nullopt, where + "ranks must rise down the board"};
            if (b.score > before.score) return {std::nullopt, where + "a lower rank cannot score more"};
        }
        // The entry is moved away here, so its checks have to come before this.
        out.entries.push_back(std::move(b));
    }
    return {std::move(out), {}};
}

Parsed<SubmitReply> parseSubmitReply(std::string_view body) {
    auto doc = document(body);
    if (!doc.value) return {std::nullopt, doc.error};
    auto rank = doc.value->find("rank");
    std::optional<int64_t> r;
    // Same rank limits as on the board, so a rank of 0 is refused.
    if (rank == doc.value->end() || !(r = wholeNumber(*rank, 1, kMaxBoardRank)))
        return {std::nullopt, "\"rank\" must be a whole number from 1 to " + std::to_string(kMaxBoardRank)};
    return {SubmitReply{*r}, {}};
}

std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // Works byte by byte, and unsigned so that bytes above 127 give a table index from 0 to 15. A
    // space becomes %20, and the two bytes C3 A9 become %C3%A9.
    for (unsigned char c : text) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string submitScoreUrl(std::string_view base, std::string_view player, std::string_view name, int64_t score) {
    // `base` is inserted as it stands, while the player and name are encoded so that an & or = in
    // them cannot start another parameter. "Player 3F9A" is sent as Player%203F9A.
    return std::string(base) + "/submit?player=" + percentEncode(player) + "&name=" + percentEncode(name) +
           "&score=" + std::to_string(score);
}

std::string topScoresUrl(std::string_view base, std::string_view player) {
    // Asks for kBoardSize entries, the same limit above which parseTopReply refuses a reply.
    return std::string(base) + "/top?count=" + std::to_string(kBoardSize) + "&player=" + percentEncode(player);
}

}  // namespace velmor
