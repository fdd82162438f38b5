// A face's payout, fast: the same results as CalculatePayout, for the
// simulator's millions of spins.
//
// Each line is read with readLine, the game's own line rules; what changes
// is how often. The first cells of a line (in reading order) decide most
// lines whatever the rest holds, so readLine's verdict for every two- and
// three-cell start is tabled once. Lines that share their first two cells
// are looked up together, and only lines whose start leaves the run open
// are read in full. Bonus symbols are counted with bit masks, and only on
// faces that hold three or more.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "slot/payout.h"

namespace velmor {

class LineTable {
public:
    // The first `settings.lineCount` of `lines` are read, in `settings.order`.
    LineTable(const PayoutRules& rules, std::span<const LineInfo> lines, const PayoutSettings& settings);

    // What CalculatePayout returns for `face` with these settings, bit for bit.
    PayoutSummary evaluate(std::span<const int32_t> face) const;

private:
    struct Start {
        float multiplier = 0;
        uint8_t flags = 0;  // kDecided, kPays, kFive
    };
    static constexpr uint8_t kDecided = 1, kPays = 2, kFive = 4;

    // Lines whose first two cells (reading order) are the same face cells.
    struct Group {
        uint8_t first = 0, second = 0;  // face indexes
        uint16_t begin = 0, end = 0;    // into order_
    };

    PayoutRules rules_;
    PayoutSettings settings_;
    int symbols_ = 0;
    bool tabled_ = false;
    std::vector<Start> pairs_;                   // [c1 * symbols + c2]
    std::vector<Start> starts_;                  // [(c1 * symbols + c2) * symbols + c3]
    std::vector<Group> groups_;
    std::vector<uint16_t> order_;                // line numbers, group by group
    std::vector<std::array<uint8_t, 5>> cells_;  // face index of each line's cells, reading order
    std::vector<uint32_t> lineMask_;             // face cells of each line, one bit each
    std::vector<uint8_t> isBonus_, isScatter_;   // per symbol id
};

}  // namespace velmor
