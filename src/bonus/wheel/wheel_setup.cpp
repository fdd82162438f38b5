/*
 * Turns JSON text into a SpinWheelSetup and keeps the one shared instance that the wheel reads.
 * Parsing goes on after a bad field, so one run lists the faults of the whole file, but the
 * settings are handed over only when there are none. Loading puts a file check and a read in front
 * of the parser and reports a missing file apart from a broken one. The first Instance() call
 * loads, logs and stores the result, and later calls return that object until UseFile() drops it.
 */
#include "bonus/wheel/wheel_setup.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/data_dir.h"
#include "platform/json_reader.h"
#include "platform/log.h"

namespace velmor::Quillon {

using nlohmann::json;

namespace {

// The position of a name is the value of its enumerator, in both directions: name() casts the
// index to the enum and enumName() indexes with the enum. A reordered or inserted entry must be
// matched in the enum, or files silently change meaning.
constexpr std::array<std::string_view, 5> kRewardNames = {"Coin", "Diamond", "Time", "Magnet", "Shield"};
constexpr std::array<std::string_view, 5> kThemeNames = {"Theme1", "Theme2", "Theme3", "Theme4", "Theme5"};
constexpr std::array<std::string_view, 3> kTurnNames = {"PaidOnly", "FreeOnly", "Both"};

// A reward's icon is a glyph or two, not a paragraph.
constexpr size_t kIconBytes = 32;

template <size_t N>
std::string choices(const std::array<std::string_view, N>& names) {
    std::string s;
    // The last name is joined with " or ", the others with commas: the turn names would read
    // "PaidOnly, FreeOnly or Both".
    for (size_t i = 0; i < N; ++i) s += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
    return s;
}

const char* kindOf(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true/false";
    // Must come before is_number(), which is true for whole numbers as well. The test goes by how
    // the number was parsed, so 2.0 is reported as a number with a fraction.
    if (v.is_number_integer()) return "a whole number";
    if (v.is_number()) return "a number with a fraction";
    if (v.is_string()) return "text";
    if (v.is_array()) return "a list";
    return "an object";
}

// Reads one setup file, noting each fault at the path of its field.
class SetupReader {
public:
    explicit SetupReader(const std::string& file) : file_(file) {}

    std::vector<std::string> faults;

    // A fault reads like "setup.json:rewarItem[3].icon: must be text, not null".
    void fault(const std::string& at, const std::string& what) { faults.push_back(file_ + ":" + at + ": " + what); }

    void onlyKnown(const json& obj, const std::string& prefix, std::initializer_list<std::string_view> known) {
        for (const auto& [key, value] : obj.items()) {
            if (key.starts_with('_')) continue;  // a comment
            if (std::find(known.begin(), known.end(), key) == known.end()) fault(prefix + key, "unknown field");
        }
    }

    // Writes `out` only when the value passes, so a faulted field keeps what it had. `hi` must not
    // be negative, because it is cast to unsigned below, and both bounds must fit an int32_t for
    // the final cast.
    void whole(const json& v, const std::string& at, long long lo, long long hi, int32_t& out) {
        const std::string range = "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi);
        if (!v.is_number_integer()) return fault(at, "must be " + range + ", not " + kindOf(v));
        // Past every range: an unsigned number too large for a signed one reads as just out of it.
        const long long n = v.is_number_unsigned() && v.get<unsigned long long>() > static_cast<unsigned long long>(hi)
                                ? hi + 1
                                : v.get<long long>();
        // The message prints the number as the file gave it, not the hi + 1 that stands in for
        // huge values. With hi = 100, 18446744073709551615 becomes 101 here and is refused under
        // its own digits.
        if (n < lo || n > hi) return fault(at, v.dump() + " is out of range (expected " + range + ")");
        out = static_cast<int32_t>(n);
    }

    void flag(const json& v, const std::string& at, bool& out) {
        if (!v.is_boolean()) return fault(at, std::string("must be true or false, not ") + kindOf(v));
        out = v.get<bool>();
    }

