// Reading the game's data files: a file read whole with a size cap, and a
// JSON document walked field by field, every fault collected on a line of
// its own as "<file>:<field.path>: <what is wrong>". The machine loader and
// the configuration loader read through it, so their messages agree.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace velmor {

// No data file of ours comes near this; a larger one is refused unread.
inline constexpr size_t kDataFileCap = 1 << 20;

struct FileText {
    std::string text;
    // Empty when read; else "no such file", "cannot be read", "larger than 1 MiB; not read" or
    // "not a regular file; not read" (a FIFO or a device).
    std::string problem;
    bool ok() const { return problem.empty(); }
};

// The whole file, unless it is missing, unreadable or larger than `cap` bytes.
FileText readDataFile(const std::string& path, size_t cap = kDataFileCap);

// "larger than 1 MiB; not read" for a text over the cap, else empty.
std::string sizeProblem(size_t bytes, size_t cap = kDataFileCap);

// Walks one JSON document of `file`, collecting every fault with the path of its field.
class JsonReader {
public:
    using json = nlohmann::json;

    explicit JsonReader(std::string file) : file_(std::move(file)) {}

    std::vector<std::string> errors;

    const std::string& file() const { return file_; }
    void fail(const std::string& path, const std::string& what);
    // A fault of the whole file: "<file>: <what>".
    void failFile(const std::string& what);

    static std::string join(const std::string& path, std::string_view key);
    static std::string index(const std::string& path, size_t i);
    // What a value is, as a fault names it: "text", "a list", "a whole number"...
    static std::string typeName(const json& v);

    // Parses `text` into `out`; false with `detail` (where and why) when it is not JSON.
    static bool parse(std::string_view text, json& out, std::string& detail);

    // The field, or null (with a fault when it is required).
    const json* field(const json& obj, const std::string& path, std::string_view key, bool required,
                      std::string_view expect);
    // Faults for fields not named in `known` (those starting with '_' are comments).
    void checkKnown(const json& obj, const std::string& path, std::initializer_list<std::string_view> known,
                    std::string_view what = "unknown field");

    bool object(const json* v, const std::string& path);
    bool array(const json* v, const std::string& path);
    // A whole number in [lo, hi].
    std::optional<int> integer(const json& obj, const std::string& path, std::string_view key, bool required, long lo,
                               long hi, std::string_view expect);
    std::optional<int> integerValue(const json& v, const std::string& path, long lo, long hi, std::string_view expect);
    // A finite number; `positive` demands > 0, else >= 0 unless `anySign`.
    std::optional<float> number(const json& obj, const std::string& path, std::string_view key, bool required,
                                bool positive, bool anySign = false);
    std::optional<float> numberValue(const json& v, const std::string& path, bool positive, bool anySign = false);
    std::optional<bool> boolean(const json& obj, const std::string& path, std::string_view key, bool required);
    std::optional<std::string> text(const json& obj, const std::string& path, std::string_view key, bool required);
    // "#rrggbb", "#rrggbbaa", or a list of 3 or 4 numbers from 0 to 1.
    std::optional<Color> color(const json& obj, const std::string& path, std::string_view key, bool required);
    // A list of minCount to maxCount numbers.
    std::optional<std::vector<float>> numbers(const json& obj, const std::string& path, std::string_view key,
                                              bool required, size_t minCount, size_t maxCount, bool positive,
                                              bool anySign, std::string_view expect);

private:
    std::string file_;
};

// A number as faults show it (the shortest form that reads back).
std::string numberText(double v);

}  // namespace velmor
