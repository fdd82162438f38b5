/*
 * Writes counts with comma groups and moments as calendar days by plain arithmetic, so the
 * system's locale and time zone play no part.
 */
#include "leaderboard/board_text.h"

#include <cmath>

namespace velmor {

std::string groupedNumber(int64_t value) {
    const bool negative = value < 0;
    // Unsigned, so the most negative value has a magnitude too.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits is left: 1234567 gets them at i = 1 and
        // i = 4, giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return negative ? "-" + out : out;
}

std::string dayText(const Moment& m) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const int64_t localSeconds =
        static_cast<int64_t>(std::floor(m.unixSeconds())) + static_cast<int64_t>(m.offsetSeconds);
    // Division truncates toward zero, so times before 1970 are rounded down by hand: -1 second
    // gives day -1, not 0.
    int64_t days = localSeconds >= 0 ? localSeconds / 86400 : -((-localSeconds + 86399) / 86400);
    // Days since 1970-01-01 to a civil date (the proleptic Gregorian calendar).
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Years here start in March, which puts the leap day last: 1 January 1970 has doy 306 and mp
    // 10.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    return std::to_string(day) + " " + months[month - 1] + " " + std::to_string(year);
}

}  // namespace velmor
