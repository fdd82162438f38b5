#include "slot/line_table.h"

#include <bit>

namespace velmor {

namespace {
// Beyond this many symbols the table of three-cell starts stops paying for
// itself (it is built from symbols^5 line reads); every line is read in full.
constexpr int kMostTabledSymbols = 36;
}  // namespace

LineTable::LineTable(const PayoutRules& rules, std::span<const LineInfo> lines, const PayoutSettings& settings)
    : rules_(rules), settings_(settings), symbols_(static_cast<int>(rules.symbolCount())) {
    const bool fromRight = settings.order == PayoutOrder::fromRight;
    const int active = std::min<int>(settings.lineCount, static_cast<int>(lines.size()));
    for (int j = 0; j < active; ++j) {
        std::array<uint8_t, 5> c{};
        uint32_t mask = 0;
        for (int k = 0; k < kReelCount; ++k) {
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

    tabled_ = symbols_ > 0 && symbols_ <= kMostTabledSymbols;
    if (!tabled_) return;
    const int s = symbols_;
    starts_.assign(static_cast<size_t>(s) * s * s, Start{});
    int32_t c[kReelCount];
    for (c[0] = 0; c[0] < s; ++c[0])
        for (c[1] = 0; c[1] < s; ++c[1])
            for (c[2] = 0; c[2] < s; ++c[2]) {
                // Decided when every ending gives the same verdict.
                bool decided = true, first = true;
                LineRead ref;
                for (c[3] = 0; c[3] < s && decided; ++c[3])
                    for (c[4] = 0; c[4] < s && decided; ++c[4]) {
                        LineRead r = readLine(rules_, c);
                        if (first) {
                            ref = r;
                            first = false;
                        } else if (r.pays != ref.pays || r.multiplier != ref.multiplier ||
                                   (r.amount == kReelCount) != (ref.amount == kReelCount)) {
                            decided = false;
                        }
                    }
                Start& e = starts_[(static_cast<size_t>(c[0]) * s + c[1]) * s + c[2]];
                if (!decided) continue;
                e.flags = kDecided | (ref.pays ? kPays : 0) | (ref.amount == kReelCount ? kFive : 0);
                e.multiplier = ref.multiplier;
            }
}

PayoutSummary LineTable::evaluate(std::span<const int32_t> face) const {
    PayoutSummary out;
    uint32_t bonusMask = 0;
    int scatters = 0;
    for (int i = 0; i < kFaceSize; ++i) {
        bonusMask |= static_cast<uint32_t>(isBonus_[face[i]]) << i;
        scatters += isScatter_[face[i]];
    }
    out.tempScatter = freeSpinsFor(scatters);
    const bool bonusPossible = std::popcount(bonusMask) > 2;

    const size_t s = static_cast<size_t>(symbols_);
    const float lineBet = settings_.lineBet;
    const int lines = static_cast<int>(cells_.size());
    for (int j = 0; j < lines; ++j) {
        const std::array<uint8_t, 5>& c = cells_[j];
        bool pays = false, decided = false;
        float multiplier = 0;
        if (tabled_) {
            const Start e = starts_[(face[c[0]] * s + face[c[1]]) * s + face[c[2]]];
            if (e.flags & kDecided) {
                decided = true;
                pays = e.flags & kPays;
                multiplier = e.multiplier;
                if (e.flags & kFive) out.ifFiveOfKind = true;
            }
        }
        if (!decided) {
            const int32_t cells[kReelCount] = {face[c[0]], face[c[1]], face[c[2]], face[c[3]], face[c[4]]};
            const LineRead r = readLine(rules_, cells);
            pays = r.pays;
            multiplier = r.multiplier;
            if (r.amount == kReelCount) out.ifFiveOfKind = true;
        }
        if (bonusPossible) {
            const int bonus = std::popcount(lineMask_[j] & bonusMask);
            if (bonus > 2) out.tempBonusState = bonus;
        }
        if (pays) {
            // The same float steps as CalculatePayout, so totals match exactly.
            float value = multiplier * lineBet;
            if (settings_.doubleWinPayout) value *= 2;
            if (settings_.tripleWinPayout) value *= 3;
            if (value > 0) out.total += value;
        }
    }
    return out;
}

}  // namespace velmor
