// How the leaderboard writes numbers and days: "125,000" and "3 May 2027".
#pragma once

#include <cstdint>
#include <string>

#include "platform/moment.h"

namespace velmor {

std::string groupedNumber(int64_t value);
// The local calendar day of a moment (at its own offset from UTC).
std::string dayText(const Moment& m);

}  // namespace velmor
