/*
 * Reads the game's configuration from JSON and holds the copy in force for the run. A table ties
 * each JSON key to a GameConfig member and a check, and parsing starts from the built-in values
 * and replaces those whose new text passes. Each failure becomes a line in the problem list, never
 * an exception for the caller to handle on bad field values. useGameConfigFile() joins the steps:
 * load, log, then install the result that gameConfig() returns.
 */
#include "config/game_config.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/data_dir.h"
#include "platform/json_reader.h"
#include "platform/log.h"

namespace velmor {

namespace {

// True for an empty text, so callers that need at least one character test for that themselves.
bool allOf(std::string_view s, const std::function<bool(char)>& ok) {
    return std::all_of(s.begin(), s.end(), ok);
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLowerHex(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'f');
}
bool isLowerAlpha(char c) {
    return c >= 'a' && c <= 'z';
}
// Plain ASCII ranges: the result does not depend on the locale, and bytes of 0x80 and above never
// match.
bool isAlnum(char c) {
    return isDigit(c) || isLowerAlpha(c) || (c >= 'A' && c <= 'Z');
}

std::string checkHex(std::string_view v, size_t length) {
    if (v.size() != length || !allOf(v, isLowerHex))
        return "must be " + std::to_string(length) + " lowercase hexadecimal digits";
    return {};
}

// Publisher id: lowercase words joined by "-", then "-pub-" and 16 digits;
// then the separator and 10 digits. 38 characters in all.
std::string checkAdId(std::string_view v, char separator) {
    std::string why =
        std::string("must be a publisher id (\"<name>-pub-\" and 16 digits), \"") + separator + "\" and 10 digits";
    if (v.size() != 38) return why;
    // The last 11 characters are the separator and its 10 digits, which puts the separator at 38 -
    // 11 = 27. Of the 27 before it, 16 are digits and 5 are "-pub-", so the name in front has
    // exactly 6 characters, as "velmor" does.
    size_t sep = v.size() - 11;
    if (v[sep] != separator || !allOf(v.substr(sep + 1), isDigit)) return why;
    std::string_view publisher = v.substr(0, sep);
    if (publisher.size() < 22 || !allOf(publisher.substr(publisher.size() - 16), isDigit)) return why;
    std::string_view name = publisher.substr(0, publisher.size() - 16);
    if (name.size() < 6 || name.substr(name.size() - 5) != "-pub-") return why;
    name.remove_suffix(5);
    if (name.empty() || name.front() == '-' || name.back() == '-' ||
        !allOf(name, [](char c) { return isLowerAlpha(c) || c == '-'; }))
        return why;
    return {};
}

bool noBlanksOrControls(std::string_view v) {
    return allOf(v, [](char c) {
        // Without the cast, bytes of 0x80 and above would be negative where char is signed and
        // fail the test; as it is, UTF-8 text passes.
        auto u = static_cast<unsigned char>(c);
        return u > 0x20 && u != 0x7f;
    });
}

// "http://" or "https://", then a host name or address and an optional port.
bool isHostOnly(std::string_view v) {
    std::string_view rest;
    if (v.starts_with("https://")) {
        rest = v.substr(8);
    } else if (v.starts_with("http://")) {
        rest = v.substr(7);
    } else {
        return false;
    }
    size_t colon = rest.find(':');
    std::string_view host = rest.substr(0, colon);
    // The allowed characters leave out '/', '?' and '@', so a path, a query or a user name makes
    // the host invalid.
    if (host.empty() || host.front() == '.' || host.front() == '-' ||
        !allOf(host, [](char c) { return isAlnum(c) || c == '.' || c == '-'; }))
        return false;
    if (colon == std::string_view::npos) return true;
    std::string_view port = rest.substr(colon + 1);
    // The order matters: std::stoi runs only on one to five digits, so it can neither throw nor
    // overflow. "65535" passes and "65536" does not.
    return !port.empty() && port.size() <= 5 && allOf(port, isDigit) && std::stoi(std::string(port)) <= 65535;
}

std::string checkHost(std::string& v) {
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    if (!isHostOnly(v)) return "must be \"https://\" (or \"http://\") and a host, with no path";
    return {};
}

std::string checkBundle(std::string_view v) {
    // It is sent in a query: letters, digits and "_" in two or more dotted parts.
    std::string why = "must be a reverse-DNS identifier such as \"com.example.game\"";
    // Refusing a dot at either end and two in a row means that no dotted part can be empty.
    if (v.empty() || v.size() > 128 || v.front() == '.' || v.back() == '.' || v.find('.') == std::string::npos ||
        v.find("..") != std::string::npos)
        return why;
    if (!allOf(v, [](char c) { return isAlnum(c) || c == '_' || c == '.'; })) return why;
    return {};
}

std::string checkWebPage(std::string_view v) {
    bool web = (v.starts_with("https://") && v.size() > 8) || (v.starts_with("http://") && v.size() > 7);
    if (!web || !noBlanksOrControls(v)) return "must be an http or https address";
    return {};
}

std::string checkAnyPage(std::string_view v) {
    size_t colon = v.find(':');
    bool scheme = colon != std::string_view::npos && colon > 0 && isLowerAlpha(v[0]) &&
                  allOf(v.substr(0, colon),
                        [](char c) { return isLowerAlpha(c) || isDigit(c) || c == '+' || c == '.' || c == '-'; });
    if (!scheme || colon + 1 >= v.size() || !noBlanksOrControls(v)) return "must be an address with a scheme";
    return {};
}

// "http://" or "https://", a host and optional port, and an optional path of
// plain characters: the requests add their own path and query to it.
std::string checkBaseAddress(std::string& v) {
    if (v.empty()) return {};  // no online board
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    const std::string why = "must be empty, or \"https://\" (or \"http://\"), a host and an optional path";
    // Holds the length of the prefix, with 0 for neither, so that the search for the path's slash
    // starts beyond the "//".
    const size_t scheme = v.starts_with("https://") ? 8 : v.starts_with("http://") ? 7 : 0;
    if (scheme == 0) return why;
    const size_t slash = v.find('/', scheme);
    if (!isHostOnly(std::string_view(v).substr(0, slash))) return why;
    if (slash == std::string::npos) return {};
    std::string_view path = std::string_view(v).substr(slash);
    if (path.find("..") != std::string_view::npos ||
        !allOf(path, [](char c) { return isAlnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~'; }))
        return why;
    return {};
}

// One row of the table: the JSON key, the member it fills and the check that its text must pass.
struct Field {
    const char* name;
    std::string GameConfig::*member;
    std::function<std::string(std::string&)> check;  // may normalise; "" when fine
};

// Built once, on first use. A new GameConfig member needs a row here, or its key is reported as
// unknown and ignored.
const std::vector<Field>& fields() {
    static const std::vector<Field> table = {
        {"makerHost", &GameConfig::makerHost, [](std::string& v) { return checkHost(v); }},
        {"bundle", &GameConfig::bundle, [](std::string& v) { return checkBundle(v); }},
        {"videoAppId", &GameConfig::videoAppId, [](std::string& v) { return checkHex(v, 24); }},
        {"mediationAppKey", &GameConfig::mediationAppKey, [](std::string& v) { return checkHex(v, 48); }},
        {"mobileAppId", &GameConfig::mobileAppId, [](std::string& v) { return checkAdId(v, '~'); }},
        {"mobileBannerId", &GameConfig::mobileBannerId, [](std::string& v) { return checkAdId(v, '/'); }},
        {"mobileInterstitialId", &GameConfig::mobileInterstitialId, [](std::string& v) { return checkAdId(v, '/'); }},
        {"storeAppPage", &GameConfig::storeAppPage, [](std::string& v) { return checkAnyPage(v); }},
        {"storeWebPage", &GameConfig::storeWebPage, [](std::string& v) { return checkWebPage(v); }},
        {"privacyPolicyPage", &GameConfig::privacyPolicyPage, [](std::string& v) { return checkWebPage(v); }},
        {"adPrivacyPolicyPage", &GameConfig::adPrivacyPolicyPage, [](std::string& v) { return checkWebPage(v); }},
        {"leaderboardAddress", &GameConfig::leaderboardAddress, [](std::string& v) { return checkBaseAddress(v); }},
    };
    return table;
}

const char* jsonTypeName(const nlohmann::json& j) {
    return j.type_name();
}

// Starts as the built-in defaults on the first call, so reading the configuration before one is
// set is fine.
GameConfig& current() {
    static GameConfig config = defaultGameConfig();
    return config;
}

}  // namespace

// leaderboardAddress is not set here and stays empty, which hasLeaderboard() takes as no online
// board.
GameConfig defaultGameConfig() {
    GameConfig c;
    c.makerHost = "https://slots.velmor-games.example";
    c.bundle = "com.velmorgames.slots";
    c.videoAppId = "5f3a9c1e7b2d4a6f8e0c1b3d";
    c.mediationAppKey = "9c336847e1cc651923e697139a6b60d30d46b1ad2e52538c";
    c.mobileAppId = "velmor-pub-4816203957142638~5093817264";
    c.mobileBannerId = "velmor-pub-4816203957142638/7261948350";
    c.mobileInterstitialId = "velmor-pub-4816203957142638/3849526107";
    c.storeAppPage = "market://details?id=com.velmorgames.slots";
    c.storeWebPage = "https://store.velmor-games.example/apps/com.velmorgames.slots";
    c.privacyPolicyPage = "https://velmor-games.example/privacy-policy";
    c.adPrivacyPolicyPage = "https://velmor-games.example/ads-privacy";
    return c;
}

ConfigLoad parseGameConfig(std::string_view text, std::string_view fileName) {
    ConfigLoad out{defaultGameConfig(), {}};
    JsonReader r{std::string(fileName)};
    nlohmann::json doc;
    std::string detail;
    // The size is tested first, so a text that is too large is never parsed. A fault in this chain
    // concerns the whole file and leaves every field at its default.
    if (std::string big = sizeProblem(text.size()); !big.empty()) {
        r.failFile(big);
    } else if (!JsonReader::parse(text, doc, detail)) {
        r.failFile("not valid JSON");
    } else if (!doc.is_object()) {
        r.failFile("must be a JSON object, not " + std::string(jsonTypeName(doc)));
    } else {
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            auto field = std::find_if(fields().begin(), fields().end(), [&](const Field& f) { return key == f.name; });
            if (field == fields().end()) {
                r.fail(key, "unknown field, ignored");
                continue;
            }
            if (!it->is_string()) {
                r.fail(key, "must be a text, not " + std::string(jsonTypeName(*it)));
                continue;
            }
            // A copy, because the check may normalise it; the normalised text is what gets stored.
            std::string value = it->get<std::string>();
            std::string why = field->check(value);
            if (!why.empty()) {
                r.fail(key, why + "; the built-in value is used");
                continue;
            }
            out.config.*(field->member) = std::move(value);
        }
    }
    out.problems = std::move(r.errors);
    return out;
}

ConfigLoad loadGameConfig(const std::string& path) {
    FileText file = readDataFile(path);
    if (file.ok()) return parseGameConfig(file.text, path);
    // Depends on the wording of the reader's message: only a problem that starts with "larger" is
    // passed on, and others become the general line below.
    if (file.problem.starts_with("larger")) return {defaultGameConfig(), {path + ": " + file.problem}};
    return {defaultGameConfig(), {path + ": cannot be read; the built-in configuration is used"}};
}

// Returns the live object, not a copy. setGameConfig() assigns into the same object, so a
// reference kept by a caller sees the new values.
const GameConfig& gameConfig() {
    return current();
}
// Stores the values as given, without the checks or slash trimming that parsing applies.
void setGameConfig(const GameConfig& config) {
    current() = config;
}

// The result is installed even when there are problems, since each faulty field already holds its
// built-in value. The count is for the caller to judge.
int useGameConfigFile(const std::string& path) {
    ConfigLoad load = loadGameConfig(path);
    for (const std::string& p : load.problems) log::warning(p);
    const GameConfig& c = load.config;
    log::info("configuration: maker host ", c.makerHost, ", bundle ", c.bundle, ", video app ", maskId(c.videoAppId),
              ", mediation key ", maskId(c.mediationAppKey), ", mobile app ", maskId(c.mobileAppId), ", leaderboard ",
              hasLeaderboard(c) ? c.leaderboardAddress : std::string("none"));
    setGameConfig(c);
    return static_cast<int>(load.problems.size());
}

std::string defaultGameConfigPath() {
    return shippedDataDir() + "/config.json";
}

// Plain joining, so makerHost must not end in a slash.
std::string adConfigEndpoint(const GameConfig& config) {
    return config.makerHost + "/slots/sourceads.php";
}
std::string countryLookupEndpoint(const GameConfig& config) {
    return config.makerHost + "/slots/country-code.php";
}

std::string maskId(std::string_view id) {
    // Short ids show nothing: four characters of eight would be half of it.
    size_t shown = id.size() >= 12 ? 4 : 0;
    // The stars keep the length of the id: 24 characters become four and 20 stars, while one of 11
    // is starred throughout.
    return std::string(id.substr(0, shown)) + std::string(id.size() - shown, '*');
}

// Gives other code the same check that the three mobile ids go through when a file is parsed.
std::string adIdProblem(std::string_view id, char separator) {
    return checkAdId(id, separator);
}

}  // namespace velmor
