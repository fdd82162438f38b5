/*
 * Turns the JSON text of a machine file into a MachineInfo, or into a list of faults. loadMachine
 * reads the file and hands its text to parseMachine, which stops at once on text that is too big,
 * not JSON or not an object. After that one Reader is passed through all the section functions;
 * each fills its own part of the same MachineInfo and records faults in the Reader instead of
 * stopping the load. Fallback values let reading go on past a fault, and they never reach a
 * player, because the machine is handed out only when the fault list ends up empty.
 */
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "art/sounds.h"
#include "platform/data_dir.h"
#include "platform/json_reader.h"
#include "slot/machine/line_geometry.h"
#include "slot/machine/machine.h"

namespace velmor {

using nlohmann::json;

int MachineInfo::firstOfType(IconType type) const {
    for (size_t i = 0; i < iconInfo.size(); ++i)
        if (iconInfo[i].iconType == type) return static_cast<int>(i);
    return -1;
}

// Without a Wild entry the answer is 0; the test also keeps the -1 from wildIconID from being used
// as an index.
int MachineInfo::wildPieces() const {
    int w = wildIconID();
    return w < 0 ? 0 : iconInfo[w].numOfWilds;
}

// Every error, the last one too, ends with a line break, and a load without errors gives an empty
// string.
std::string MachineLoad::report() const {
    std::string out;
    for (const std::string& e : errors) out += e + "\n";
    return out;
}

namespace {

using Reader = JsonReader;

std::string typeName(const json& v) {
    return JsonReader::typeName(v);
}

std::string fmt(double v) {
    return numberText(v);
}

// A name of one of the slot's enumerations.
template <class E>
std::optional<E> enumerator(Reader& r, const json& obj, const std::string& path, std::string_view key, bool required) {
    // The list of allowed names comes from the enumeration itself. It is handed to field and used
    // in both faults below, so the messages cannot drift apart when an enumerator is added.
    std::string expect = "one of " + std::string(enumChoices<E>());
    const json* v = r.field(obj, path, key, required, expect);
    if (!v) return std::nullopt;
    // The type has to be tested before get<std::string>() below, which throws on a JSON value of
    // another type.
    if (!v->is_string()) {
        r.fail(Reader::join(path, key), "must be the name " + expect + ", not " + typeName(*v));
        return std::nullopt;
    }
    std::string name = v->get<std::string>();
    if (auto e = parseEnum<E>(name)) return e;
    r.fail(Reader::join(path, key), "unknown name '" + name + "' (expected " + expect + ")");
    return std::nullopt;
}

// The defaults are set before art is looked up, so a symbol without an art object shows its own
// name as plain text. A fault in one field leaves that field's earlier value and the rest are
// still read.
void readArt(Reader& r, const json& obj, const std::string& path, SymbolArt& art, const std::string& name) {
    art.glyph = name;
    art.emoji = false;
    const json* a = r.field(obj, path, "art", false, "an object");
    std::string at = Reader::join(path, "art");
    if (!a || !r.object(a, at)) return;
    r.checkKnown(*a, at, {"glyph", "emoji", "top", "bottom", "border", "glyphColor", "animation", "frames"});
    if (auto g = r.text(*a, at, "glyph", true)) {
        if (g->empty()) r.fail(Reader::join(at, "glyph"), "must not be empty");
        art.glyph = *g;
    }
    // The default here differs from the one above: an art object that leaves out emoji gets true,
    // while a symbol with no art object at all keeps false.
    art.emoji = r.boolean(*a, at, "emoji", false).value_or(true);
    if (auto c = r.color(*a, at, "top", false)) art.top = *c;
    if (auto c = r.color(*a, at, "bottom", false)) art.bottom = *c;
    if (auto c = r.color(*a, at, "border", false)) art.border = *c;
    if (auto c = r.color(*a, at, "glyphColor", false)) art.glyphColor = *c;
    // An unknown animation name is reported and not stored, so art.animation holds its default or
    // one of the four names.
    if (auto s = r.text(*a, at, "animation", false)) {
        if (*s != "pulse" && *s != "glow" && *s != "rotate" && *s != "none")
            r.fail(Reader::join(at, "animation"),
                   "unknown animation '" + *s + "' (expected pulse, glow, rotate or none)");
        else
            art.animation = *s;
    }
    if (auto f = r.integer(*a, at, "frames", false, 1, 30, "a whole number from 1 to 30")) art.frames = *f;
}

// Works in two passes: the entries are read one by one, then the list is checked as a whole, since
// the rules on Bonus, Scatter and Wild depend on where entries stand. A symbol's id is its
// position in iconInfo, so the order of the file is kept as it is.
void readIcons(Reader& r, const json& root, MachineInfo& m) {
    const std::string path = "iconInfo";
    const json* list = r.field(root, "", path, true, "a list of symbols");
    if (!r.array(list, path)) return;
    if (list->empty()) {
        r.fail(path, "has no symbols");
        return;
    }
    // Turns false when an entry is not an object or its iconType cannot be read. Other faults,
    // such as a bad frequency, leave it true, because the cross checks look only at types,
    // positions and numOfWilds.
    bool allTyped = true;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string at = Reader::index(path, i);
        const json& e = (*list)[i];
        IconInfo icon;
        if (!r.object(&e, at)) {
            allTyped = false;
            // A default entry holds the place, so the entries after it keep the positions they
            // have in the file.
            m.iconInfo.push_back(icon);
            continue;
        }
        r.checkKnown(e, at,
                     {"Name", "iconType", "frequency", "xTwo", "xThree", "xFour", "xFive", "numOfWilds",
                      "animatedFramesPerSecond", "art"});
        icon.Name = r.text(e, at, "Name", true).value_or("");
        if (auto t = enumerator<IconType>(r, e, at, "iconType", true))
            icon.iconType = *t;
        else
            allTyped = false;
        if (auto f = enumerator<Frequency>(r, e, at, "frequency", true)) icon.frequency = *f;
        icon.xTwo = r.number(e, at, "xTwo", true, false).value_or(0);
        icon.xThree = r.number(e, at, "xThree", true, false).value_or(0);
        icon.xFour = r.number(e, at, "xFour", true, false).value_or(0);
        icon.xFive = r.number(e, at, "xFive", true, false).value_or(0);
        // Optional, with 1 when absent, so a Wild entry that does not give it is a stack of a
        // single piece.
        icon.numOfWilds = r.integer(e, at, "numOfWilds", false, 1, 1000, "a whole number of 1 or more").value_or(1);
        icon.animatedFramesPerSecond = r.number(e, at, "animatedFramesPerSecond", false, true).value_or(0.1f);
        readArt(r, e, at, icon.art, icon.Name);
        m.iconInfo.push_back(icon);
    }
    if (!allTyped) return;  // the cross checks below would only repeat the faults

