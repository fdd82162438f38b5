// Payout evaluation: what a face pays, decided before the reels move.
//
// A pure function over the face (20 symbol ids, reel * 4 + row), the
// paylines and the symbol table, so the controller, velmor-eval and the
// simulator run the very same code. It writes each line's winningValue,
// winner and (when a pay tier applies) winningIconIDs, and returns the
// spin-wide results. It allocates nothing once each line's winningIconIDs
// has room for five rows.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "slot/machine/slot_records.h"

namespace velmor {

// The symbol table reduced to what evaluation reads, indexed by symbol id.
struct PayoutRules {
    std::vector<IconType> type;
    std::vector<std::array<float, 4>> pays;  // xTwo, xThree, xFour, xFive

    static PayoutRules from(const std::vector<IconInfo>& icons);
    size_t symbolCount() const { return type.size(); }
};

struct PayoutSettings {
    float lineBet = 1;
    int lineCount = kLineCount;  // the first lineCount lines are active
    PayoutOrder order = PayoutOrder::fromLeft;
    bool doubleWinPayout = false;
    bool tripleWinPayout = false;
};

struct PayoutSummary {
    int tempScatter = 0;     // free spins won: n * (n - 2) for n >= 3 scatters, else 0
    int tempBonusState = 0;  // bonus symbols on the last active line with three or more
    bool ifFiveOfKind = false;
    float total = 0;  // sum of the positive line values
};

// One payline read on its own: the five cells in reading order decide the
// symbol the run pays for, the run's length and the pay tier. The face-wide
// evaluation below and the simulator's line tables both read lines with it.
struct LineRead {
    int32_t symbol = 0;  // P: the symbol the run pays for
    int amount = 1;      // run length, 1 to 5
    int bonus = 0;       // bonus symbols anywhere on the line
    bool pays = false;   // a pay tier applied: the line is a winner worth `multiplier` line bets
    float multiplier = 0;
};

LineRead readLine(const PayoutRules& rules, std::span<const int32_t, kReelCount> cells);

// Free spins for n scatter symbols anywhere on the face.
constexpr int freeSpinsFor(int scatters) {
    return scatters > 2 ? scatters * (scatters - 2) : 0;
}

// Every id in `face` must index `rules` (the strip builder only draws such
// ids); lines past lineCount are reset but not read.
PayoutSummary CalculatePayout(const PayoutRules& rules, std::span<const int32_t> face, std::span<LineInfo> lines,
                              const PayoutSettings& settings);

}  // namespace velmor
