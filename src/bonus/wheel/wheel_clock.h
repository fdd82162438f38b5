// How the wheel keeps the moment of its last free turn in the preferences
// store: the local date and time as text, "2026-12-31 23:59:59".
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/moment.h"

namespace velmor::Quillon {

// The local date and time of a moment, to the second.
std::string localDateTimeText(const Moment& m);
// The moment a local date-and-time text names, read at `offsetSeconds` from
// UTC; none when the text is not in that form or names no real date.
std::optional<Moment> parseLocalDateTime(std::string_view text, int32_t offsetSeconds);
// The earliest moment the store can name (0001-01-01 00:00:00).
inline constexpr Moment kEarliestMoment{0, 0};

}  // namespace velmor::Quillon
