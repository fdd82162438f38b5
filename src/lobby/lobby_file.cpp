/*
 * Reads the lobby's JSON into a LobbyFile and gathers the faults it meets instead of stopping at
 * the first, so that one run can report many. loadLobbyFile() fetches the text and
 * parseLobbyFile() checks the document, then each entry through readEntry(), readIcon() and
 * readMachine(). They share one Checker, whose typed readers return an empty optional for a bad
 * field and note the fault with its path. The result is all or nothing for the entries: a file
 * that is not ok() gives none.
 */
#include "lobby/lobby_file.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>

#include "platform/data_dir.h"
#include "platform/json_reader.h"
#include "slot/machine/machine.h"

namespace velmor {

using nlohmann::json;

namespace {

constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxLevel = 10000;
// The same text as DefData::mainScene. An entry may name a machine only if it opens this scene, so
// the two must change together.
constexpr const char* kSlotScene = "ZuzaziDiz";

// Collects the faults of one file, each with the path of its field.
class Checker {
public:
    explicit Checker(std::string file) : file_(std::move(file)) {}

    std::vector<std::string> errors;

    // A fault reads like "lobby.json:entries[2].title: must be a text, not number".
    void fail(const std::string& path, const std::string& what) { errors.push_back(file_ + ":" + path + ": " + what); }
    static std::string at(const std::string& path, std::string_view key) {
        return path.empty() ? std::string(key) : path + "." + std::string(key);
    }

    // Reports keys the reader does not know ("_" keys are comments).
    void onlyKnown(const json& obj, const std::string& path, std::initializer_list<std::string_view> known) {
        for (auto it = obj.begin(); it != obj.end(); ++it) {
            const std::string& key = it.key();
            if (key.starts_with("_")) continue;
            bool found = false;
            for (std::string_view k : known) found = found || k == key;
            if (!found) fail(at(path, key), "unknown field");
        }
    }

    // Returns a pointer into the document, valid while the document is unchanged. A field that is
    // present but null gives a non-null pointer, so the typed readers report it as a wrong type,
    // not as missing.
    const json* find(const json& obj, std::string_view key) const {
        auto it = obj.find(std::string(key));
        return it == obj.end() ? nullptr : &*it;
    }

    // An absent optional text and a faulty one both come back empty; the difference is that the
    // faulty one leaves an entry in errors.
    std::optional<std::string> text(const json& obj, const std::string& path, std::string_view key, bool required) {
        const json* v = find(obj, key);
        if (!v) {
            if (required) fail(at(path, key), "missing (a text)");
            return std::nullopt;
        }
        if (!v->is_string()) {
            fail(at(path, key), std::string("must be a text, not ") + v->type_name());
            return std::nullopt;
        }
        return v->get<std::string>();
    }

    std::optional<bool> flag(const json& obj, const std::string& path, std::string_view key) {
        const json* v = find(obj, key);
        if (!v) return std::nullopt;
        if (!v->is_boolean()) {
            fail(at(path, key), std::string("must be true or false, not ") + v->type_name());
            return std::nullopt;
        }
        return v->get<bool>();
    }

    std::optional<int> whole(const json& obj, const std::string& path, std::string_view key, int lo, int hi) {
        const json* v = find(obj, key);
        if (!v) return std::nullopt;
        // A number written with a decimal point, such as 3.0, is not an integer to the JSON
        // library and is refused.
        if (!v->is_number_integer()) {
            fail(at(path, key), std::string("must be a whole number, not ") + v->type_name());
            return std::nullopt;
        }
        // Read as 64 bits and narrowed after the range check, so 3000000000 is reported as out of
        // range instead of wrapping to another int.
        const auto n = v->get<int64_t>();
        if (n < lo || n > hi) {
            fail(at(path, key),
                 "must be from " + std::to_string(lo) + " to " + std::to_string(hi) + ", not " + std::to_string(n));
            return std::nullopt;
        }
        return static_cast<int>(n);
    }