    // The match is exact, including case. The index found becomes the enum value: "Time" is at
    // index 2, which is RewardType::Time.
    template <class E, size_t N>
    void name(const json& v, const std::string& at, const std::array<std::string_view, N>& names, E& out) {
        if (!v.is_string()) return fault(at, "must be one of " + choices(names) + ", not " + kindOf(v));
        const std::string s = v.get<std::string>();
        for (size_t i = 0; i < N; ++i)
            if (names[i] == s) {
                out = static_cast<E>(i);
                return;
            }
        fault(at, "unknown name '" + s + "' (expected one of " + choices(names) + ")");
    }

    // Only rewardQuantity is required; an absent icon or rewardType keeps the default of `out`. A
    // fault in one field does not stop the checks of the others.
    void reward(const json& v, const std::string& at, RewardItem& out) {
        if (!v.is_object()) return fault(at, std::string("must be an object, not ") + kindOf(v));
        onlyKnown(v, at + ".", {"icon", "rewardQuantity", "rewardType"});
        if (auto it = v.find("icon"); it != v.end()) {
            // The limit counts bytes, not characters, and a single emoji takes several bytes in
            // UTF-8.
            if (!it->is_string())
                fault(at + ".icon", std::string("must be text, not ") + kindOf(*it));
            else if (it->get<std::string>().size() > kIconBytes)
                fault(at + ".icon",
                      "is longer than " + std::to_string(kIconBytes) + " bytes (one emoji or a short text)");
            else
                out.icon = it->get<std::string>();
        }
        if (auto it = v.find("rewardQuantity"); it != v.end())
            whole(*it, at + ".rewardQuantity", 0, 100'000'000, out.rewardQuantity);
        else
            fault(at + ".rewardQuantity", "missing (expected a whole number from 0 to 100000000)");
        if (auto it = v.find("rewardType"); it != v.end()) name(*it, at + ".rewardType", kRewardNames, out.rewardType);
    }

private:
    // Held by reference, so the string given to the constructor must outlive the reader.
    const std::string& file_;
};

// An empty `file` means that no path has been chosen yet, and a null `instance` that nothing has
// been loaded since the start or the last UseFile().
struct Shared {
    std::string file;
    std::unique_ptr<SpinWheelSetup> instance;
};

Shared& shared() {
    static Shared s;
    return s;
}

}  // namespace

// A value outside the enum gives "?". A negative one becomes a huge size_t in the cast, so the
// single upper bound catches it too.
std::string_view enumName(RewardType v) {
    const auto i = static_cast<size_t>(v);
    return i < kRewardNames.size() ? kRewardNames[i] : "?";
}
std::string_view enumName(WheelTheme v) {
    const auto i = static_cast<size_t>(v);
    return i < kThemeNames.size() ? kThemeNames[i] : "?";
}
std::string_view enumName(TurnType v) {
    const auto i = static_cast<size_t>(v);
    return i < kTurnNames.size() ? kTurnNames[i] : "?";
}

WheelSetupLoad parseWheelSetup(std::string_view jsonText, const std::string& file) {
    WheelSetupLoad out;
    json root;
    try {
        root = json::parse(jsonText);
    } catch (const json::exception& e) {
        const std::string what = e.what();
        // The library's messages start with a bracketed tag such as
        // "[json.exception.parse_error.101] "; the text is kept from just after it.
        const size_t tail = what.find("] ");
        out.errors.push_back(file + ": not valid JSON: " + (tail == std::string::npos ? what : what.substr(tail + 2)));
        return out;
    }
    if (!root.is_object()) {
        out.errors.push_back(file + std::string(": must hold one JSON object, not ") + kindOf(root));
        return out;
    }
    SetupReader r(file);
    SpinWheelSetup s;
    // This list has to agree with the keys read below: a key missing here would be faulted as
    // unknown even though it is read.
    r.onlyKnown(
        root, "",
        {"rewarItem", "theme", "speed", "spinDurationMin", "spinDurationMax", "spinTurnCost", "freeTurn", "paidTurn"});
    // Calls `use` only when the key is present, so an absent setting keeps its default without a
    // fault.
    auto read = [&](const char* key, auto&& use) {
        if (auto it = root.find(key); it != root.end()) use(*it, std::string(key));
    };
    read("theme", [&](const json& v, const std::string& at) { r.name(v, at, kThemeNames, s.theme); });
    read("speed", [&](const json& v, const std::string& at) { r.whole(v, at, 0, 100, s.speed); });
    read("spinDurationMin", [&](const json& v, const std::string& at) { r.whole(v, at, 0, 3600, s.spinDurationMin); });
    read("spinDurationMax", [&](const json& v, const std::string& at) { r.whole(v, at, 0, 3600, s.spinDurationMax); });
    read("spinTurnCost", [&](const json& v, const std::string& at) { r.whole(v, at, 0, 100'000'000, s.spinTurnCost); });
    read("freeTurn", [&](const json& v, const std::string& at) { r.flag(v, at, s.freeTurn); });
    read("paidTurn", [&](const json& v, const std::string& at) { r.flag(v, at, s.paidTurn); });
    if (auto it = root.find("rewarItem"); it == root.end()) {
        r.fault("rewarItem", "missing (expected a list of 16 rewards, one a slice)");
    } else if (!it->is_array()) {
        r.fault("rewarItem", std::string("must be a list of 16 rewards, not ") + kindOf(*it));
    } else if (it->size() != kSliceCount) {
        r.fault("rewarItem",
                "has " + std::to_string(it->size()) + " entries; the wheel has 16 slices, one reward each");
    } else {
        for (size_t i = 0; i < it->size(); ++i)
            r.reward((*it)[i], "rewarItem[" + std::to_string(i) + "]", s.rewarItem[i]);
    }
    out.errors = std::move(r.faults);
    // All or nothing: one fault anywhere leaves out.setup at its defaults, even for the fields
    // that were read correctly.
    if (out.errors.empty()) out.setup = std::move(s);
    return out;
}

WheelSetupLoad loadWheelSetup(const std::string& path) {
    std::error_code ec;
    // With an error_code, exists() returns false instead of throwing when the path cannot be
    // examined, so that case counts as missing too.
    if (!std::filesystem::exists(path, ec)) {
        WheelSetupLoad out;
        out.missing = true;
        return out;
    }
    FileText file = readDataFile(path);
    if (!file.ok()) {
        WheelSetupLoad out;
        out.errors.push_back(path + ": " + file.problem);
        return out;
    }
    return parseWheelSetup(file.text, path);
}

std::string defaultWheelSetupPath() {
    return shippedDataDir() + "/wheel/FortuneWheelSetup.json";
}

SpinWheelSetup& SpinWheelSetup::Instance() {
    Shared& s = shared();
    if (!s.instance) {
        if (s.file.empty()) s.file = defaultWheelSetupPath();
        WheelSetupLoad load = loadWheelSetup(s.file);
        // Tested before ok(), which is false for a missing file as well but would then announce 0
        // faults.
        if (load.missing) {
            log::warning("the wheel's setup '", s.file, "' is missing; the wheel turns with the default settings");
        } else if (!load.ok()) {
            log::error("the wheel's setup '", s.file, "' has ", load.errors.size(),
                       load.errors.size() == 1 ? " fault" : " faults", "; the wheel turns with the default settings:");
            for (const std::string& e : load.errors) log::error(e);
        }
        // The defaults are stored after a failed load too, so the file is not tried again, nor the
        // messages repeated, on each call.
        s.instance = std::make_unique<SpinWheelSetup>(std::move(load.setup));
    }
    return *s.instance;
}

// Destroys the current instance, so references taken from Instance() end here and must be fetched
// again. An empty path brings back the default one.
void SpinWheelSetup::UseFile(const std::string& path) {
    shared().file = path;
    shared().instance.reset();
}

// Settles the default path if none is set, but does not load the file.
const std::string& SpinWheelSetup::File() {
    Shared& s = shared();
    if (s.file.empty()) s.file = defaultWheelSetupPath();
    return s.file;
}

}  // namespace velmor::Quillon
