/*
 * Loads a data file under a size cap, then turns JSON values into checked C++ values, adding a
 * line to errors for each fault instead of throwing. The typed readers share one path: field()
 * finds the value, join() or index() extends the path used in messages, and a type and range check
 * decides between a value and nullopt. Reading goes on after a fault, so one pass can report many.
 * Callers therefore have to look at errors at the end, because nullopt alone also stands for an
 * optional field that was absent.
 */
#include "platform/json_reader.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace velmor {

// The unit follows the cap: 1048576 divides evenly by 1 << 20 and reads "1 MiB", while 1000 reads
// "1000 bytes".
std::string sizeProblem(size_t bytes, size_t cap) {
    if (bytes <= cap) return {};
    return "larger than " +
           (cap % (1 << 20) == 0 ? std::to_string(cap >> 20) + " MiB" : std::to_string(cap) + " bytes") + "; not read";
}

FileText readDataFile(const std::string& path, size_t cap) {
    FileText out;
    // A FIFO or a device would make the open wait or the read never end: only plain files are data.
    std::error_code ec;
    const auto type = std::filesystem::status(path, ec).type();
    // Directories, missing paths and failed status calls pass through here, so the stream checks
    // below can choose their messages.
    if (type != std::filesystem::file_type::regular && type != std::filesystem::file_type::directory &&
        type != std::filesystem::file_type::not_found && !ec) {
        out.problem = "not a regular file; not read";
        return out;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        out.problem = std::filesystem::exists(path, ec) ? "cannot be read" : "no such file";
        return out;
    }
    // Read in pieces, so a huge file (or a device) stops at the cap.
    char buffer[8192];
    // The last piece is normally short, which makes read() fail although bytes arrived; gcount()
    // keeps them. A file of 10000 bytes comes as 8192, then 1808, then 0, which ends the loop.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        out.text.append(buffer, static_cast<size_t>(in.gcount()));
        // Testing after each piece bounds the text held to the cap plus one buffer, whatever the
        // file's real size.
        if (out.text.size() > cap) {
            out.problem = sizeProblem(out.text.size(), cap);
            out.text.clear();
            return out;
        }
    }
    // Reaching the end also sets the fail bit, so only bad() tells a real read error; the partial
    // text is dropped so that nobody parses half a file.
    if (in.bad()) {
        out.problem = "cannot be read";
        out.text.clear();
    }
    return out;
}

// Default stream formatting drops trailing zeros: 2.50 shows as 2.5 and 3.0 as 3.
std::string numberText(double v) {
    std::ostringstream os;
    os << v;
    return os.str();
}

void JsonReader::fail(const std::string& path, const std::string& what) {
    errors.push_back(file_ + ":" + path + ": " + what);
}

void JsonReader::failFile(const std::string& what) {
    errors.push_back(file_ + ": " + what);
}

// The document root has the empty path, so join("", "a") is "a" without a leading dot, and
// join("a", "b") is "a.b".
std::string JsonReader::join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string JsonReader::index(const std::string& path, size_t i) {
    return path + "[" + std::to_string(i) + "]";
}

std::string JsonReader::typeName(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "true/false";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
            return "a whole number";
        case json::value_t::number_float:
            return "a number with a fraction";
        case json::value_t::string:
            return "text";
        case json::value_t::array:
            return "a list";
        case json::value_t::object:
            return "an object";
        default:
            return "something else";
    }
}

// The assignment happens only after parsing succeeds, so on failure out keeps its former value.
bool JsonReader::parse(std::string_view text, json& out, std::string& detail) {
    try {
        out = json::parse(text);
        return true;
    } catch (const json::exception& e) {
        // Bad syntax, or a number too large to hold (6e1428): e.what() says where.
        std::string what = e.what();
        // The library starts its messages with an identifier in square brackets; skipping past the
        // first "] " leaves the readable part.
        auto tail = what.find("] ");
        detail = tail == std::string::npos ? what : what.substr(tail + 2);
        return false;
    }
}

