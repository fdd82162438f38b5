/*
 * Turns a face of symbol ids into line wins, free spins and bonus results. CalculatePayout clears
 * the lines, counts scatters over the whole face, then gathers each active line's cells for
 * readLine, which decides symbol, run length and pay tier. Results go into the caller's lines and
 * the returned summary; no state is kept between calls.
 */
#include "slot/machine/payout.h"

#include <cassert>

namespace velmor {

PayoutRules PayoutRules::from(const std::vector<IconInfo>& icons) {
    PayoutRules r;
    r.type.reserve(icons.size());
    r.pays.reserve(icons.size());
    // Both arrays keep the order of icons, so one symbol id indexes type and pays alike.
    for (const IconInfo& i : icons) {
        r.type.push_back(i.iconType);
        r.pays.push_back({i.xTwo, i.xThree, i.xFour, i.xFive});
    }
    return r;
}

LineRead readLine(const PayoutRules& rules, std::span<const int32_t, kReelCount> c) {
    const IconType* type = rules.type.data();
    LineRead out;
    for (int k = 0; k < kReelCount; ++k) out.bonus += type[c[k]] == IconType::Bonus;

    // A leading run of wilds pays as the first ordinary symbol behind it;
    // a bonus or scatter met first keeps the wild in c1 as the symbol.
    int32_t p = c[0];
    // Cells wild, wild, A, A, B make p = A, and the run below then counts 4. Five wilds leave p
    // wild, paid from the wild's own tiers.
    if (type[p] == IconType::Wild) {
        for (int k = 1; k < kReelCount; ++k) {
            IconType t = type[c[k]];
            if (t == IconType::Normal) {
                p = c[k];
                break;
            }
            if (t != IconType::Wild) break;
        }
    }
    out.symbol = p;

    int amount = 1;
    while (amount < kReelCount && (c[amount] == p || type[c[amount]] == IconType::Wild)) ++amount;
    out.amount = amount;

    const IconType pt = type[p];
    const bool payable = pt == IconType::Normal || pt == IconType::Wild;
    // Only a run of two checks its multiplier: a three with xThree 0 is
    // still a winner worth 0.
    const float multiplier = rules.pays[p][amount - 2 < 0 ? 0 : amount - 2];
    // Tiers start at two, so amount 4 reads index 2, xFour; a run of one reads index 0 merely to
    // stay in range and is stopped here.
    if (payable && amount >= 2 && (amount > 2 || multiplier > 0)) {
        out.pays = true;
        out.multiplier = multiplier;
    }
    return out;
}

PayoutSummary CalculatePayout(const PayoutRules& rules, std::span<const int32_t> face, std::span<LineInfo> lines,
                              const PayoutSettings& settings) {
    assert(face.size() >= static_cast<size_t>(kFaceSize));
    PayoutSummary out;
    const IconType* type = rules.type.data();

    for (LineInfo& line : lines) {
        line.winningValue = 0;
        line.winner = false;
    }

    int scatters = 0;
    for (int i = 0; i < kFaceSize; ++i) scatters += type[face[i]] == IconType::Scatter;
    out.tempScatter = freeSpinsFor(scatters);

    const bool fromRight = settings.order == PayoutOrder::fromRight;
    const int active = std::min<int>(settings.lineCount, static_cast<int>(lines.size()));
    for (int j = 0; j < active; ++j) {
        LineInfo& line = lines[j];
        // The line's cells in reading order.
        int32_t c[kReelCount];
        for (int k = 0; k < kReelCount; ++k) c[k] = face[line.lineNumbers[fromRight ? kReelCount - 1 - k : k]];
        const LineRead read = readLine(rules, c);
        // A later line overwrites an earlier count. The line wins even without a pay tier, and its
        // winningIconIDs then keep their former rows.
        if (read.bonus > 2) {
            out.tempBonusState = read.bonus;
            line.winner = true;
        }
        if (read.amount == kReelCount) out.ifFiveOfKind = true;
        if (read.pays) {
            line.winningValue = read.multiplier * settings.lineBet;
            line.winner = true;
            int32_t rows[kReelCount];
            for (int k = 0; k < read.amount; ++k) rows[k] = line.LineNumbers.row(fromRight ? kReelCount - 1 - k : k);
            line.winningIconIDs.assign(rows, rows + read.amount);
        }
        // Both settings together multiply by 6, and the total below includes them.
        if (settings.doubleWinPayout) line.winningValue *= 2;
        if (settings.tripleWinPayout) line.winningValue *= 3;
        if (line.winningValue > 0) out.total += line.winningValue;
    }
    return out;
}

}  // namespace velmor