    // "#rrggbb" or "#rrggbbaa".
    std::optional<Color> color(const json& obj, const std::string& path, std::string_view key) {
        auto s = text(obj, path, key, false);
        if (!s) return std::nullopt;
        auto hex = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
        // Length is tested first, so the index and the iterator after it are valid, and the hex
        // test ensures that std::stoi below cannot throw.
        if ((s->size() != 7 && s->size() != 9) || (*s)[0] != '#' || !std::all_of(s->begin() + 1, s->end(), hex)) {
            fail(at(path, key), "must be a colour \"#rrggbb\" or \"#rrggbbaa\", not \"" + *s + "\"");
            return std::nullopt;
        }
        // Reads two hex digits from position i: "#ff8000" gives 255, 128, 0 with full opacity, and
        // "#ff800080" gives the same colour with alpha 128.
        auto byte = [&](size_t i) { return std::stoi(s->substr(i, 2), nullptr, 16); };
        return Color::rgb8(byte(1), byte(3), byte(5), s->size() == 9 ? byte(7) : 255);
    }

    // A pair of numbers [x, y], each in its range.
    std::optional<Vec2> pair(const json& obj, const std::string& path, std::string_view key, Vec2 lo, Vec2 hi) {
        const json* v = find(obj, key);
        if (!v) return std::nullopt;
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number()) {
            fail(at(path, key), "must be a pair of numbers [x, y]");
            return std::nullopt;
        }
        Vec2 p{(*v)[0].get<float>(), (*v)[1].get<float>()};
        // Both ends of each range are allowed: for buttonSize a width of 68 passes and 69 is a
        // fault.
        if (!(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)) {
            std::ostringstream range;
            range << "x must be from " << lo.x << " to " << hi.x << " and y from " << lo.y << " to " << hi.y;
            fail(at(path, key), range.str());
            return std::nullopt;
        }
        return p;
    }

private:
    std::string file_;
};

// Machine names become file names: letters, digits, "-" and "_" only, so no
// name can reach outside the machines folder.
bool plainName(std::string_view name) {
    // An empty name is refused too, since it would lead to a file called just ".json".
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return false;
    return true;
}

// Keeps going after a fault so that the icon's other fields are checked as well. A colour that is
// absent or faulty leaves the LobbyIcon's own value in place, and an icon is taken as an emoji
// unless the file says otherwise.
void readIcon(Checker& c, const json& v, const std::string& path, LobbyIcon& icon) {
    c.onlyKnown(v, path, {"name", "glyph", "emoji", "caption", "top", "bottom", "border", "glyphColor"});
    if (auto n = c.text(v, path, "name", true)) {
        if (n->empty())
            c.fail(Checker::at(path, "name"), "must not be empty");
        else
            icon.name = *n;
    }
    icon.glyph = c.text(v, path, "glyph", true).value_or("");
    icon.emoji = c.flag(v, path, "emoji").value_or(true);
    icon.caption = c.text(v, path, "caption", false).value_or("");
    if (icon.caption.size() > 24) c.fail(Checker::at(path, "caption"), "must be at most 24 characters");
    if (auto k = c.color(v, path, "top")) icon.top = *k;
    if (auto k = c.color(v, path, "bottom")) icon.bottom = *k;
    if (auto k = c.color(v, path, "border")) icon.border = *k;
    if (auto k = c.color(v, path, "glyphColor")) icon.glyphColor = *k;
}

// Expects sceneName and title to be in the entry already. The checks run from cheap to costly, and
// the name is approved before a path is built from it. The machine is set in the entry only once
// its file has loaded, so a failed one leaves entry.machine empty.
void readMachine(Checker& c, const json& v, const std::string& path, LobbyEntry& entry,
                 const std::string& machinesDir) {
    auto name = c.text(v, path, "machine", false);
    if (!name) return;
    const std::string field = Checker::at(path, "machine");
    if (!plainName(*name)) {
        c.fail(field, "must be a machine file's name without \".json\" (letters, digits, \"-\" and \"_\"), not \"" +
                          *name + "\"");
        return;
    }
    if (entry.sceneName != kSlotScene) {
        c.fail(field, std::string("only an entry whose sceneName is \"") + kSlotScene + "\" plays a machine");
        return;
    }
    const std::string file = machineFilePath(machinesDir, *name);
    // With an error code the call answers false on a failed lookup instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        c.fail(field, "no machine file " + *name + ".json in " + machinesDir);
        return;
    }
    MachineLoad load = loadMachine(file);
    if (!load.ok()) {
        c.fail(field, "the machine file " + *name + ".json cannot be played (" + std::to_string(load.errors.size()) +
                          (load.errors.size() == 1 ? " fault" : " faults") + "; the first: " + load.errors.front() +
                          ")");
        return;
    }
    entry.machine = *name;
    // The lobby file's own title wins; the machine's title fills in when that is empty or absent.
    if (entry.title.empty()) entry.title = load.machine->layout.title;
    std::vector<const IconInfo*> best;
    for (const IconInfo& icon : load.machine->iconInfo)
        if (icon.iconType == IconType::Normal && icon.xFive > 0) best.push_back(&icon);
    // Highest xFive first, and the stable sort keeps the machine's order among equals. Normal
    // icons with 100, 500, 500 and 0 give a preview of the second, third and first; the last was
    // left out above. At most five glyphs are taken.
    std::stable_sort(best.begin(), best.end(),
                     [](const IconInfo* a, const IconInfo* b) { return a->xFive > b->xFive; });
    for (size_t i = 0; i < best.size() && i < 5; ++i) entry.preview.push_back(best[i]->art.glyph);
}

