// Moment: a point in calendar time with the local offset it was read in.
// Ticks are 100 ns since 0001-01-01 00:00:00 UTC.
#pragma once

#include <cstdint>

namespace velmor {

constexpr int64_t kTicksPerSecond = 10'000'000;
// Ticks from 0001-01-01 to 1970-01-01.
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

struct Moment {
    int64_t utcTicks = 0;
    int32_t offsetSeconds = 0;  // local time = UTC + offset

    static constexpr Moment fromUnixSeconds(double seconds, int32_t offset = 0) {
        return {kUnixEpochTicks + static_cast<int64_t>(seconds * kTicksPerSecond), offset};
    }
    constexpr double unixSeconds() const {
        return static_cast<double>(utcTicks - kUnixEpochTicks) / kTicksPerSecond;
    }
    // Seconds from `earlier` to this moment (negative if earlier is later).
    constexpr double secondsSince(const Moment& earlier) const {
        return static_cast<double>(utcTicks - earlier.utcTicks) / kTicksPerSecond;
    }
    constexpr Moment plusSeconds(double s) const {
        return {utcTicks + static_cast<int64_t>(s * kTicksPerSecond), offsetSeconds};
    }
    constexpr bool operator==(const Moment&) const = default;
};

}  // namespace velmor