// The pointer refers into obj and lasts only as long as that value stays alive and unchanged. An
// explicit null in the document counts as present: the typed readers then fault its type, even for
// an optional field.
const nlohmann::json* JsonReader::field(const json& obj, const std::string& path, std::string_view key, bool required,
                                        std::string_view expect) {
    auto it = obj.find(key);
    if (it == obj.end()) {
        if (required) fail(join(path, key), "missing (expected " + std::string(expect) + ")");
        return nullptr;
    }
    return &*it;
}

// Pass obj through object() first, since it.key() throws on the elements of a list. The walk does
// not stop at the first unknown name, so each one gets its own fault.
void JsonReader::checkKnown(const json& obj, const std::string& path, std::initializer_list<std::string_view> known,
                            std::string_view what) {
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& k = it.key();
        if (!k.empty() && k[0] == '_') continue;  // comments
        bool found = false;
        for (std::string_view n : known) found = found || n == k;
        if (!found) fail(join(path, k), std::string(what));
    }
}

// A null pointer means that field() found nothing and has already reported it if required; staying
// silent here avoids a second fault for the same field.
bool JsonReader::object(const json* v, const std::string& path) {
    if (!v) return false;
    if (!v->is_object()) {
        fail(path, "must be an object, not " + typeName(*v));
        return false;
    }
    return true;
}

bool JsonReader::array(const json* v, const std::string& path) {
    if (!v) return false;
    if (!v->is_array()) {
        fail(path, "must be a list, not " + typeName(*v));
        return false;
    }
    return true;
}

std::optional<int> JsonReader::integer(const json& obj, const std::string& path, std::string_view key, bool required,
                                       long lo, long hi, std::string_view expect) {
    const json* v = field(obj, path, key, required, expect);
    if (!v) return std::nullopt;
    return integerValue(*v, join(path, key), lo, hi, expect);
}

std::optional<int> JsonReader::integerValue(const json& v, const std::string& path, long lo, long hi,
                                            std::string_view expect) {
    // The test is on the parsed type, not the value: 3.0 is stored as floating point and is
    // refused just like 3.5.
    if (!v.is_number_integer()) {
        fail(path, "must be " + std::string(expect) + ", not " + typeName(v));
        return std::nullopt;
    }
    long long n = v.get<long long>();
    if (n < lo || n > hi) {
        fail(path, std::to_string(n) + " is out of range (expected " + std::string(expect) + ")");
        return std::nullopt;
    }
    // The range check makes this cast lossless only while callers keep lo and hi within the range
    // of int, as long can be wider.
    return static_cast<int>(n);
}

namespace {
// When both flags are set, positive wins; the range test in numberValue() follows the same
// precedence, so message and check agree.
const char* numberExpected(bool positive, bool anySign) {
    return positive ? "a number above 0" : anySign ? "a number" : "a number of 0 or more";
}
}  // namespace

std::optional<float> JsonReader::number(const json& obj, const std::string& path, std::string_view key, bool required,
                                        bool positive, bool anySign) {
    const json* v = field(obj, path, key, required, numberExpected(positive, anySign));
    if (!v) return std::nullopt;
    return numberValue(*v, join(path, key), positive, anySign);
}

std::optional<float> JsonReader::numberValue(const json& v, const std::string& path, bool positive, bool anySign) {
    const char* expect = numberExpected(positive, anySign);
    if (!v.is_number()) {
        fail(path, std::string("must be ") + expect + ", not " + typeName(v));
        return std::nullopt;
    }
    double d = v.get<double>();
    // The limit lies well below the largest float, about 3.4e38, so the narrowing at the end
    // cannot overflow to infinity.
    if (!std::isfinite(d) || std::fabs(d) > 1e30) {
        fail(path, "is not a usable number");
        return std::nullopt;
    }
    // With positive, 0 is refused; with neither flag, 0 passes and -1 is refused; with anySign
    // alone, -1 passes too.
    if ((positive && !(d > 0)) || (!positive && !anySign && d < 0)) {
        fail(path, numberText(d) + " is out of range (expected " + expect + ")");
        return std::nullopt;
    }
    return static_cast<float>(d);
}

