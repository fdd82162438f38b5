// A face's payout, fast: the same results as CalculatePayout, for the
// simulator's millions of spins.
//
// Each line is read with readLine, the game's own line rules; what changes
// is how often. The first three cells of a line (in reading order) decide
// almost every line whatever the last two hold, so readLine's verdict on
// every five-symbol line is folded once into a table of three-cell starts;
// a start that leaves the run open points to a block for the fourth cell,
// and so on. A face reads only the lines whose first two symbols could still
// pay, three lookups each, and sums them without a branch on the outcome.
// Bonus and scatter cells are counted in one sum; bonus symbols are masked
// line by line only on faces that hold three or more.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "slot/machine/payout.h"

namespace velmor {

class LineTable {
public:
    // The first `settings.lineCount` of `lines` are read, in `settings.order`.
    LineTable(const PayoutRules& rules, std::span<const LineInfo> lines, const PayoutSettings& settings);

    // What CalculatePayout returns for `face` with these settings, bit for bit.
    PayoutSummary evaluate(std::span<const int32_t> face) const;

    // The same table for another line bet: the verdicts do not depend on it.
    LineTable withLineBet(float lineBet) const;

private:
    // While the tables are folded, an entry is a settled verdict (kDecided,
    // with kFive, kPays and the index of its multiplier in multipliers_ above
    // the flags), or the block of tree_ where the next cell decides (kDecided
    // clear).
    static constexpr uint32_t kDecided = 1, kFive = 2, kPays = 4;
    static constexpr int kFlagBits = 3;
    // Once the tables are made (walkable()), an entry holds the block of the
    // next cell above kBlockShift and its verdict below (0 while the run is open).
    static constexpr int kBlockShift = 16;
    static constexpr uint32_t kVerdict = (uint32_t{1} << kBlockShift) - 1;

    uint32_t fold(int32_t (&cells)[kReelCount], int fixed);
    void valueLines();
    bool walkable();

    PayoutRules rules_;
    PayoutSettings settings_;
    int symbols_ = 0;
    bool tabled_ = false;
    std::vector<uint32_t> starts_;  // [(c1 * symbols + c2) * symbols + c3]
    std::vector<uint32_t> tree_;    // blocks of `symbols` entries
    std::vector<float> multipliers_;
    std::vector<float> lineValues_;              // per multiplier: what a line pays at the settings' bet and boosts
    std::vector<std::array<uint8_t, 5>> cells_;  // face index of each line's cells, reading order
    // The lines by their first two cells, a row of each of the first two
    // reels read (row on the first * 4 + row on the second): the lines that
    // start with each pair (one bit per line, in line order) and each line's
    // pair. A face's table rows are found once per pair, and a pair of
    // symbols that no third cell can make pay (most pairs) settles all its
    // lines at once.
    int firstReel_ = 0, secondReel_ = 1;
    std::array<uint64_t, kRowCount * kRowCount> pairLines_{};
    std::vector<uint8_t> pairOf_;
    // [c1 * symbols + c2]: all ones when some third cell leaves the line
    // unsettled or paying, else none (a mask, so no branch picks the lines).
    std::vector<uint64_t> livePair_;
    std::vector<uint32_t> lineMask_;  // face cells of each line, one bit each
    std::vector<uint16_t> kind_;      // per symbol id: kBonusCell or kScatterCell
    static constexpr uint16_t kBonusCell = 1, kScatterCell = 1 << 8;
};

}  // namespace velmor