    const int count = static_cast<int>(m.iconInfo.size());
    auto name = [&](int i) { return Reader::index(path, static_cast<size_t>(i)); };
    // The strip builder draws ids 0 to count - 2: the last entry only ever
    // appears as an upper piece of the stacked wild.
    auto needDrawable = [&](IconType type) {
        // Returns after the first fault, so a type with no entry at all is not also reported as
        // one that strips never draw.
        int first = m.firstOfType(type);
        if (first < 0) {
            r.fail(path, "has no entry of iconType " + std::string(enumName(type)));
            return;
        }
        // Looks at every entry but the last. With 9 entries it covers ids 0 to 7: a Bonus at 3 and
        // another at 8 pass, a Bonus at 8 alone does not. Since some entry of the type exists by
        // now, finding none here means it is the last one, which is why the fault can name count -
        // 1.
        bool drawable = false;
        for (int i = 0; i < count - 1; ++i) drawable = drawable || m.iconInfo[i].iconType == type;
        if (!drawable)
            r.fail(name(count - 1) + ".iconType",
                   "the only " + std::string(enumName(type)) + " entry is the last one, which strips never draw");
    };
    // Both types are checked before the wild, whose checks can leave the function early, so their
    // faults are reported in any case.
    needDrawable(IconType::Bonus);
    needDrawable(IconType::Scatter);

