/*
 * Works out a face's payout mostly by lookup. The constructor lays the active lines out in reading
 * order, groups them by their first two cells and, when the symbols are few enough, runs readLine
 * over every five-symbol combination to fill pairs_ and starts_. evaluate then tries the pair
 * table for each group, the three-cell table for each line left over, and readLine where both
 * leave the verdict open. Lines and settings are taken in at construction, so a change to either
 * needs a new LineTable.
 */
#include "slot/line_table.h"

#include <algorithm>
#include <bit>

namespace velmor {

namespace {

// Beyond this many symbols the tables of starts stop paying for themselves
// (they are built from symbols^5 line reads); every line is read in full.
constexpr int kMostTabledSymbols = 36;

// The part of a line read that evaluate uses. Two endings count as the same only if all three
// fields match, so the symbol count matters here only as five or not five.
struct Verdict {
    bool pays = false;
    float multiplier = 0;
    bool five = false;
    bool operator==(const Verdict&) const = default;
};

Verdict verdict(const LineRead& r) {
    return {r.pays, r.multiplier, r.amount == kReelCount};
}

}  // namespace

LineTable::LineTable(const PayoutRules& rules, std::span<const LineInfo> lines, const PayoutSettings& settings)
    : rules_(rules), settings_(settings), symbols_(static_cast<int>(rules.symbolCount())) {
    const bool fromRight = settings.order == PayoutOrder::fromRight;
    const int active = std::min<int>(settings.lineCount, static_cast<int>(lines.size()));
    for (int j = 0; j < active; ++j) {
        std::array<uint8_t, 5> c{};
        uint32_t mask = 0;
        for (int k = 0; k < kReelCount; ++k) {
            // Reading from the right mirrors the line, so cell 0 is where the run starts in either
            // order. The mask is the same both ways.
            c[k] = static_cast<uint8_t>(lines[j].lineNumbers[fromRight ? kReelCount - 1 - k : k]);
            mask |= 1u << c[k];
        }
        cells_.push_back(c);
        lineMask_.push_back(mask);
    }
    for (IconType t : rules.type) {
        isBonus_.push_back(t == IconType::Bonus);
        isScatter_.push_back(t == IconType::Scatter);
    }
    // Group the lines by their first two cells, keeping line order inside a group.
    for (int j = 0; j < active; ++j) {
        auto same = [&](const Group& g) { return g.first == cells_[j][0] && g.second == cells_[j][1]; };
        if (std::find_if(groups_.begin(), groups_.end(), same) == groups_.end())
            groups_.push_back({cells_[j][0], cells_[j][1], 0, 0});
    }
    for (Group& g : groups_) {
        g.begin = static_cast<uint16_t>(order_.size());
        for (int j = 0; j < active; ++j)
            if (cells_[j][0] == g.first && cells_[j][1] == g.second) order_.push_back(static_cast<uint16_t>(j));
        g.end = static_cast<uint16_t>(order_.size());
    }

    // At the limit of 36 symbols the loops below make 36^5, about 60 million, calls to readLine.
    // Without tables pairs_ and starts_ stay empty, so evaluate must test tabled_ before it
    // indexes them.
    tabled_ = symbols_ > 0 && symbols_ <= kMostTabledSymbols;
    if (!tabled_) return;
    const int s = symbols_;
    // A start is decided when every ending gives the same verdict.
    std::vector<uint8_t> open(static_cast<size_t>(s) * s, 0);
    std::vector<Verdict> first(static_cast<size_t>(s) * s);
    starts_.assign(static_cast<size_t>(s) * s * s, Start{});
    int32_t c[kReelCount];
    for (c[0] = 0; c[0] < s; ++c[0])
        for (c[1] = 0; c[1] < s; ++c[1]) {
            const size_t pair = static_cast<size_t>(c[0]) * s + c[1];
            for (c[2] = 0; c[2] < s; ++c[2]) {
                bool decided = true, seen = false;
                Verdict ref;
                for (c[3] = 0; c[3] < s; ++c[3])
                    for (c[4] = 0; c[4] < s; ++c[4]) {
                        const Verdict v = verdict(readLine(rules_, c));
                        if (!seen) {
                            ref = v;
                            seen = true;
                        } else if (!(v == ref)) {
                            decided = false;
                        }
                    }
                if (c[2] == 0) first[pair] = ref;
                // A pair stays closed only if each third symbol is decided and agrees with the
                // verdict for third symbol 0. One disagreement opens it for good.
                if (!decided || !(ref == first[pair])) open[pair] = 1;
                // An undecided start keeps flags 0, which sends evaluate on to the full read.
                if (!decided) continue;
                Start& e = starts_[pair * s + static_cast<size_t>(c[2])];
                e.flags = kDecided | (ref.pays ? kPays : 0) | (ref.five ? kFive : 0);
                e.multiplier = ref.multiplier;
            }
        }
    pairs_.assign(static_cast<size_t>(s) * s, Start{});
    for (size_t pair = 0; pair < pairs_.size(); ++pair) {
        if (open[pair]) continue;
        // All starts of a closed pair are equal, so the one with third symbol 0 stands for them.
        pairs_[pair] = starts_[pair * s];
    }
}

// Symbol ids index the tables unchecked: face needs kFaceSize cells, each with an id from 0 to
// symbols_ - 1.
PayoutSummary LineTable::evaluate(std::span<const int32_t> face) const {
    PayoutSummary out;
    uint32_t bonusMask = 0;
    int scatters = 0;
    for (int i = 0; i < kFaceSize; ++i) {
        bonusMask |= static_cast<uint32_t>(isBonus_[face[i]]) << i;
        scatters += isScatter_[face[i]];
    }
    out.tempScatter = freeSpinsFor(scatters);

    // Paying lines as (line, value); summed in line order at the end, as
    // CalculatePayout sums them, so the float total is the same to the bit.
    struct Paid {
        uint16_t line;
        float value;
    };
    Paid paid[kLineCount];
    int paidCount = 0;
    // The two boosts multiply: a multiplier of 5 at line bet 2 gives 10, and 60 with both on. Each
    // active line gets here at most once per face.
    auto pay = [&](uint16_t line, float multiplier) {
        float value = multiplier * settings_.lineBet;
        if (settings_.doubleWinPayout) value *= 2;
        if (settings_.tripleWinPayout) value *= 3;
        if (value > 0) paid[paidCount++] = {line, value};
    };
    // Tries the three-cell table first and reads all five cells only when that start is undecided.
    auto readFull = [&](uint16_t j) {
        const std::array<uint8_t, 5>& c = cells_[j];
        if (tabled_) {
            const size_t s = static_cast<size_t>(symbols_);
            const Start e = starts_[(face[c[0]] * s + face[c[1]]) * s + face[c[2]]];
            if (e.flags & kDecided) {
                if (e.flags & kFive) out.ifFiveOfKind = true;
                if (e.flags & kPays) pay(j, e.multiplier);
                return;
            }
        }
        const int32_t cells[kReelCount] = {face[c[0]], face[c[1]], face[c[2]], face[c[3]], face[c[4]]};
        const LineRead r = readLine(rules_, cells);
        if (r.amount == kReelCount) out.ifFiveOfKind = true;
        if (r.pays) pay(j, r.multiplier);
    };

    for (const Group& g : groups_) {
        if (tabled_) {
            const Start e = pairs_[face[g.first] * static_cast<size_t>(symbols_) + face[g.second]];
            if (e.flags & kDecided) {
                if (e.flags & kFive) out.ifFiveOfKind = true;
                if (e.flags & kPays)
                    for (uint16_t i = g.begin; i < g.end; ++i) pay(order_[i], e.multiplier);
                continue;
            }
        }
        for (uint16_t i = g.begin; i < g.end; ++i) readFull(order_[i]);
    }

    // Groups deliver lines out of order, such as 0, 2, 1, and float addition can round differently
    // in another order.
    if (paidCount > 1)
        std::sort(paid, paid + paidCount, [](const Paid& a, const Paid& b) { return a.line < b.line; });
    for (int i = 0; i < paidCount; ++i) out.total += paid[i].value;

    // The last active line with three or more bonus symbols gives the picks.
    if (std::popcount(bonusMask) > 2)
        for (size_t j = 0; j < lineMask_.size(); ++j) {
            const int bonus = std::popcount(lineMask_[j] & bonusMask);
            if (bonus > 2) out.tempBonusState = bonus;
        }
    return out;
}

}  // namespace velmor
