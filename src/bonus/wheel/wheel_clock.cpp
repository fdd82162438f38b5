/*
 * Turns a moment into local date-and-time text and reads such text back, by arithmetic on whole
 * seconds counted from 0001-01-01. Writing adds the offset and splits the sum into day and second
 * of day; reading checks shape, digits and ranges, then subtracts the offset. Fractions of a
 * second are lost on the way out.
 */
#include "bonus/wheel/wheel_clock.h"

#include <chrono>
#include <cstdio>

namespace velmor::Quillon {

namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

constexpr int64_t kSecondsPerDay = 86'400;
// Days from 0001-01-01 to 1970-01-01 in the proleptic Gregorian calendar.
constexpr int64_t kDaysBeforeUnix = kUnixEpochTicks / kTicksPerSecond / kSecondsPerDay;

// Rounds down where plain division rounds towards zero: -1 over 86400 gives -1, not 0, so the
// second of the day becomes 86399 and never negative.
int64_t floorDiv(int64_t a, int64_t b) {
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}

// Digits only, so a sign or space inside a field fails the parse.
bool number(std::string_view s, size_t at, size_t width, int& out) {
    out = 0;
    for (size_t i = at; i < at + width; ++i) {
        if (i >= s.size() || s[i] < '0' || s[i] > '9') return false;
        out = out * 10 + (s[i] - '0');
    }
    return true;
}

}  // namespace

std::string localDateTimeText(const Moment& m) {
    const int64_t local = floorDiv(m.utcTicks, kTicksPerSecond) + m.offsetSeconds;
    const int64_t day = floorDiv(local, kSecondsPerDay);
    const int64_t second = local - day * kSecondsPerDay;
    const year_month_day date{sys_days{days{day - kDaysBeforeUnix}}};
    char b[96];  // room for any value of the fields, as the format checker counts it
    std::snprintf(b, sizeof b, "%04d-%02u-%02u %02lld:%02lld:%02lld", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                  static_cast<long long>(second / 3600), static_cast<long long>(second / 60 % 60),
                  static_cast<long long>(second % 60));
    return b;
}

std::optional<Moment> parseLocalDateTime(std::string_view s, int32_t offsetSeconds) {
    // yyyy-MM-dd HH:mm:ss, exactly.
    if (s.size() != 19 || s[4] != '-' || s[7] != '-' || s[10] != ' ' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    int y, mo, d, h, mi, se;
    if (!number(s, 0, 4, y) || !number(s, 5, 2, mo) || !number(s, 8, 2, d) || !number(s, 11, 2, h) ||
        !number(s, 14, 2, mi) || !number(s, 17, 2, se))
        return std::nullopt;
    const year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                              std::chrono::day{static_cast<unsigned>(d)}};
    // Year 0 passes `ok()`, hence the separate test; `ok()` rejects days such as 2025-02-29.
    if (y < 1 || !date.ok() || h > 23 || mi > 59 || se > 59) return std::nullopt;
    const int64_t day = sys_days{date}.time_since_epoch().count() + kDaysBeforeUnix;
    const int64_t utcSeconds = day * kSecondsPerDay + h * 3600 + mi * 60 + se - offsetSeconds;
    // 00:30 on the first day at offset 3600 gives 1800 - 3600 = -1800, which is held at the
    // earliest moment.
    if (utcSeconds < 0) return kEarliestMoment;
    return Moment{utcSeconds * kTicksPerSecond, offsetSeconds};
}

}  // namespace velmor::Quillon