    // From here each check relies on the one before it, so each fault returns. firstOfType gives
    // the lowest Wild id, so no Wild entry can stand before the run.
    int wild = m.wildIconID();
    if (wild < 0) {
        r.fail(path, "has no entry of iconType Wild (the machine needs one stacked-wild run)");
        return;
    }
    if (wild == count - 1) {
        r.fail(name(wild) + ".iconType", "the stacked wild starts at the last entry, which strips never draw");
        return;
    }
    // Only the first entry of the run says how long it is. With wild at 2 and numOfWilds 3, end is
    // 5 and the pieces are ids 2, 3 and 4.
    const int pieces = m.iconInfo[wild].numOfWilds;
    const int end = wild + pieces;  // one past the run
    // Must come before the loop below, which indexes iconInfo up to end - 1. With 9 entries, a run
    // of 4 from id 6 has end 10 and is refused; a run of 3 has end 9 and just fits.
    if (end > count) {
        r.fail(name(wild) + ".numOfWilds", std::to_string(pieces) + " pieces from " + name(wild) +
                                               " run past the end of iconInfo (" + std::to_string(count) + " entries)");
        return;
    }
    // Each wrong piece gets a fault of its own. Pieces are numbered from 1 in the message: with
    // wild at 2, id 3 is piece 2.
    for (int i = wild + 1; i < end; ++i) {
        if (m.iconInfo[i].iconType != IconType::Wild)
            r.fail(name(i) + ".iconType", "must be Wild: it is piece " + std::to_string(i - wild + 1) + " of the " +
                                              std::to_string(pieces) + "-piece stacked wild that starts at " +
                                              name(wild));
    }
    // After this loop passes, the Wild entries are exactly the ids from wild to end - 1. A run
    // whose numOfWilds is too small is caught here as well, as its leftover pieces look like a
    // second run.
    for (int i = end; i < count; ++i) {
        if (m.iconInfo[i].iconType == IconType::Wild) {
            r.fail(name(i) + ".iconType", "a second run of Wild entries; the stacked wild is " + name(wild) + " to " +
                                              name(end - 1) + " and a machine has exactly one");
            // One fault is enough for a second run; its further pieces would only repeat it.
            break;
        }
    }
}

// Reads the drawing sizes first and then the paylines. Faults in the sizes do not keep the lines
// from being read.
void readLines(Reader& r, const json& root, MachineInfo& m) {
    const std::string path = "linesInfo";
    const json* li =
        r.field(root, "", path, true, "an object with lineWidth, lineBoxSize, lineNumberSize and lineInfo");
    if (!r.object(li, path)) return;
    r.checkKnown(*li, path, {"lineWidth", "lineBoxSize", "lineNumberSize", "lineShader", "lineInfo"});
    LinesInfo& L = m.linesInfo;
    L.lineWidth = r.number(*li, path, "lineWidth", true, true).value_or(L.lineWidth);
    if (auto s = r.numbers(*li, path, "lineBoxSize", true, 2, 2, true, false, "[width, height] in pixels")) {
        // Either side over the limit gives the one fault. The value is stored all the same, which
        // does no harm as the fault already rules the machine out.
        if ((*s)[0] > 200 || (*s)[1] > 200)
            r.fail(Reader::join(path, "lineBoxSize"), "a box is at most 200 pixels wide and high");
        L.lineBoxSize = {(*s)[0], (*s)[1]};
    }
    L.lineNumberSize = r.number(*li, path, "lineNumberSize", true, true).value_or(L.lineNumberSize);
    L.lineShader = r.text(*li, path, "lineShader", false).value_or(L.lineShader);

    const std::string lp = Reader::join(path, "lineInfo");
    const json* lines = r.field(*li, path, "lineInfo", true, "a list of 40 paylines");
    if (!r.array(lines, lp)) return;
    // A wrong number of lines does not end the read: the lines that are there are still checked,
    // so their faults show up in the same report.
    if (lines->size() != kLineCount)
        r.fail(lp, "has " + std::to_string(lines->size()) + " paylines; a machine has exactly " +
                       std::to_string(kLineCount));
    for (size_t i = 0; i < lines->size(); ++i) {
        std::string at = Reader::index(lp, i);
        const json& e = (*lines)[i];
        LineInfo line;
        line.winningIconIDs.reserve(kReelCount);
        if (r.object(&e, at)) {
            r.checkKnown(e, at, {"LineNumbers", "thisColor", "lineBoxPosition"});
            std::string rp = Reader::join(at, "LineNumbers");
            const json* rows = r.field(e, at, "LineNumbers", true, "a list of 5 rows from 0 (top) to 3 (bottom)");
            if (r.array(rows, rp)) {
                // The length is tested before the loop below indexes rows by reel, so a short list
                // is never read past its end.
                if (rows->size() != kReelCount) {
                    r.fail(rp, "has " + std::to_string(rows->size()) + " rows (expected one per reel: 5)");
                } else {
                    int32_t v[kReelCount] = {};
                    // All five rows are checked even after a bad one, so each bad row is named; 0
                    // stands in for it.
                    for (size_t k = 0; k < kReelCount; ++k)
                        v[k] = r.integerValue((*rows)[k], Reader::index(rp, k), 0, kRowCount - 1,
                                              "a row from 0 (top) to 3 (bottom)")
                                   .value_or(0);
                    line.LineNumbers = {v[0], v[1], v[2], v[3], v[4]};
                }
            }
            line.thisColor = r.color(e, at, "thisColor", true).value_or(Color::white());
            // The third number is optional, and z is 0 when only two are given.
            if (auto p =
                    r.numbers(e, at, "lineBoxPosition", true, 2, 3, false, true, "[x, y] or [x, y, z] in world units"))
                line.lineBoxPosition = {(*p)[0], (*p)[1], p->size() > 2 ? (*p)[2] : 0.0f};
        }
        // The cells are worked out from the rows and never taken from the file, so the two cannot
        // disagree. LineTable uses them as indexes into a face without checking them, which makes
        // the row limit of 0 to 3 above a rule that later code depends on.
        line.lineNumbers = lineNumbersOf(line.LineNumbers);
        L.lineInfo.push_back(std::move(line));
    }
}

// Shared by buttons and displays. placed comes back true only when a rect was given and passed
// both limits; a missing rect is no fault here, because the two callers treat it differently.
void readLayout(Reader& r, const json* v, const std::string& path, ControlLayout& out, bool& placed) {
    placed = false;
    if (!v) return;
    if (auto rect =
            r.numbers(*v, path, "rect", false, 4, 4, false, true, "[x, y, width, height] in reference pixels")) {
        const float x = (*rect)[0], y = (*rect)[1], w = (*rect)[2], h = (*rect)[3];
        // Controls are drawn at their size: keep them to what a screen can show.
        if (w <= 0 || h <= 0 || w > 1024 || h > 1024) {
            // The size is tested first and the position only if the size is good, so a rect gets
            // at most one of these two faults. For instance [100, 900, 200, 60] passes, while x =
            // 2100 with the same size is reported as off the screen.
            r.fail(Reader::join(path, "rect"), "width and height must be above 0 and at most 1024 pixels");
        } else if (x < -1024 || x > 2048 || y < -1024 || y > 2048) {
            r.fail(Reader::join(path, "rect"), "lies far off the 600 x 1024 screen");
        } else {
            out.rect = {x, y, w, h};
            placed = true;
        }
    }
    out.label = r.text(*v, path, "label", false).value_or("");
    if (auto c = r.color(*v, path, "color", false)) out.color = *c;
}

// Buttons and displays are read independently: a buttonInfo that is not a list does not stop
// displayInfo from being checked.
void readControls(Reader& r, const json& root, MachineInfo& m) {
    const json* buttons = r.field(root, "", "buttonInfo", true, "a list of buttons");
    if (r.array(buttons, "buttonInfo")) {
        for (size_t i = 0; i < buttons->size(); ++i) {
            std::string at = Reader::index("buttonInfo", i);
            const json& e = (*buttons)[i];
            ButtonInfo b;
            if (r.object(&e, at)) {
                r.checkKnown(e, at, {"functionType", "rect", "label", "color"});
                if (auto f = enumerator<ButtonFunction>(r, e, at, "functionType", true)) b.functionType = *f;
                bool placed = false;
                readLayout(r, &e, at, b.layout, placed);
                // A button may go without a rect. It then gets an empty one, whatever ButtonInfo
                // sets by default, and no fault is added for it here.
                if (!placed) b.layout.rect = {};
            }
            // Pushed even when the entry was not an object, so the positions that role checks
            // below are those of the file.
            m.buttonInfo.push_back(b);
        }
        // Later features find these two by position.
        auto role = [&](size_t pos, ButtonFunction f) {
            // The size has to be tested before the index is used. With 9 buttons the last position
            // is 8, so the check of position 8 reads an entry and the check of position 9 reports
            // the list as too short.
            if (m.buttonInfo.size() <= pos) {
                r.fail("buttonInfo", "has " + std::to_string(m.buttonInfo.size()) + " buttons; position " +
                                         std::to_string(pos) + " must be the " + std::string(enumName(f)) + " button");
            } else if (m.buttonInfo[pos].functionType != f) {
                r.fail(
                    Reader::index("buttonInfo", pos) + ".functionType",
                    "position " + std::to_string(pos) + " is reserved for the " + std::string(enumName(f)) + " button");
            }
        };
        role(8, ButtonFunction::Double);
        role(9, ButtonFunction::CollectBonus);
    }

    const json* displays = r.field(root, "", "displayInfo", true, "a list of displays");
    if (r.array(displays, "displayInfo")) {
        for (size_t i = 0; i < displays->size(); ++i) {
            std::string at = Reader::index("displayInfo", i);
            const json& e = (*displays)[i];
            DisplayInfo d;
            if (r.object(&e, at)) {
                r.checkKnown(e, at, {"functionType", "rect", "label", "color"});
                if (auto f = enumerator<DisplayFunction>(r, e, at, "functionType", true)) d.functionType = *f;
                bool placed = false;
                readLayout(r, &e, at, d.layout, placed);
                // Unlike a button, a display must have a place on the screen, so no usable rect is
                // a fault.
                if (!placed)
                    r.fail(Reader::join(at, "rect"), "missing (expected [x, y, width, height] in reference pixels)");
            }
            m.displayInfo.push_back(d);
        }
    }
}

// Clips are found by position, so a broken entry still takes its place in audioInfo and the ones
// after it do not move up.
void readAudio(Reader& r, const json& root, MachineInfo& m) {
    const json* list = r.field(root, "", "audioInfo", true, "a list of clips");
    if (!r.array(list, "audioInfo")) return;
    for (size_t i = 0; i < list->size(); ++i) {
        std::string at = Reader::index("audioInfo", i);
        const json& e = (*list)[i];
        ClipRecipe a;
        if (r.object(&e, at)) {
            r.checkKnown(e, at, {"clipName", "audioVolume", "audioClip"});
            a.clipName = r.text(e, at, "clipName", false).value_or("");
            // The upper limit of 1 is tested here; a volume above it is reported and the recipe
            // keeps its default.
            if (auto v = r.number(e, at, "audioVolume", true, false)) {
                if (*v > 1)
                    r.fail(Reader::join(at, "audioVolume"), fmt(*v) + " is out of range (expected 0 to 1)");
                else
                    a.audioVolume = *v;
            }
            // parseSound serves only as a test of the name: the Sound it fills is dropped and the
            // recipe keeps the text. An empty name is accepted without asking it.
            if (auto s = r.text(e, at, "audioClip", false)) {
                Sound sound;
                if (s->empty() || parseSound(s->c_str(), sound))
                    a.sound = *s;
                else
                    r.fail(Reader::join(at, "audioClip"), "unknown sound '" + *s + "'");
            }
        }
        m.audioInfo.push_back(a);
    }
}

// The least length of 5 agrees with LineTable::evaluate, where the picks are the bonus cells on
// one line, and a line has five cells.
void readBonus(Reader& r, const json& root, MachineInfo& m) {
    const json* b = r.field(root, "", "bonusInfo", true, "an object with winningAmounts");
    if (!r.object(b, "bonusInfo")) return;
    r.checkKnown(*b, "bonusInfo", {"winningAmounts"});
    // One chest per amount; a trigger grants up to 5 picks.
    if (auto w = r.numbers(*b, "bonusInfo", "winningAmounts", true, 5, 1000, true, false,
                           "a list of at least 5 line-bet multipliers above 0"))
        m.bonusInfo.winningAmounts = *w;
}

// The whole section is optional; without it the defaults of MachineLayout stand. Each key left out
// keeps its own default in the same way.
void readMachineLayout(Reader& r, const json& root, MachineInfo& m) {
    const json* l = r.field(root, "", "layout", false, "an object");
    if (!l || !r.object(l, "layout")) return;
    r.checkKnown(*l, "layout",
                 {"title", "cameraPosition", "orthographicSize", "backgroundTop", "backgroundBottom", "frame"});
    MachineLayout& L = m.layout;
    L.title = r.text(*l, "layout", "title", false).value_or("");
    if (auto p = r.numbers(*l, "layout", "cameraPosition", false, 2, 2, false, true, "[x, y] in world units"))
        L.cameraPosition = {(*p)[0], (*p)[1]};
    // The range test also runs on the default of 5.5 when the key is absent, so a changed default
    // has to stay within 1 to 100.
    L.orthographicSize = r.number(*l, "layout", "orthographicSize", false, true).value_or(L.orthographicSize);
    if (L.orthographicSize < 1 || L.orthographicSize > 100)
        r.fail("layout.orthographicSize", fmt(L.orthographicSize) + " is out of range (expected 1 to 100 world units)");
    if (auto c = r.color(*l, "layout", "backgroundTop", false)) L.backgroundTop = *c;
    if (auto c = r.color(*l, "layout", "backgroundBottom", false)) L.backgroundBottom = *c;
    if (auto c = r.color(*l, "layout", "frame", false)) L.frame = *c;
}

}  // namespace

