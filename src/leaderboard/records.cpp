/*
 * Keeps three records as pairs of a value and a date. UserData reports progress to onProgress,
 * which passes it to raiseRecords; that compares each figure with the stored one and writes value
 * and date together, and loadRecords reads the pairs back for the screen.
 */
#include "leaderboard/records.h"

#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"
#include "profile/moment_text.h"
#include "profile/user_data.h"

namespace velmor {

namespace {

struct Keys {
    const char* value;
    const char* date;
};

Record load(Preferences& prefs, Keys keys, float value, int32_t offset) {
    Record r;
    if (!std::isfinite(value) || value < 0) {
        log::warning("the stored record '", keys.value, "' is not a count; it starts again");
        return r;
    }
    r.value = value;
    // A zero value means never set, so a date stored beside it is ignored.
    if (value > 0) r.when = decodeMoment(prefs.getString(keys.date), offset);
    return r;
}

// Only a strictly higher figure counts: 500 against a stored 500 returns false and keeps the
// earlier date. Zero, negative and NaN figures fail the now > 0 test.
bool raise(Preferences& prefs, Keys keys, float stored, float now, const Moment& when, bool asInt) {
    // A stored value that is not a number is beaten by anything.
    if (!(now > 0) || !std::isfinite(now) || (std::isfinite(stored) && stored >= now)) return false;
    // The level is read back with getInt, so it must be written with setInt.
    if (asInt)
        prefs.setInt(keys.value, static_cast<int>(now));
    else
        prefs.setFloat(keys.value, now);
    prefs.setString(keys.date, encodeMoment(when));
    return true;
}

constexpr Keys kBalance{kBestBalanceKey, kBestBalanceDateKey};
constexpr Keys kWin{kBiggestWinKey, kBiggestWinDateKey};
constexpr Keys kLevel{kHighestLevelKey, kHighestLevelDateKey};

void onProgress(UserData& profile, float spinWin) {
    Engine& e = profile.engine();
    raiseRecords(e.prefs(), {profile.coins, spinWin, profile.level}, e.system().now());
}

}  // namespace

PlayerRecords loadRecords(Preferences& prefs, int32_t offset) {
    PlayerRecords r;
    r.bestBalance = load(prefs, kBalance, prefs.getFloat(kBestBalanceKey), offset);
    r.biggestWin = load(prefs, kWin, prefs.getFloat(kBiggestWinKey), offset);
    r.highestLevel = load(prefs, kLevel, static_cast<float>(prefs.getInt(kHighestLevelKey)), offset);
    return r;
}

// Each record is judged alone, so one call may change from 0 to 3 of them.
int raiseRecords(Preferences& prefs, const Progress& now, const Moment& when) {
    int changed = 0;
    changed += raise(prefs, kBalance, prefs.getFloat(kBestBalanceKey), now.balance, when, false);
    changed += raise(prefs, kWin, prefs.getFloat(kBiggestWinKey), now.spinWin, when, false);
    changed += raise(prefs, kLevel, static_cast<float>(prefs.getInt(kHighestLevelKey)), static_cast<float>(now.level),
                     when, true);
    return changed;
}

void keepRecordsOfProgress() {
    UserData::progressListener = onProgress;
}

}  // namespace velmor
