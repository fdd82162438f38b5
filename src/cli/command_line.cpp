/*
 * Walks the arguments once, from left to right, looking each one up in a table that the caller
 * fills by chained calls before parse(). A handler runs as soon as its argument is reached and
 * reports a fault by returning text. The first fault ends the walk, and the effects of handlers
 * that ran earlier stay.
 */
#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <optional>

namespace velmor {

CommandLine& CommandLine::flag(std::string name, std::function<void()> set, std::string alias) {
    // Wraps the setter as a Take that ignores its value and returns empty, so parse() treats flags
    // and valued options alike.
    options_.push_back({std::move(name), std::move(alias), false, false, [set = std::move(set)](const std::string&) {
                            set();
                            return std::string();
                        }});
    return *this;
}

CommandLine& CommandLine::stopFlag(std::string name, std::function<void()> set, std::string alias) {
    flag(std::move(name), std::move(set), std::move(alias));
    // back() is the entry that flag() has just added.
    options_.back().stops = true;
    return *this;
}

CommandLine& CommandLine::value(std::string name, Take take) {
    options_.push_back({std::move(name), {}, true, false, std::move(take)});
    return *this;
}

CommandLine& CommandLine::positional(Take take) {
    positional_ = std::move(take);
    return *this;
}

CommandLine& CommandLine::elsewhere(std::string command, std::vector<std::string> names) {
    command_ = std::move(command);
    elsewhere_ = std::move(names);
    return *this;
}

// The first match wins when a name is registered twice. The alias must be non-empty to count, or
// an empty argument would match every option without one.
const CommandLine::Option* CommandLine::find(const std::string& name) const {
    for (const Option& o : options_)
        if (o.name == name || (!o.alias.empty() && o.alias == name)) return &o;
    return nullptr;
}

std::string CommandLine::parse(const std::vector<std::string>& args, size_t from) const {
    for (size_t i = from; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only: "--x=a=b" gives the option "--x" and the value "a=b".
        if (style_.inlineValues && a.rfind("--", 0) == 0)
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a = a.substr(0, eq);
            }
        const Option* o = find(a);
        if (!o) {
            // Reached only after the program's own table has failed, so a name in both lists is
            // accepted.
            if (std::find(elsewhere_.begin(), elsewhere_.end(), a) != elsewhere_.end())
                return command_ + " does not take " + a + style_.seeHelp;
            const bool option = a.rfind("-", 0) == 0;
            if (!option && positional_) {
                if (std::string fault = positional_(a); !fault.empty()) return fault;
                continue;
            }
            if (option || style_.positionalIsUnknownOption) return "unknown option '" + args[i] + "'" + style_.seeHelp;
            return "unexpected argument '" + a + "'" + style_.seeHelp;
        }
        std::string v;
        if (o->takesValue) {
            if (inlineValue) {
                v = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Takes the next word whatever it looks like, even one starting with "-", and
                // steps past it so that it is not read as an option.
                v = args[++i];
            } else {
                return a + " needs a value" + style_.valueSeeHelp;
            }
            if (style_.nonEmptyValues && v.empty()) return a + " needs a non-empty value";
        } else if (inlineValue) {
            return a + " takes no value";
        }
        if (std::string fault = o->take(v); !fault.empty()) return fault;
        if (o->stops) return {};
    }
    return {};
}

// Needs the whole text consumed: signs, blanks and overflow fail. `out` may be written even on
// failure, as "12x" leaves 12 in it.
bool parseWhole(const std::string& text, uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && p == end && !text.empty();
}

// `lo` and `hi` must not be negative, since the casts would turn -1 into the largest uint64_t.
bool parseWholeIn(const std::string& text, int& out, int lo, int hi) {
    uint64_t v = 0;
    if (!parseWhole(text, v) || v < static_cast<uint64_t>(lo) || v > static_cast<uint64_t>(hi)) return false;
    out = static_cast<int>(v);
    return true;
}

bool parseCount(const std::string& text, uint64_t& out) {
    if (parseWhole(text, out)) return true;
    if (text.size() < 2) return false;
    uint64_t scale = 0, base = 0;
    switch (text.back()) {
        case 'k':
        case 'K':
            scale = 1000;
            break;
        case 'M':
            scale = 1000000;
            break;
        case 'G':
            scale = 1000000000;
            break;
        default: {
            // The exponent form ends in a digit, so it lands here: "2e6" splits into base 2 and
            // power 6.
            const size_t e = text.find_first_of("eE");
            if (e == std::string::npos || e == 0) return false;
            uint64_t power = 0;
            if (!parseWhole(text.substr(0, e), base) || !parseWhole(text.substr(e + 1), power) || power > 18)
                return false;
            for (; power > 0; --power) {
                // Checked before multiplying, since unsigned overflow wraps silently: "20e18" is
                // stopped when the base reaches 2000000000000000000.
                if (base > UINT64_MAX / 10) return false;
                base *= 10;
            }
            out = base;
            return true;
        }
    }
    // Drops the suffix and checks by division before scaling: "500k" gives 500 * 1000 = 500000.
    if (!parseWhole(text.substr(0, text.size() - 1), base) || base > UINT64_MAX / scale) return false;
    out = base * scale;
    return true;
}

}  // namespace velmor