// The first three checks return at once, because without a JSON object there is nothing more to
// look at. From then on faults collect in r and every section is read.
MachineLoad parseMachine(std::string_view jsonText, const std::string& file) {
    MachineLoad out;
    Reader r(file);
    // The size is tested before parsing, so an oversized text is turned away without building a
    // JSON tree from it.
    if (std::string big = sizeProblem(jsonText.size()); !big.empty()) {
        out.errors.push_back(file + ": " + big);
        return out;
    }
    json root;
    if (std::string detail; !JsonReader::parse(jsonText, root, detail)) {
        out.errors.push_back(file + ": not valid JSON: " + detail);
        return out;
    }
    if (!root.is_object()) {
        out.errors.push_back(file + ": must hold one JSON object, not " + typeName(root));
        return out;
    }
    // The keys read below and in the section functions have to stay in step with this list; a new
    // top-level key belongs in both places.
    r.checkKnown(root, "",
                 {"name", "payoutOrder", "iconsPerReel", "iconsPerReelDifference", "iconSize", "spinSpeed",
                  "reboundAmount", "reboundSpeed", "maxBet", "betAmounts", "longSpin", "scatterSize", "iconInfo",
                  "linesInfo", "buttonInfo", "displayInfo", "audioInfo", "bonusInfo", "layout"});

    MachineInfo m;
    // For "machines/default.json" the stem is "default". A name key in the file replaces it, and
    // title() falls back on the result when the layout has no title.
    m.name = std::filesystem::path(file).stem().string();
    if (auto n = r.text(root, "", "name", false)) m.name = *n;
    if (auto o = enumerator<PayoutOrder>(r, root, "", "payoutOrder", true)) m.payoutOrder = *o;
    // Fewer than 4 cells cannot show a face; 8 or more show a wholly new one each spin.
    m.iconsPerReel = r.integer(root, "", "iconsPerReel", true, 4, 500, "a whole number from 4 to 500").value_or(8);
    // The difference cannot be negative, so reel 0 is the shortest and the minimum of 4 cells
    // holds for all reels. With 8 cells and a difference of 2, reel 4 has 8 + 4 * 2 = 16.
    m.iconsPerReelDifference =
        r.integer(root, "", "iconsPerReelDifference", true, 0, 100, "a whole number from 0 to 100").value_or(0);
    m.iconSize = r.number(root, "", "iconSize", true, true).value_or(1);
    if (m.iconSize > 4) r.fail("iconSize", "cells are drawn at most 4 times their size (got " + fmt(m.iconSize) + ")");
    m.spinSpeed = r.number(root, "", "spinSpeed", true, true).value_or(20);
    m.reboundAmount = r.number(root, "", "reboundAmount", true, false).value_or(0);
    m.reboundSpeed = r.integer(root, "", "reboundSpeed", true, 1, 1000, "a whole number from 1 to 1000").value_or(10);
    // Kept as an optional because the check of betAmounts below must tell a real 0 from the
    // fallback 0.
    auto maxBet = r.integer(root, "", "maxBet", true, 0, 1000, "a whole number from 0 to 1000");
    m.maxBet = maxBet.value_or(0);
    if (auto bets = r.numbers(root, "", "betAmounts", true, 1, 1001, true, false, "a list of line bets above 0")) {
        m.betAmounts = *bets;
        // Bets are counted from 0, so maxBet 4 needs the five entries 0 to 4. The largest maxBet,
        // 1000, needs 1001 entries, which is also the most the list may hold. The check is skipped
        // when maxBet itself was at fault.
        if (maxBet && m.betAmounts.size() < static_cast<size_t>(m.maxBet) + 1)
            r.fail("betAmounts", "has " + std::to_string(m.betAmounts.size()) + " entries; maxBet " +
                                     std::to_string(m.maxBet) + " needs at least " + std::to_string(m.maxBet + 1));
    }
    m.longSpin = r.boolean(root, "", "longSpin", true).value_or(false);
    m.scatterSize = r.integer(root, "", "scatterSize", false, 0, 1000, "a whole number").value_or(0);

    // Each call reads its own keys of root and fills its own fields of m, so none depends on
    // another, and all of them run whatever faults came before.
    readIcons(r, root, m);
    readLines(r, root, m);
    readControls(r, root, m);
    readAudio(r, root, m);
    readBonus(r, root, m);
    readMachineLayout(r, root, m);

    out.errors = std::move(r.errors);
    // Tests out.errors because r.errors has just been moved from. This is the one place where a
    // machine is set, so ok() is true exactly when there are no errors.
    if (out.errors.empty()) out.machine = std::move(m);
    return out;
}

// The path serves twice: it opens the file, and parseMachine uses it to start messages and to
// derive the default name. A file that cannot be read gives a single error and no machine.
MachineLoad loadMachine(const std::string& path) {
    FileText file = readDataFile(path);
    if (!file.ok()) {
        MachineLoad out;
        out.errors.push_back(path + ": " + file.problem);
        return out;
    }
    return parseMachine(file.text, path);
}

std::string machinesDirectory() {
    // A variable that is set but empty counts as not set; otherwise the paths built from it would
    // start at the root folder.
    if (const char* dir = std::getenv("VELMOR_MACHINES_DIR"); dir && *dir) return dir;
    return shippedDataDir() + "/machines";
}

// Goes through machinesDirectory, so an override of the folder also changes which default machine
// is loaded.
std::string defaultMachinePath() {
    return machinesDirectory() + "/default.json";
}

}  // namespace velmor
