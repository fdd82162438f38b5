/*
 * Reads a horse race from JSON and hands it on only if its checks find no fault.
 * loadRaceDefinition fetches the text and parseRaceDefinition walks it section by section; one
 * Checker copies good values into a RaceDefinition and notes bad ones, so a single run can report
 * many faults. Limits between fields are compared last, once each field has passed by itself. The
 * width methods turn the piece width into whole pixels first, and both the checks here and the
 * scene's layout rest on that rounded width.
 */
#include "bonus/race/race_definition.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/data_dir.h"
#include "platform/json_reader.h"

namespace velmor::race {

using nlohmann::json;

// Rounds to whole pixels and converts back, so a pieceWidth of 6.004 becomes 600 pixels and then 6
// units. Code that lays pieces must use this width rather than pieceWidth, or the layout and
// trackWidth() drift apart.
float RaceDefinition::drawnPieceWidth() const {
    return static_cast<float>(piecePixels()) / kPixelsPerUnit;
}

int RaceDefinition::piecePixels() const {
    return static_cast<int>(std::lround(pieceWidth * kPixelsPerUnit));
}

float RaceDefinition::trackWidth() const {
    float width = 0;
    // Adds in a loop because repeated float addition can round differently from one
    // multiplication, and the total has to agree with the scene's own sum. Nine pieces of 6 give
    // 54.
    for (int i = 0; i < trackPieces; ++i) width += drawnPieceWidth();
    return width;
}

std::string defaultRacePath() {
    return shippedDataDir() + "/race/horse-race.json";
}

namespace {

// Collects the faults of one file, each with the path of its field.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}
    std::vector<std::string> faults;

    void fault(const std::string& path, const std::string& what) { faults.push_back(file_ + ":" + path + ": " + what); }

    // The object at `key` of `parent`, or null (with a fault).
    const json* object(const json& parent, const std::string& path, const char* key) {
        const json* v = member(parent, path, key, "an object");
        if (v && !v->is_object()) {
            fault(at(path, key), "must be an object");
            return nullptr;
        }
        return v;
    }

    // Leaves out untouched on a fault; it then still holds its default, which is why
    // parseRaceDefinition drops the whole definition.
    void number(const json& parent, const std::string& path, const char* key, float lo, float hi, float& out) {
        const json* v = member(parent, path, key, "a number");
        if (!v) return;
        if (!v->is_number() || !std::isfinite(v->get<double>())) {
            fault(at(path, key), "must be a number");
            return;
        }
        const double d = v->get<double>();
        if (d < lo || d > hi) {
            std::ostringstream range;
            range << "must be from " << lo << " to " << hi << ", not " << d;
            fault(at(path, key), range.str());
            return;
        }
        out = static_cast<float>(d);
    }

    void whole(const json& parent, const std::string& path, const char* key, int lo, int hi, int& out) {
        const json* v = member(parent, path, key, "a whole number");
        if (!v) return;
        // A value written 9.0 is stored as a float and refused. The range is tested as long long
        // before the cast, since 4294967297 narrowed to a 32-bit int would pass as 1.
        if (!v->is_number_integer() || v->get<long long>() < lo || v->get<long long>() > hi) {
            fault(at(path, key), "must be a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
            return;
        }
        out = static_cast<int>(v->get<long long>());
    }

    void text(const json& parent, const std::string& path, const char* key, std::string& out) {
        const json* v = member(parent, path, key, "text");
        if (!v) return;
        if (!v->is_string()) {
            fault(at(path, key), "must be text");
            return;
        }
        out = v->get<std::string>();
    }

    void colour(const json& parent, const std::string& path, const char* key, Color& out) {
        std::string s;
        // text() returns nothing, so a longer fault list is the sign that it has already reported
        // this field and parsing must not report it again.
        const size_t before = faults.size();
        text(parent, path, key, s);
        if (faults.size() != before || s.empty()) return;
        if (!parseHex(s, out)) fault(at(path, key), "must be a colour written #rrggbb, not '" + s + "'");
    }

    // Fields the file may not have: a typing mistake must not pass as a default.
    void onlyKnown(const json& obj, const std::string& path, std::initializer_list<const char*> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            if (!it.key().empty() && it.key()[0] == '_') continue;  // comments
            bool found = false;
            for (const char* k : known) found = found || it.key() == k;
            if (!found) fault(at(path, it.key()), "unknown field");
        }
    }

    // Builds the dotted path used in faults: "track" and "pieces" give track.pieces, while the
    // root's empty path gives just the key, with no leading dot.
    static std::string at(const std::string& path, const std::string& key) {
        return path.empty() ? key : path + "." + key;
    }

private:
    // The pointer returned leads into the parsed tree and is good only while that tree lives. A
    // key whose value is null counts as present, so the caller's type test is what refuses it.
    const json* member(const json& parent, const std::string& path, const char* key, const char* expected) {
        auto it = parent.find(key);
        if (it == parent.end()) {
            fault(at(path, key), std::string("missing (expected ") + expected + ")");
            return nullptr;
        }
        return &*it;
    }

    static bool parseHex(const std::string& s, Color& out) {
        if (s.size() != 7 || s[0] != '#') return false;
        int v[3];
        for (int i = 0; i < 3; ++i) {
            v[i] = 0;
            for (int k = 0; k < 2; ++k) {
                // Skips the # and steps two digits per channel: for i = 1, k = 0 it reads s[3],
                // the first green digit. The pair 1e then adds up to 1 * 16 + 14 = 30.
                const char c = s[static_cast<size_t>(1 + 2 * i + k)];
                int d = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
                if (d < 0) return false;
                v[i] = v[i] * 16 + d;
            }
        }
        out = Color::rgb8(v[0], v[1], v[2]);
        return true;
    }

