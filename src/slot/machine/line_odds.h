// Exact odds of the base game's line pays and scatters, from the strip
// building rules: no sampling.
//
// A line's pay depends only on its five symbols, so readLine's verdict is
// taken once for every five-symbol sequence; the chance of each sequence on
// a line comes from the chain of cell draws (face_odds.h), which couples the
// reels through a stacked wild still being placed. Summing pay times chance
// over every sequence and line gives the line-pay return to the last digit
// of a double, in well under a second for machines of up to kMostSymbols
// symbols.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "slot/machine/payout.h"
#include "slot/machine/strip_builder.h"

namespace velmor {

struct RunOdds {
    int32_t symbol = 0;    // the symbol the run pays for
    int amount = 0;        // run length
    float multiplier = 0;  // line bets it pays, boosts included
    double chance = 0;     // per line and spin, averaged over the active lines
    double rtp = 0;        // its share of the total bet
};

struct LineOdds {
    double rtpLine = 0;         // line pays over the total bet
    double lineWinChance = 0;   // a given line pays, averaged over the active lines
    std::vector<RunOdds> runs;  // every (symbol, run length) that can pay, by symbol then length
    // Scatter symbols on the face: scatterCount[n] = P(n scatters), n = 0 to 20.
    std::vector<double> scatterCount;
    double freeSpinChance = 0;    // three or more scatters
    double freeSpinsPerSpin = 0;  // free spins awarded per spin, on average
};

constexpr int kMostSymbols = 28;

// Empty `error` on success. Lines are the first settings.lineCount of
// `lines`, read in settings.order; the boosts in `settings` scale the pays.
LineOdds lineOdds(const StripRules& strips, const StripShape& shape, const PayoutRules& pays,
                  std::span<const LineInfo> lines, const PayoutSettings& settings, std::string& error);

}  // namespace velmor
