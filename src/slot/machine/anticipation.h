// Anticipation: whether the reels still to land may yet bring a feature,
// read from the reels already landed, so the machine can make them turn a
// little longer. The outcome is fixed before the reels move; this only
// decides how the reveal is paced.
#pragma once

#include <span>

#include "slot/machine/payout.h"

namespace velmor {

// True when reels 0 to `landed` - 1 have landed, at least one is still to
// come, and the landed ones show two scatters anywhere (a third brings free
// spins), or two bonus symbols on one active line (a third brings the
// bonus). Lines past `lineCount` do not play and are not read.
bool anticipates(const PayoutRules& rules, std::span<const int32_t> face, std::span<const LineInfo> lines,
                 int lineCount, int landed);

}  // namespace velmor