std::optional<bool> JsonReader::boolean(const json& obj, const std::string& path, std::string_view key, bool required) {
    const json* v = field(obj, path, key, required, "true or false");
    if (!v) return std::nullopt;
    if (!v->is_boolean()) {
        fail(join(path, key), "must be true or false, not " + typeName(*v));
        return std::nullopt;
    }
    return v->get<bool>();
}

std::optional<std::string> JsonReader::text(const json& obj, const std::string& path, std::string_view key,
                                            bool required) {
    const json* v = field(obj, path, key, required, "text");
    if (!v) return std::nullopt;
    if (!v->is_string()) {
        fail(join(path, key), "must be text, not " + typeName(*v));
        return std::nullopt;
    }
    return v->get<std::string>();
}

std::optional<Color> JsonReader::color(const json& obj, const std::string& path, std::string_view key, bool required) {
    const char* expect = "a colour: \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 1";
    const json* v = field(obj, path, key, required, expect);
    if (!v) return std::nullopt;
    std::string at = join(path, key);
    if (v->is_string()) {
        std::string s = v->get<std::string>();
        // The search starts at 1 to step over the '#'; once it passes, each pair cut out below is
        // two hex digits, so strtol needs no error check.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (!hex) {
            fail(at, "'" + s + "' is not " + expect);
            return std::nullopt;
        }
        auto byte = [&](size_t i) { return static_cast<int>(std::strtol(s.substr(i, 2).c_str(), nullptr, 16)); };
        // "#ff8000" gives 255, 128 and 0 from offsets 1, 3 and 5, and is opaque because the short
        // form has no alpha pair.
        return Color::rgb8(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    }
    if (v->is_array() && (v->size() == 3 || v->size() == 4)) {
        // A list of three leaves the last entry at 1, so the colour is opaque.
        float c[4] = {1, 1, 1, 1};
        bool good = true;
        for (size_t i = 0; i < v->size(); ++i) {
            const json& e = (*v)[i];
            // is_number() has to come first, because get<double>() throws on text or a list. A bad
            // entry spoils the whole colour, which gets one fault rather than one per entry.
            if (!e.is_number() || e.get<double>() < 0 || e.get<double>() > 1)
                good = false;
            else
                c[i] = e.get<float>();
        }
        if (good) return Color(c[0], c[1], c[2], c[3]);
    }
    fail(at, std::string("must be ") + expect);
    return std::nullopt;
}

std::optional<std::vector<float>> JsonReader::numbers(const json& obj, const std::string& path, std::string_view key,
                                                      bool required, size_t minCount, size_t maxCount, bool positive,
                                                      bool anySign, std::string_view expect) {
    const json* v = field(obj, path, key, required, expect);
    if (!v) return std::nullopt;
    std::string at = join(path, key);
    if (!v->is_array()) {
        fail(at, "must be " + std::string(expect) + ", not " + typeName(*v));
        return std::nullopt;
    }
    // Checking the count before the entries gives a list of the wrong length one fault, without
    // further ones about its contents.
    if (v->size() < minCount || v->size() > maxCount) {
        fail(at, "has " + std::to_string(v->size()) + " entries (expected " + std::string(expect) + ")");
        return std::nullopt;
    }
    std::vector<float> out;
    bool good = true;
    // The loop carries on past a bad entry so that each is reported under its own index, such as
    // "size[1]"; the result is still all or nothing.
    for (size_t i = 0; i < v->size(); ++i) {
        auto n = numberValue((*v)[i], index(at, i), positive, anySign);
        if (n)
            out.push_back(*n);
        else
            good = false;
    }
    if (!good) return std::nullopt;
    return out;
}

}  // namespace velmor
