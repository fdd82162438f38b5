#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace velmor {

namespace fs = std::filesystem;

std::string usageText() {
    return "usage: velmor [options]\n"
           "  --headless         run without a window: offscreen drawing, a virtual clock\n"
           "                     (1/60 s a frame, as fast as the machine allows), no sound\n"
           "  --seconds S        run S seconds of game time, then quit as the player would;\n"
           "                     headless without it: until the script quits, or 10 s\n"
           "  --seed N           seed of the game's random source (default 1)\n"
           "  --scene NAME       start in this scene\n"
           "  --data-dir DIR     where saved data lives (default $XDG_DATA_HOME/velmor-slots,\n"
           "                     else ~/.local/share/velmor-slots)\n"
           "  --config FILE      slot configuration file\n"
           "  --script FILE      timed commands, one a line: <seconds> <command> [args]\n"
           "                     press <control> | click <x> <y> | key <name> | call <operation>\n"
           "                     | screenshot <file.png> | dump <file.json> | quit\n"
           "                     (click uses 600x1024 reference pixels from the top-left)\n"
           "  --dump-state FILE  on exit, write the game's state as JSON\n"
           "  --stats            on exit, print how long frames took to make (p50, p99, max,\n"
           "                     frames over 16.7 ms), the time to the first frame and peak memory\n"
           "  --help, --version\n"
           "Keys: F11 full screen, Escape back.\n";
}

namespace {

bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out) && out >= 0;
}

bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

std::string readableFile(const std::string& option, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return option + ": no file '" + path + "'";
    if (fs::is_directory(path, ec)) return option + ": '" + path + "' is a folder, not a file";
    std::ifstream in(path);
    if (!in) return option + ": cannot read '" + path + "'";
    return {};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::optional<std::string> inlineValue;
        if (a.rfind("--", 0) == 0) {
            if (size_t eq = a.find('='); eq != std::string::npos) {
                inlineValue = a.substr(eq + 1);
                a = a.substr(0, eq);
            }
        }
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
            } else if (i + 1 < args.size()) {
                out = args[++i];
            } else {
                r.error = a + " needs a value";
                return false;
            }
            if (out.empty()) {
                r.error = a + " needs a non-empty value";
                return false;
            }
            return true;
        };
        auto flag = [&]() {
            if (inlineValue) r.error = a + " takes no value";
            return !inlineValue;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            if (!flag()) return r;
            o.help = true;
        } else if (a == "--version") {
            if (!flag()) return r;
            o.version = true;
        } else if (a == "--headless") {
            if (!flag()) return r;
            o.headless = true;
        } else if (a == "--stats") {
            if (!flag()) return r;
            o.stats = true;
        } else if (a == "--seconds") {
            if (!value(v)) return r;
            double s = 0;
            if (!parseSeconds(v, s)) {
                r.error = "--seconds needs a number of seconds of 0 or more, not '" + v + "'";
                return r;
            }
            o.seconds = s;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            if (!parseSeed(v, o.seed)) {
                r.error = "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
                return r;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return r;
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
        } else if (a == "--script") {
            if (!value(o.scriptPath)) return r;
            if (std::string e = readableFile(a, o.scriptPath); !e.empty()) {
                r.error = e;
                return r;
            }
        } else if (a == "--config") {
            if (!value(o.configPath)) return r;
            if (std::string e = readableFile(a, o.configPath); !e.empty()) {
                r.error = e;
                return r;
            }
        } else if (a == "--dump-state") {
            if (!value(o.dumpStatePath)) return r;
            std::error_code ec;
            if (fs::is_directory(o.dumpStatePath, ec)) {
                r.error = "--dump-state: '" + o.dumpStatePath + "' is a folder, not a file";
                return r;
            }
        } else if (a.rfind("-", 0) == 0) {
            r.error = "unknown option '" + args[i] + "' (see --help)";
            return r;
        } else {
            r.error = "unexpected argument '" + a + "' (see --help)";
            return r;
        }
    }
    return r;
}

std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg == '/') return (fs::path(xdg) / "velmor-slots").string();
    const char* home = std::getenv("HOME");
    if (home && *home) return (fs::path(home) / ".local" / "share" / "velmor-slots").string();
    return {};
}

std::string prepareDataFolder(const std::string& path) {
    if (path.empty()) return "cannot find a folder for saved data (HOME is not set); give --data-dir";
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) return "--data-dir: '" + path + "' is not a folder";
        return {};
    }
    fs::create_directories(path, ec);
    if (ec) return "--data-dir: cannot make '" + path + "': " + ec.message();
    return {};
}

}  // namespace velmor
