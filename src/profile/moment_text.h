// How the profile stores a calendar moment as text: the decimal digits of a
// signed 64-bit integer whose top two bits are 1 and 0 (a local time) and
// whose low 62 bits count 100 ns ticks of UTC since 0001-01-01 00:00:00.
// Bit 63 being set makes every text written here begin with "-".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/moment.h"

namespace velmor {

// Ticks of 9999-12-31 23:59:59.9999999, the last moment the encoding names.
constexpr int64_t kMaxMomentTicks = 3'155'378'975'999'999'999;

std::string encodeMoment(const Moment& m);
// The moment in the text, shown at `offsetSeconds` from UTC; none when the
// text is not a whole 64-bit integer or names no moment of years 1 to 9999.
std::optional<Moment> decodeMoment(std::string_view text, int32_t offsetSeconds);

}  // namespace velmor