LobbyEntry readEntry(Checker& c, const json& v, const std::string& path, const std::string& machinesDir) {
    LobbyEntry e;
    if (!v.is_object()) {
        c.fail(path, std::string("must be an object, not ") + v.type_name());
        return e;
    }
    c.onlyKnown(v, path, {"Icon", "sceneName", "levelToUnlock", "machine", "title", "about"});
    // A null Icon is accepted and means the same as none: the entry keeps its place in the row but
    // shows nothing.
    if (const json* icon = c.find(v, "Icon")) {
        if (icon->is_object()) {
            e.hasIcon = true;
            readIcon(c, *icon, Checker::at(path, "Icon"), e.icon);
        } else if (!icon->is_null()) {
            c.fail(Checker::at(path, "Icon"), std::string("must be an object (or null), not ") + icon->type_name());
        }
    }
    // What an entry opens matters only for one that can be pressed.
    const bool opens = e.hasIcon && !e.comingSoon();
    const auto scene = c.text(v, path, "sceneName", opens);
    e.sceneName = scene.value_or("");
    if (opens && scene && scene->empty()) c.fail(Checker::at(path, "sceneName"), "must name the scene the entry opens");
    e.levelToUnlock = c.whole(v, path, "levelToUnlock", 0, kMaxLevel).value_or(0);
    e.title = c.text(v, path, "title", false).value_or("");
    e.about = c.text(v, path, "about", false).value_or("");
    readMachine(c, v, path, e, machinesDir);
    return e;
}

}  // namespace

const LobbyEntry* LobbyFile::entryOf(std::string_view machine) const {
    // Entries without a machine hold an empty name, so an empty search is kept from matching them.
    // The pointer returned leads into entries and lasts as long as that list is left alone.
    for (const LobbyEntry& e : entries)
        if (!machine.empty() && e.machine == machine) return &e;
    return nullptr;
}

