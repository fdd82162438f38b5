#include "profile/saved_numbers.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/log.h"
#include "platform/preferences.h"
#include "profile/user_data.h"
#include "slot/machine/settlement.h"

namespace velmor {

namespace {

constexpr double kNoLimit = std::numeric_limits<float>::max();

struct SavedNumber {
    std::string_view key;
    bool isInt;
    double firstRun;  // 0 for the keys a first run leaves absent
    double min, max;
    bool writtenAtFirstRun;
};

// In the order a first run writes them: "Coins" last, because its presence
// marks a store as set up.
constexpr SavedNumber kNumbers[] = {
    {"Level", true, 1, 1, UserData::kMaxLevel, true},
    {"Experience", false, 0, 0, kNoLimit, true},
    {"LastLevelExperience", false, 0, 0, kNoLimit, true},
    // Thresholds start at the first one and only grow.
    {"ExperienceToLevel", false, UserData::kFirstLevelThreshold, UserData::kFirstLevelThreshold, kNoLimit, true},
    {"ReviewCounter", true, 1, 0, kMaxSavedCount, true},
    // The rotation runs 1..5; 0 is what a store that never chose reads as.
    {"BonusGame", true, kFirstBonusGame, 0, 5, true},
    {"InterstitialCounter", true, 0, 0, kMaxSavedCount, true},
    {"Coins", false, 1000, 0, kNoLimit, true},
    {"rateUsCounter", true, 0, 0, kMaxSavedCount, false},
    {"interstitialBonusCounter", true, 0, 0, kMaxSavedCount, false},
    {"JokerBr", true, 1, 0, kMaxSavedCount, false},
    {"TripleXBr", true, 0, 0, kMaxSavedCount, false},
    {"CurrentBet", false, 0, 0, kMaxSavedCount, false},
    // Timers may run a little below zero; any finite time is sound.
    {"DoubleWinPayoutTimer", false, 0, -kNoLimit, kNoLimit, false},
    {"TripleWinPayoutTimer", false, 0, -kNoLimit, kNoLimit, false},
    {"MoreBonusTimer", false, 0, -kNoLimit, kNoLimit, false},
    {"MoreScatterTimer", false, 0, -kNoLimit, kNoLimit, false},
    // The round in play (saved_round.h).
    {"FreeSpinsLeft", true, 0, 0, kMaxSavedCount, false},
    {"FreeSpinsPot", false, 0, 0, kNoLimit, false},
    {"FreeSpinLines", true, 0, 0, kMaxSavedCount, false},
    {"PendingBonusGame", true, 0, 0, kLastBonusGame, false},
    {"PendingBonusPicks", true, 0, 0, kMaxSavedCount, false},
    {"PickBonusOwed", false, 0, 0, kNoLimit, false},
};

// Keys that show a store holds a profile. Without "Coins" they are either
// what a first start cut short wrote before it (first-run values, so
// filling the rest in is that first run finished), or progress that lost
// its "Coins" key, which must be kept.
constexpr std::string_view kProgressKeys[] = {"Level",         "Experience", "LastLevelExperience", "ExperienceToLevel",
                                              "ReviewCounter", "BonusGame",  "InterstitialCounter", "rateUsCounter",
                                              "LastFreeBonus", "JokerBr"};

const SavedNumber* ruleOf(std::string_view key) {
    for (const SavedNumber& n : kNumbers)
        if (n.key == key) return &n;
    return nullptr;
}

void writeNumber(Preferences& p, const SavedNumber& n, double value) {
    if (n.isInt)
        p.setInt(n.key, static_cast<int>(value));
    else
        p.setFloat(n.key, static_cast<float>(value));
}

// `read`: the stored value as the key's type, none when the key holds nothing
// that reads as one; `shown`: what the log calls the stored value.
double checked(Preferences& p, const SavedNumber& rule, std::optional<double> read, const std::string& shown) {
    if (read && *read >= rule.min && *read <= rule.max) return *read;
    if (!read && !p.hasKey(rule.key)) return 0;  // absent, as a first run leaves most keys
    log::warning("saved '", rule.key, "' holds ", shown, ", which no sound profile holds; using ", rule.firstRun,
                 " in its place");
    writeNumber(p, rule, rule.firstRun);
    return rule.firstRun;
}

SavedNumber ruleFor(std::string_view key, bool isInt) {
    if (const SavedNumber* rule = ruleOf(key)) return *rule;
    // Any value of the type is sound (the slot checks the symbol classes it restores itself).
    return {key,
            isInt,
            0,
            isInt ? std::numeric_limits<int>::min() + 1.0 : -kNoLimit,
            isInt ? std::numeric_limits<int>::max() : kNoLimit,
            false};
}

}  // namespace

int loadSavedInt(Preferences& p, std::string_view key) {
    // INT_MIN stands for "does not read as an int": no saved int may hold it.
    constexpr int kNone = std::numeric_limits<int>::min();
    const int v = p.getInt(key, kNone);
    const SavedNumber rule = ruleFor(key, true);
    if (v != kNone) return static_cast<int>(checked(p, rule, v, std::to_string(v)));
    return static_cast<int>(checked(p, rule, std::nullopt, "no whole number"));
}

float loadSavedFloat(Preferences& p, std::string_view key) {
    const float v = p.getFloat(key, NAN);
    const SavedNumber rule = ruleFor(key, false);
    if (std::isfinite(v)) return static_cast<float>(checked(p, rule, v, log::concat(v)));
    return static_cast<float>(
        checked(p, rule, std::nullopt, std::isinf(v) ? "an infinity" : "not-a-number, or no number at all"));
}

void writeFirstRunValues(Preferences& p) {
    if (p.hasKey("Coins")) return;
    bool existing = false;
    for (std::string_view key : kProgressKeys) existing = existing || p.hasKey(key);
    std::string filled;
    for (const SavedNumber& n : kNumbers) {
        if (!n.writtenAtFirstRun || (existing && p.hasKey(n.key))) continue;
        writeNumber(p, n, n.firstRun);
        if (existing) filled += (filled.empty() ? "" : ", ") + std::string(n.key);
    }
    if (existing)
        log::warning("the saved profile lacks ", filled,
                     "; first-run values fill the gap and everything else saved is kept");
}

}  // namespace velmor