    std::string file_;
};

// The name fault in readHorses spells this limit out as 20; change both together.
constexpr size_t kLongestName = 20;

void readHorses(Checker& c, const json& root, RaceDefinition& r) {
    auto it = root.find("horses");
    if (it == root.end() || !it->is_array() || it->size() != kHorseCount) {
        c.fault("horses", "must be a list of six horses: Blue, Cyan, Green, Pink, Red, Yellow in this order");
        return;
    }
    // An entry that is no object is skipped and the rest are still checked. A wrong count has
    // already ended the method, since entries could no longer be matched to their colours.
    for (size_t i = 0; i < kHorseCount; ++i) {
        const std::string path = "horses[" + std::to_string(i) + "]";
        const json& h = (*it)[i];
        if (!h.is_object()) {
            c.fault(path, "must be an object");
            continue;
        }
        c.onlyKnown(h, path, {"colour", "name", "silks", "coat"});
        HorseLook& look = r.horses[i];
        c.text(h, path, "colour", look.colour);
        // A horse's index stands for its colour, so the order is enforced instead of sorted:
        // "Pink" at index 2 is refused because kColours[2] is "Green".
        if (!look.colour.empty() && look.colour != kColours[i])
            c.fault(path + ".colour", "must be \"" + std::string(kColours[i]) +
                                          "\" (the six colours come in the order "
                                          "Blue, Cyan, Green, Pink, Red, Yellow), not \"" +
                                          look.colour + "\"");
        c.text(h, path, "name", look.name);
        // The name is set inside the board's colour markup: it may not open a tag of its own.
        if (h.contains("name") && (look.name.empty() || look.name.size() > kLongestName ||
                                   look.name.find_first_of("<>\n\t") != std::string::npos))
            c.fault(path + ".name", "must be 1 to 20 characters without < > or line breaks");
        c.colour(h, path, "silks", look.silks);
        c.colour(h, path, "coat", look.coat);
    }
}

}  // namespace

RaceLoad parseRaceDefinition(const std::string& text, const std::string& file) {
    RaceLoad out;
    json root;
    try {
        root = json::parse(text);
    } catch (const json::parse_error& e) {
        out.errors.push_back(file + ": not a JSON file (" + e.what() + ")");
        return out;
    }
    Checker c(file);
    if (!root.is_object()) {
        c.fault("", "the file must hold one object");
        out.errors = c.faults;
        return out;
    }
    // The numbers' defaults never fill in for an absent field: each one is required below, and its
    // absence is a fault.
    RaceDefinition r;
    c.onlyKnown(root, "", {"horses", "horse", "track", "camera"});
    readHorses(c, root, r);
    if (const json* h = c.object(root, "", "horse")) {
        c.onlyKnown(*h, "horse", {"startX", "radius", "startVelocity", "animationSpeedDelta"});
        c.number(*h, "horse", "startX", -100, 1000, r.startX);
        c.number(*h, "horse", "radius", 0.05f, 5, r.radius);
        c.number(*h, "horse", "startVelocity", 0, 10, r.startVelocity);
        c.number(*h, "horse", "animationSpeedDelta", 0, 5, r.animationSpeedDelta);
    }
    if (const json* t = c.object(root, "", "track")) {
        c.onlyKnown(*t, "track", {"pieces", "pieceWidth", "startLine", "finishLine"});
        c.whole(*t, "track", "pieces", 1, 64, r.trackPieces);
        c.number(*t, "track", "pieceWidth", 1, 20, r.pieceWidth);
        c.number(*t, "track", "startLine", -100, 1000, r.startLine);
        c.number(*t, "track", "finishLine", -100, 1000, r.finishLine);
    }
    if (const json* cam = c.object(root, "", "camera")) {
        c.onlyKnown(*cam, "camera", {"startX"});
        c.number(*cam, "camera", "startX", -100, 1000, r.cameraStartX);
    }
    // The comparisons below mix several fields. After a fault one of them could still hold its
    // default, and they would then complain about a value the file never gave.
    if (c.faults.empty()) {
        // A race that cannot end is never started: every horse must cross the
        // finish line before the track ends and it stops.
        if (r.finishLine <= r.startLine)
            c.fault("track.finishLine", "must lie after track.startLine");
        else if (r.finishLine - r.radius >= r.trackWidth())
            c.fault("track.finishLine",
                    "must lie before the track's end (pieces x pieceWidth) by more than the "
                    "horse's radius");
        // Measures from the horse's nose, not its centre: with the defaults 0.8 + 0.75 = 1.55,
        // well short of 44.
        if (r.startX + r.radius >= r.finishLine) c.fault("horse.startX", "must lie before the finish line");
        if (r.cameraStartX > r.finishLine) c.fault("camera.startX", "must not lie past the finish line");
    }
    out.errors = c.faults;
    // The race is set only with an empty fault list, so ok() and errors cannot disagree.
    if (out.errors.empty()) out.race = r;
    return out;
}

RaceLoad loadRaceDefinition(const std::string& path) {
    FileText file = readDataFile(path);
    if (!file.ok()) {
        RaceLoad out;
        out.errors.push_back(path + ": " + file.problem);
        return out;
    }
    return parseRaceDefinition(file.text, path);
}

}  // namespace velmor::race
