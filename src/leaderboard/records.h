// The player's own records, kept in the preferences store: the best balance
// ever held, the biggest win of one spin and the highest level reached,
// each with the moment it was set. They follow the profile as it changes.
#pragma once

#include <optional>

#include "platform/moment.h"

namespace velmor {

class Preferences;
class UserData;

struct Record {
    float value = 0;             // 0 until set
    std::optional<Moment> when;  // none when never set or unreadable
};

struct PlayerRecords {
    Record bestBalance;
    Record biggestWin;
    Record highestLevel;
};

// Store keys: a float (an int for the level) and the moment as the profile stores moments.
inline constexpr const char* kBestBalanceKey = "RecordBalance";
inline constexpr const char* kBestBalanceDateKey = "RecordBalanceDate";
inline constexpr const char* kBiggestWinKey = "RecordWin";
inline constexpr const char* kBiggestWinDateKey = "RecordWinDate";
inline constexpr const char* kHighestLevelKey = "RecordLevel";
inline constexpr const char* kHighestLevelDateKey = "RecordLevelDate";

// The stored records; a value that is negative or not a number reads as
// never set. Moments are shown at `offsetSeconds` from UTC.
PlayerRecords loadRecords(Preferences& prefs, int32_t offsetSeconds);

struct Progress {
    float balance = 0;
    float spinWin = 0;  // 0: no spin just ended
    int level = 0;
};
// Writes every record that `now` beats, dated `now`; returns how many changed.
int raiseRecords(Preferences& prefs, const Progress& now, const Moment& when);

// From now on the profile's credits, level-ups and spin wins raise the records.
void keepRecordsOfProgress();

}  // namespace velmor
