/*
 * Tells whether the reels landed so far already hold two or more scatters anywhere, or two or more
 * bonus symbols along one active line, while at least one reel is still to land.
 */
#include "slot/machine/anticipation.h"

#include <algorithm>

namespace velmor {

namespace {
constexpr int kOneShort = 2;  // one more of the kind would make three
}  // namespace

bool anticipates(const PayoutRules& rules, std::span<const int32_t> face, std::span<const LineInfo> lines,
                 int lineCount, int landed) {
    // Before the first reel and after the last there is nothing to anticipate.
    if (landed < 1 || landed >= kReelCount || face.size() < static_cast<size_t>(kFaceSize)) return false;
    auto typeAt = [&](int cell) {
        const int32_t id = face[static_cast<size_t>(cell)];
        return id >= 0 && static_cast<size_t>(id) < rules.symbolCount() ? rules.type[static_cast<size_t>(id)]
                                                                        : IconType::Normal;
    };
    int scatters = 0;
    // Cells are numbered reel by reel, so the landed reels are the first landed * kRowCount cells.
    for (int cell = 0; cell < landed * kRowCount; ++cell) scatters += typeAt(cell) == IconType::Scatter;
    if (scatters >= kOneShort) return true;
    const int active = std::clamp(lineCount, 0, static_cast<int>(lines.size()));
    for (int i = 0; i < active; ++i) {
        int bonus = 0;
        for (int reel = 0; reel < landed; ++reel)
            bonus += typeAt(lines[static_cast<size_t>(i)].lineNumbers[reel]) == IconType::Bonus;
        if (bonus >= kOneShort) return true;
    }
    return false;
}

}  // namespace velmor
