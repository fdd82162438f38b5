/*
 * Turns the command line into an AppOptions, and finds and makes the folder for saved data.
 * Problems come back as text for the user, and an empty string means success. parseOptions creates
 * nothing on disk; only prepareDataFolder does.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "cli/command_line.h"

namespace velmor {

namespace fs = std::filesystem;

std::string usageText() {
    return "usage: velmor [options]\n"
           "  --headless         run without a window: offscreen drawing, a virtual clock\n"
           "                     (1/60 s a frame, as fast as the machine allows), no sound\n"
           "  --seconds S        run S seconds of game time, then quit as the player would;\n"
           "                     headless without it: until the script quits, or 10 s\n"
           "  --seed N           seed of the game's random source, to replay a run exactly\n"
           "                     (default: a new seed from the system each launch; it is logged)\n"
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
           "  --mix-wav FILE     headless: record what the game sounds like on the game\n"
           "                     clock as a WAV file, and log its peak level\n"
           "  --help, --version\n"
           "Keys: F11 full screen, Escape back.\n";
}

namespace {

// The whole text must be a finite number of 0 or more. "5s" fails because end stops at the s,
// "1e400" because strtod sets errno, and "inf" and "nan" because of isfinite. out may be written
// even on failure, so use it only after true.
bool parseSeconds(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    out = std::strtod(text.c_str(), &end);
    return errno == 0 && end && *end == '\0' && std::isfinite(out) && out >= 0;
}

// Accepts plain digits only and leaves out alone on failure. The largest 64-bit value has 20
// digits, hence the length limit.
bool parseSeed(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    // strtoull itself would take leading blanks and a sign, and turn "-1" into a huge number.
    for (char c : text)
        if (c < '0' || c > '9') return false;
    char* end = nullptr;
    errno = 0;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    // Twenty digits can still be too large: 99999999999999999999 passes the checks above and is
    // caught here by errno.
    if (errno != 0 || *end != '\0') return false;
    out = v;
    return true;
}

// Returns why the file cannot be used, or "" when it can. The error_code forms do not throw, so a
// path that cannot be examined is reported as no file.
std::string readableFile(const std::string& option, const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return option + ": no file '" + path + "'";
    if (fs::is_directory(path, ec)) return option + ": '" + path + "' is a folder, not a file";
    // Opening a FIFO would wait for a writer; a device would never end.
    if (!fs::is_regular_file(path, ec)) return option + ": '" + path + "' is not a regular file";
    // Opened only to learn whether reading is allowed; the stream closes again on return.
    std::ifstream in(path);
    if (!in) return option + ": cannot read '" + path + "'";
    return {};
}

}  // namespace

ParsedOptions parseOptions(const std::vector<std::string>& args) {
    ParsedOptions r;
    AppOptions& o = r.options;
    CommandLineStyle style;
    style.valueSeeHelp = "";
    style.inlineValues = true;
    style.nonEmptyValues = true;
    style.positionalIsUnknownOption = false;
    CommandLine line(style);
    line.flag(
        "--help", [&] { o.help = true; }, "-h");
    line.flag("--version", [&] { o.version = true; });
    line.flag("--headless", [&] { o.headless = true; });
    line.flag("--stats", [&] { o.stats = true; });
    // The handlers hold references to o, so they must run while r is alive, as they do in
    // line.parse below. Each returns its error text, and std::string() rather than {} because all
    // returns of a lambda must agree on one type.
    line.value("--seconds", [&](const std::string& v) {
        double s = 0;
        if (!parseSeconds(v, s)) return "--seconds needs a number of seconds of 0 or more, not '" + v + "'";
        // Frames are counted in a long at 60 a second; past this a run could not be held to its length.
        if (s > kLongestRunSeconds)
            return "--seconds must be at most " + std::to_string(static_cast<long>(kLongestRunSeconds)) +
                   " (about 115 days of game time), not '" + v + "'";
        // Stored only once both checks have passed, so a refused value does not reach the options.
        o.seconds = s;
        return std::string();
    });
    line.value("--seed", [&](const std::string& v) {
        uint64_t seed = 0;
        if (!parseSeed(v, seed)) return "--seed needs a whole number from 0 to 18446744073709551615, not '" + v + "'";
        o.seed = seed;
        return std::string();
    });
    line.value("--scene", [&](const std::string& v) {
        o.scene = v;
        return std::string();
    });
    line.value("--data-dir", [&](const std::string& v) {
        o.dataDir = v;
        return std::string();
    });
    line.value("--script", [&](const std::string& v) {
        // Stored even if the check then fails; callers must look at error before using the
        // options.
        o.scriptPath = v;
        return readableFile("--script", v);
    });
    line.value("--config", [&](const std::string& v) {
        o.configPath = v;
        return readableFile("--config", v);
    });
    line.value("--dump-state", [&](const std::string& v) {
        o.dumpStatePath = v;
        std::error_code ec;
        // A file that does not exist yet is fine, as it is to be written; only a folder is
        // refused.
        if (fs::is_directory(v, ec)) return "--dump-state: '" + v + "' is a folder, not a file";
        return std::string();
    });
    line.value("--mix-wav", [&](const std::string& v) {
        o.mixPath = v;
        std::error_code ec;
        if (fs::is_directory(v, ec)) return "--mix-wav: '" + v + "' is a folder, not a file";
        return std::string();
    });
    r.error = line.parse(args);
    // Checked after parsing so that --headless may stand before or after --mix-wav. An earlier
    // error is kept rather than replaced.
    if (r.error.empty() && !o.mixPath.empty() && !o.headless)
        r.error = "--mix-wav records a headless run: give --headless too";
    return r;
}

// Gives "" when neither variable helps, which prepareDataFolder turns into a message. With
// XDG_DATA_HOME=data and HOME=/home/u the relative value is passed over and the result is
// /home/u/.local/share/velmor-slots.
std::string defaultDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdg && *xdg == '/') return (fs::path(xdg) / "velmor-slots").string();
    const char* home = std::getenv("HOME");
    // An empty HOME counts as not set; otherwise the folder would end up relative to the working
    // directory.
    if (home && *home) return (fs::path(home) / ".local" / "share" / "velmor-slots").string();
    return {};
}

// Returns "" once the folder exists, making it and any missing parents if needed, else the reason
// it could not.
std::string prepareDataFolder(const std::string& path) {
    if (path.empty()) return "cannot find a folder for saved data (HOME is not set); give --data-dir";
    std::error_code ec;
    if (fs::exists(path, ec)) {
        if (!fs::is_directory(path, ec)) return "--data-dir: '" + path + "' is not a folder";
        return {};
    }
    // Also reached when exists failed with an error, as it then returns false. This call sets ec
    // anew, so the message below gives its own reason.
    fs::create_directories(path, ec);
    if (ec) return "--data-dir: cannot make '" + path + "': " + ec.message();
    return {};
}

}  // namespace velmor
