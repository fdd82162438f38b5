#include "slot/machine/line_table.h"

#include <algorithm>
#include <bit>

namespace velmor {

namespace {

// Beyond this many symbols the table of starts stops paying for itself (it
// is built from symbols^5 line reads); every line is then read in full.
constexpr int kMostTabledSymbols = 24;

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
    // A line's first two cells lie on the first two reels read, one row of each.
    firstReel_ = fromRight ? kReelCount - 1 : 0;
    secondReel_ = fromRight ? kReelCount - 2 : 1;
    for (size_t j = 0; j < cells_.size(); ++j) {
        const std::array<uint8_t, 5>& c = cells_[j];
        const int pair = (c[0] % kRowCount) * kRowCount + c[1] % kRowCount;
        pairLines_[static_cast<size_t>(pair)] |= uint64_t{1} << j;
        pairOf_.push_back(static_cast<uint8_t>(pair));
    }
    for (IconType t : rules.type)
        kind_.push_back(static_cast<uint16_t>((t == IconType::Bonus ? kBonusCell : 0) |
                                              (t == IconType::Scatter ? kScatterCell : 0)));

    multipliers_.assign(1, 0.0f);
    tabled_ = symbols_ > 0 && symbols_ <= kMostTabledSymbols;
    if (!tabled_) return;
    const int s = symbols_;
    starts_.assign(static_cast<size_t>(s) * s * s, 0);
    int32_t c[kReelCount] = {};
    for (c[0] = 0; c[0] < s; ++c[0])
        for (c[1] = 0; c[1] < s; ++c[1])
            for (c[2] = 0; c[2] < s; ++c[2]) starts_[(static_cast<size_t>(c[0]) * s + c[1]) * s + c[2]] = fold(c, 3);
    livePair_.assign(static_cast<size_t>(s) * s, 0);
    for (size_t pair = 0; pair < livePair_.size(); ++pair)
        for (int third = 0; third < s; ++third)
            if (starts_[pair * s + third] != kDecided) livePair_[pair] = ~uint64_t{0};
    // Machines whose tables do not fit the walk's entries read every line in full.
    tabled_ = walkable();
    valueLines();
}

// Every entry gets the block of the next cell: an open run's own, and for a
// settled verdict a block of its own that holds it for every symbol. A line
// then takes its fourth and fifth cells' steps whether they can still matter
// or not, and no branch asks which (the answer is a coin toss among the
// lines worth reading).
bool LineTable::walkable() {
    const size_t s = static_cast<size_t>(symbols_);
    const size_t open = tree_.size() / s;
    std::vector<uint32_t> verdicts;  // the settled verdicts in the order their blocks follow the open ones
    auto encode = [&](uint32_t e, uint32_t& out) {
        uint32_t block;
        if (e & kDecided) {
            if (e >> kFlagBits >= (uint32_t{1} << (kBlockShift - kFlagBits))) return false;
            auto at = std::find(verdicts.begin(), verdicts.end(), e);
            if (at == verdicts.end()) at = verdicts.insert(verdicts.end(), e);
            block = static_cast<uint32_t>(open + static_cast<size_t>(at - verdicts.begin()));
        } else {
            block = e >> kFlagBits;
            e = 0;
        }
        if (block >= (uint32_t{1} << (32 - kBlockShift))) return false;
        out = block << kBlockShift | e;
        return true;
    };
    std::vector<uint32_t> starts(starts_.size()), walk(tree_.size());
    for (size_t i = 0; i < starts_.size(); ++i)
        if (!encode(starts_[i], starts[i])) return false;
    for (size_t i = 0; i < tree_.size(); ++i)
        if (!encode(tree_[i], walk[i])) return false;
    for (size_t v = 0; v < verdicts.size(); ++v) {
        uint32_t self = 0;
        if (!encode(verdicts[v], self)) return false;
        walk.insert(walk.end(), s, self);
    }
    starts_ = std::move(starts);
    tree_ = std::move(walk);
    return true;
}

// The entry for lines that start with the first `fixed` cells: settled when
// every ending gives the same verdict, else a block for the next cell.
uint32_t LineTable::fold(int32_t (&c)[kReelCount], int fixed) {
    if (fixed == kReelCount) {
        const LineRead r = readLine(rules_, c);
        // A line that pays nothing above 0 keeps multiplier 0: evaluate adds
        // every line's value without asking whether it pays.
        uint32_t index = 0;
        if (r.pays && r.multiplier > 0) {
            auto at = std::find(multipliers_.begin(), multipliers_.end(), r.multiplier);
            if (at == multipliers_.end()) at = multipliers_.insert(multipliers_.end(), r.multiplier);
            index = static_cast<uint32_t>(at - multipliers_.begin());
        }
        return (index << kFlagBits) | kDecided | (r.pays ? kPays : 0) | (r.amount == kReelCount ? kFive : 0);
    }
    std::vector<uint32_t> next(static_cast<size_t>(symbols_));
    bool settled = true;
    for (int x = 0; x < symbols_; ++x) {
        c[fixed] = x;
        next[x] = fold(c, fixed + 1);
        settled = settled && (next[x] & kDecided) && next[x] == next[0];
    }
    if (settled) return next[0];
    const uint32_t block = static_cast<uint32_t>(tree_.size() / static_cast<size_t>(symbols_));
    tree_.insert(tree_.end(), next.begin(), next.end());
    return block << kFlagBits;
}

LineTable LineTable::withLineBet(float lineBet) const {
    LineTable t = *this;
    t.settings_.lineBet = lineBet;
    t.valueLines();
    return t;
}

void LineTable::valueLines() {
    lineValues_.clear();
    for (float m : multipliers_) {
        float v = m * settings_.lineBet;  // the same float steps as CalculatePayout
        if (settings_.doubleWinPayout) v *= 2;
        if (settings_.tripleWinPayout) v *= 3;
        lineValues_.push_back(v);
    }
}

PayoutSummary LineTable::evaluate(std::span<const int32_t> face) const {
    PayoutSummary out;
    const int32_t* f = face.data();
    // Bonus and scatter cells counted side by side in one sum: a count of
    // each fits in a byte of it.
    const uint16_t* kind = kind_.data();
    uint32_t counts = 0;
    for (int i = 0; i < kFaceSize; i += kRowCount)
        counts += kind[f[i]] + kind[f[i + 1]] + kind[f[i + 2]] + kind[f[i + 3]];
    const int bonuses = static_cast<int>(counts & 0xff);
    out.tempScatter = freeSpinsFor(static_cast<int>(counts >> 8));

    // Lines are read in line order and their values summed in that order,
    // as CalculatePayout sums them, so the float total is the same to the bit.
    const size_t s = static_cast<size_t>(symbols_);
    const float lineBet = settings_.lineBet;
    const bool doubled = settings_.doubleWinPayout, tripled = settings_.tripleWinPayout;
    const int lines = static_cast<int>(cells_.size());
    float total = 0;
    bool five = false;
    auto value = [&](float multiplier) {
        float v = multiplier * lineBet;  // the same float steps as CalculatePayout
        if (doubled) v *= 2;
        if (tripled) v *= 3;
        return v;
    };
    auto add = [&](float multiplier) {
        if (const float v = value(multiplier); v > 0) total += v;
    };
    if (tabled_) {
        // Only the lines whose first two symbols can still pay are read: the
        // sixteen pairs of a row of the first reel and a row of the second.
        size_t row[kRowCount * kRowCount];
        uint64_t live = 0;
        const int32_t* first = f + firstReel_ * kRowCount;
        const int32_t* second = f + secondReel_ * kRowCount;
        const uint64_t* pairLines = pairLines_.data();
        const uint64_t* livePair = livePair_.data();
        // Written out: a loop here costs more than the work in it.
        const size_t y0 = static_cast<size_t>(second[0]), y1 = static_cast<size_t>(second[1]),
                     y2 = static_cast<size_t>(second[2]), y3 = static_cast<size_t>(second[3]);
        auto pairsOf = [&](int a) {
            const size_t x = static_cast<size_t>(first[a]) * s;
            size_t* r = row + a * kRowCount;
            const uint64_t* starting = pairLines + a * kRowCount;
            r[0] = (x + y0) * s;
            r[1] = (x + y1) * s;
            r[2] = (x + y2) * s;
            r[3] = (x + y3) * s;
            live |= (starting[0] & livePair[x + y0]) | (starting[1] & livePair[x + y1]) |
                    (starting[2] & livePair[x + y2]) | (starting[3] & livePair[x + y3]);
        };
        pairsOf(0);
        pairsOf(1);
        pairsOf(2);
        pairsOf(3);
        const uint32_t* starts = starts_.data();
        const uint32_t* tree = tree_.data();
        // With a line bet above 0 every tabled value is above 0 or exactly 0
        // (worked out as CalculatePayout works it out, when the table was
        // made), and adding 0 leaves a sum of positives as it is: no branch
        // on whether a line pays, a coin toss among these lines.
        const float* values = lineValues_.data();
        const bool positiveBet = lineBet > 0;
        for (; live; live &= live - 1) {
            const int j = std::countr_zero(live);
            const std::array<uint8_t, 5>& c = cells_[static_cast<size_t>(j)];
            uint32_t e = starts[row[pairOf_[static_cast<size_t>(j)]] + static_cast<size_t>(f[c[2]])];
            // The fourth and fifth cells: an open run's verdict, a settled one's itself.
            e = tree[(e >> kBlockShift) * s + static_cast<size_t>(f[c[3]])];
            e = tree[(e >> kBlockShift) * s + static_cast<size_t>(f[c[4]])];
            const uint32_t index = (e & kVerdict) >> kFlagBits;
            five |= (e & kFive) != 0;
            if (positiveBet)
                total += values[index];
            else
                add(multipliers_[index]);
        }
    } else {
        for (int j = 0; j < lines; ++j) {
            const std::array<uint8_t, 5>& c = cells_[static_cast<size_t>(j)];
            const int32_t cells[kReelCount] = {f[c[0]], f[c[1]], f[c[2]], f[c[3]], f[c[4]]};
            const LineRead r = readLine(rules_, cells);
            five |= r.amount == kReelCount;
            if (r.pays) add(r.multiplier);
        }
    }
    out.total = total;
    out.ifFiveOfKind = five;

    // The last active line with three or more bonus symbols gives the picks.
    if (bonuses > 2) {
        uint32_t bonusMask = 0;
        for (int i = 0; i < kFaceSize; ++i) bonusMask |= static_cast<uint32_t>(kind[f[i]] & kBonusCell) << i;
        for (size_t j = 0; j < lineMask_.size(); ++j) {
            const int bonus = std::popcount(lineMask_[j] & bonusMask);
            if (bonus > 2) out.tempBonusState = bonus;
        }
    }
    return out;
}

}  // namespace velmor
