/*
 * Turns the text of a deck file into a MemoryDeck, or into a list of everything wrong with it.
 * loadMemoryDeck reads the file and parseMemoryDeck checks its size and JSON syntax, then
 * DeckReader walks the document and gathers faults without stopping at the first. The deck is
 * handed out only when that list ends up empty, so a caller gets either a deck or at least one
 * error.
 */
#include "bonus/memory/memory_deck.h"

#include <iterator>
#include <nlohmann/json.hpp>

#include "bonus/memory/memory_rules.h"
#include "platform/data_dir.h"
#include "platform/json_reader.h"

namespace velmor::Memory {

using nlohmann::json;

// Keeps the order of the pictures, so index i holds the value of picture number i.
std::vector<int32_t> MemoryDeck::values() const {
    std::vector<int32_t> v;
    for (const MemoryPicture& p : pictures) v.push_back(p.value);
    return v;
}

// Each picture weighs the same: values 10, 20 and 60 give 30. An empty deck gives 0 instead of
// dividing by zero.
double MemoryDeck::meanValue() const {
    if (pictures.empty()) return 0;
    double sum = 0;
    for (const MemoryPicture& p : pictures) sum += p.value;
    return sum / static_cast<double>(pictures.size());
}

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxGlyphBytes = 16;

// Names a JSON value's type for the fault messages. The library counts unsigned numbers as
// integers too, so the first test covers both.
std::string kindOf(const json& v) {
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number_float()) return "a number with a fraction";
    if (v.is_string()) return "text";
    if (v.is_boolean()) return "true/false";
    if (v.is_array()) return "a list";
    if (v.is_object()) return "an object";
    return "null";
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rrggbb".
std::optional<Color> parseColor(const std::string& s) {
    // The exact length of 7 keeps every index below within the string, the last being s[6].
    if (s.size() != 7 || s[0] != '#') return std::nullopt;
    int channels[3];
    for (int i = 0; i < 3; ++i) {
        const int hi = hexDigit(s[1 + 2 * i]), lo = hexDigit(s[2 + 2 * i]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // Two hex digits make one channel from 0 to 255: "#ff8000" gives 255, 128, 0.
        channels[i] = hi * 16 + lo;
    }
    return Color::rgb8(channels[0], channels[1], channels[2]);
}

bool hasControlCharacters(const std::string& s) {
    // The bytes are read as unsigned because UTF-8 bytes from 0x80 up would be negative in a
    // signed char and fall below 0x20, which would refuse every emoji.
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// Holds the faults of one document. They pile up across calls, so each document needs a reader of
// its own.
class DeckReader {
public:
    explicit DeckReader(std::string file) : file_(std::move(file)) {}

    std::vector<std::string> errors;

    MemoryDeck read(const json& doc) {
        MemoryDeck deck;
        if (!doc.is_object()) {
            errors.push_back(file_ + ": must be a JSON object, not " + kindOf(doc));
            return deck;
        }
        // Keys that start with an underscore are passed over, which leaves room for notes in the
        // file; other unknown keys are faults, so a misspelt name is noticed.
        for (auto it = doc.begin(); it != doc.end(); ++it)
            if (it.key() != "pictures" && !it.key().starts_with("_")) fail(it.key(), "unknown field");
        auto pictures = doc.find("pictures");
        if (pictures == doc.end()) {
            fail("pictures", "missing (expected a list of 1 to 9 pictures)");
            return deck;
        }
        if (!pictures->is_array()) {
            fail("pictures", "must be a list, not " + kindOf(*pictures));
            return deck;
        }
        // A wrong count does not end the reading: the entries are still checked, so their faults
        // are listed in the same run.
        if (pictures->empty() || pictures->size() > static_cast<size_t>(kMaxPictures))
            fail("pictures", "must list 1 to " + std::to_string(kMaxPictures) + " pictures (at most " +
                                 std::to_string(kMaxPictures * kCopies) + " cards), not " +
                                 std::to_string(pictures->size()));
        for (size_t i = 0; i < pictures->size(); ++i)
            deck.pictures.push_back(picture((*pictures)[i], "pictures[" + std::to_string(i) + "]"));
        checkDistinct(deck);
        return deck;
    }

private:
    void fail(const std::string& path, const std::string& what) { errors.push_back(file_ + ":" + path + ": " + what); }

    // Returns a pointer into the document, valid only while that document lives, or null once the
    // missing field has been recorded.
    const json* field(const json& obj, const std::string& path, const char* key, const char* expect) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            fail(path + "." + key, std::string("missing (expected ") + expect + ")");
            return nullptr;
        }
        return &*it;
    }

    std::optional<std::string> text(const json& obj, const std::string& path, const char* key, size_t maxBytes) {
        const json* v = field(obj, path, key, "text");
        if (!v) return std::nullopt;
        const std::string where = path + "." + key;
        if (!v->is_string()) {
            fail(where, "must be text, not " + kindOf(*v));
            return std::nullopt;
        }
        std::string s = v->get<std::string>();
        // The limit counts bytes, not characters: an emoji of four UTF-8 bytes uses a quarter of
        // the 16 allowed for a glyph.
        if (s.empty() || s.size() > maxBytes || hasControlCharacters(s)) {
            fail(where, "must be 1 to " + std::to_string(maxBytes) + " bytes of printable text");
            return std::nullopt;
        }
        return s;
    }

    // A faulty entry still yields a picture with defaults in the bad fields. The list thus keeps
    // the file's numbering, which checkDistinct relies on for its paths.
    MemoryPicture picture(const json& v, const std::string& path) {
        MemoryPicture p;
        if (!v.is_object()) {
            fail(path, "must be an object, not " + kindOf(v));
            return p;
        }
        for (auto it = v.begin(); it != v.end(); ++it) {
            const std::string& k = it.key();
            if (k != "name" && k != "glyph" && k != "color" && k != "value" && !k.starts_with("_"))
                fail(path + "." + k, "unknown field");
        }
        p.name = text(v, path, "name", kMaxNameBytes).value_or("");
        p.glyph = text(v, path, "glyph", kMaxGlyphBytes).value_or("");
        // The 16-byte cap is looser than the 7 characters a colour needs, so a slightly long one
        // such as "#ff80001" gets the message about the form, not the one about length.
        if (auto c = text(v, path, "color", kMaxGlyphBytes)) {
            if (auto parsed = parseColor(*c))
                p.color = *parsed;
            else
                fail(path + ".color", "must be a colour written #rrggbb, not '" + *c + "'");
        }
        if (const json* value = field(v, path, "value", "a whole number of coins")) {
            // The type is tested first, so 5.0 is refused as well as 2.5. An unsigned number too
            // large for int64_t turns negative here and fails the lower bound; what passes fits in
            // int32_t.
            if (!value->is_number_integer() || value->get<int64_t>() < 1 || value->get<int64_t>() > kMaxPictureValue)
                fail(path + ".value", "must be a whole number of coins from 1 to " + std::to_string(kMaxPictureValue) +
                                          ", not " + (value->is_number() ? value->dump() : kindOf(*value)));
            else
                p.value = static_cast<int32_t>(value->get<int64_t>());
        }
        return p;
    }

    // Two pictures drawn alike could never be told apart on the board.
    void checkDistinct(const MemoryDeck& deck) {
        // Each pair is compared once and the fault is put on the later picture. Empty names and
        // glyphs are skipped, since they were already reported when read.
        for (size_t i = 0; i < deck.pictures.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const MemoryPicture &a = deck.pictures[i], &b = deck.pictures[j];
                const std::string at = "pictures[" + std::to_string(i) + "]";
                const std::string other = "pictures[" + std::to_string(j) + "]";
                if (!a.name.empty() && a.name == b.name) fail(at + ".name", "'" + a.name + "' is already " + other);
                if (!a.glyph.empty() && a.glyph == b.glyph)
                    fail(at + ".glyph", "is drawn the same as " + other + "'s; every picture needs its own");
            }
        }
    }