LobbyFile parseLobbyFile(std::string_view text, const std::string& file, const std::string& machinesDir) {
    LobbyFile out;
    out.machinesDir = machinesDir;
    Checker c(file);
    // Checked before parsing, so an oversized text costs no parsing work.
    if (text.size() > kMaxFileBytes) {
        out.errors.push_back(file + ": larger than 1 MiB; not read");
        return out;
    }
    // The last argument turns exceptions off; broken JSON comes back as a discarded value, which
    // is tested next.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        out.errors.push_back(file + ": not valid JSON");
        return out;
    }
    if (!doc.is_object()) {
        out.errors.push_back(file + ": must be a JSON object, not " + std::string(doc.type_name()));
        return out;
    }
    c.onlyKnown(doc, "", {"buttonSize", "lockSize", "lockOffset", "entries"});
    // Five buttons and the page buttons beside them fit across the 600-pixel screen.
    if (auto s = c.pair(doc, "", "buttonSize", {8, 8}, {68, 400})) out.buttonSize = *s;
    if (auto s = c.pair(doc, "", "lockSize", {1, 1}, {200, 200})) out.lockSize = *s;
    if (auto s = c.pair(doc, "", "lockOffset", {-200, -200}, {200, 200})) out.lockOffset = *s;

    const json* entries = c.find(doc, "entries");
    if (!entries) {
        c.fail("entries", "missing (a list of the lobby's machines)");
    } else if (!entries->is_array()) {
        c.fail("entries", std::string("must be a list, not ") + entries->type_name());
    } else if (entries->size() > static_cast<size_t>(kLobbyPages * kLobbyPerPage)) {
        c.fail("entries", "has " + std::to_string(entries->size()) + " entries; the lobby's " +
                              std::to_string(kLobbyPages) + " pages show " +
                              std::to_string(kLobbyPages * kLobbyPerPage));
    } else {
        std::map<std::string, std::pair<size_t, json>> icons;  // name -> first entry and its recipe
        std::set<std::string> machines;
        for (size_t i = 0; i < entries->size(); ++i) {
            const std::string path = "entries[" + std::to_string(i) + "]";
            const json& v = (*entries)[i];
            LobbyEntry e = readEntry(c, v, path, machinesDir);
            // One name, one picture: the art store knows a recipe by its name.
            if (e.hasIcon && !e.icon.name.empty()) {
                // try_emplace keeps the first entry's recipe when the name is known. Two entries
                // may share a name if their Icon objects are equal; the order of keys makes no
                // difference. The hasIcon test above ensures that "Icon" exists, which indexing a
                // const JSON object requires.
                auto [it, fresh] = icons.try_emplace(e.icon.name, i, v["Icon"]);
                if (!fresh && it->second.second != v["Icon"])
                    c.fail(path + ".Icon.name", "\"" + e.icon.name + "\" already names the other picture of entries[" +
                                                    std::to_string(it->second.first) + "]");
            }
            // insert() reports false in second when the machine was already there. Entries with no
            // accepted machine are passed over, so several of them can stand in one lobby.
            if (!e.machine.empty() && !machines.insert(e.machine).second)
                c.fail(path + ".machine", "\"" + e.machine + "\" is already in the lobby");
            out.entries.push_back(std::move(e));
        }
    }
    // The early returns above write to out.errors directly; from here on the faults collected by
    // the checker take their place.
    out.errors = std::move(c.errors);
    // Entries go but the sizes read above stay, so a caller has to look at the errors and not at
    // the sizes to tell a usable file.
    if (!out.ok()) out.entries.clear();
    return out;
}

LobbyFile loadLobbyFile(const std::string& path, const std::string& machinesDir) {
    FileText file = readDataFile(path);
    // A file that cannot be read yields the same kind of result as one that cannot be parsed: no
    // entries and one error, so callers need a single check.
    if (!file.ok()) {
        LobbyFile out;
        out.machinesDir = machinesDir;
        out.errors.push_back(path + ": " + file.problem);
        return out;
    }
    return parseLobbyFile(file.text, path, machinesDir);
}

std::string defaultLobbyPath() {
    return shippedDataDir() + "/lobby.json";
}

std::string machineFilePath(const std::string& machinesDir, const std::string& machine) {
    return machinesDir + "/" + machine + ".json";
}

}  // namespace velmor
