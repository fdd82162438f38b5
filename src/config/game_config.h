// GameConfig: what the game must know about its maker and its ad accounts:
// the maker's host (both configuration requests go there), the bundle
// identifier the maker's server knows the game by, the ad ids, and the pages
// the game opens in the system browser.
//
// Built-in defaults make the game whole without any file; data/config.json
// ships the same values and --config FILE replaces them. A field that is
// missing keeps its default; a field that is wrong is reported as
// "file:field: problem" and keeps its default too, so one typo never takes
// the rest of the file with it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmor {

struct GameConfig {
    std::string makerHost;             // scheme and host (and port), no path: "https://host"
    std::string bundle;                // reverse-DNS identifier
    std::string videoAppId;            // video-ads SDK: 24 lowercase hex digits
    std::string mediationAppKey;       // mediation SDK: 48 lowercase hex digits
    std::string mobileAppId;           // mobile-ads SDK: publisher id, "~", 10 digits
    std::string mobileBannerId;        // publisher id, "/", 10 digits
    std::string mobileInterstitialId;  // publisher id, "/", 10 digits
    std::string storeAppPage;          // the store application's page (any scheme)
    std::string storeWebPage;          // the store's web page (http/https)
    std::string privacyPolicyPage;     // the maker's privacy policy (http/https)
    std::string adPrivacyPolicyPage;   // the ad provider's privacy policy (http/https)
    std::string leaderboardAddress;    // the online leaderboard's base address; empty: none
};

GameConfig defaultGameConfig();

struct ConfigLoad {
    GameConfig config;
    std::vector<std::string> problems;  // "file:field: problem", one per fault
};

// Reads a configuration file's text; `fileName` only names it in problems.
ConfigLoad parseGameConfig(std::string_view text, std::string_view fileName);
// Reads a file; an unreadable file is one problem and gives the defaults.
ConfigLoad loadGameConfig(const std::string& path);

// The configuration of this run (the built-in defaults until one is set).
const GameConfig& gameConfig();
void setGameConfig(const GameConfig& config);
// Loads `path`, logs every problem and a masked summary, and makes the result
// the configuration of this run. Returns the number of problems.
int useGameConfigFile(const std::string& path);
// data/config.json of the source tree, used when no --config is given.
std::string defaultGameConfigPath();

// The two endpoints on the maker's host.
std::string adConfigEndpoint(const GameConfig& config);       // host + "/slots/sourceads.php"
std::string countryLookupEndpoint(const GameConfig& config);  // host + "/slots/country-code.php"

// Whether a leaderboard address is set (the online board is then fetched).
inline bool hasLeaderboard(const GameConfig& config) {
    return !config.leaderboardAddress.empty();
}

// An id as it may appear in a log: the first few characters, the rest starred.
std::string maskId(std::string_view id);

// Why `id` is not a mobile-ads id with this separator ('~' app, '/' unit), or "".
std::string adIdProblem(std::string_view id, char separator);

}  // namespace velmor