    std::string file_;
};

}  // namespace

MemoryDeckLoad parseMemoryDeck(std::string_view text, const std::string& fileName) {
    MemoryDeckLoad out;
    // Checked before parsing, so an oversized text costs no parsing work; exactly 1 MiB is still
    // accepted.
    if (text.size() > kMaxFileBytes) {
        out.errors.push_back(fileName + ": larger than 1 MiB; not read");
        return out;
    }
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        // The library's message leads with its own code: keep what a person reads.
        std::string why = e.what();
        if (size_t at = why.find("parse error"); at != std::string::npos) why = why.substr(at);
        out.errors.push_back(fileName + ": not valid JSON (" + why + ")");
        return out;
    }
    DeckReader reader(fileName);
    MemoryDeck deck = reader.read(doc);
    out.errors = std::move(reader.errors);
    // Any fault leaves the deck unset, which is what MemoryDeckLoad::ok() tests.
    if (out.errors.empty()) out.deck = std::move(deck);
    return out;
}

MemoryDeckLoad loadMemoryDeck(const std::string& path) {
    FileText file = readDataFile(path);
    // The path doubles as the file name that opens every fault message.
    if (file.ok()) return parseMemoryDeck(file.text, path);
    MemoryDeckLoad out;
    out.errors.push_back(path + ": " + file.problem);
    return out;
}

std::string defaultMemoryDeckPath() {
    return shippedDataDir() + "/memory/deck.json";
}

}  // namespace velmor::Memory
