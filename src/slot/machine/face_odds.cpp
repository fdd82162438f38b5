#include "slot/machine/face_odds.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <map>

#include "slot/machine/slot_records.h"

namespace velmor {

namespace {

// The chance that the builder's acceptance test passes for a candidate of
// draw weight 1 / d. Its uniform is one of 2^24 evenly spaced floats and the
// comparison is made in float, so the chance is counted over those values,
// not taken as 1 / d: the sampler must match the builder to the last bit of
// its distribution.
double acceptance(float d) {
    const float limit = 1.0f / d;
    constexpr uint32_t kValues = 1u << 24;
    // The values grow with k, so the ones that pass form a prefix.
    uint32_t lo = 0, hi = kValues;  // answer in [lo, hi]
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        const float u = static_cast<float>(mid) / 16777215.0f;
        if (u < limit)
            lo = mid + 1;
        else
            hi = mid;
    }
    return static_cast<double>(lo) / kValues;
}

}  // namespace

CellOdds CellOdds::from(const StripRules& rules) {
    CellOdds o;
    const size_t count = rules.symbolCount();
    o.fresh.assign(count, 0.0);
    o.pieces = std::max(1, rules.numOfWilds);
    if (count == 0) return o;
    const int candidates = static_cast<int>(count) - 1;
    // A single entry is still drawn: range(0, 0) gives 0 (see drawCell).
    std::vector<double> accept(static_cast<size_t>(std::max(candidates, 1)));
    double total = 0;
    for (int id = 0; id < static_cast<int>(accept.size()); ++id) {
        float d = static_cast<float>(rules.frequency[id] + 1);
        if (rules.inWildRange(id)) d *= static_cast<float>(rules.numOfWilds);
        accept[id] = acceptance(d);
        total += accept[id];
    }
    for (int id = 0; id < static_cast<int>(accept.size()); ++id) {
        const int32_t shown = rules.inWildRange(id) ? rules.wildIconID : id;
        o.fresh[static_cast<size_t>(shown)] += accept[id] / total;
    }
    o.stack = o.pieces > 1 && rules.wildIconID >= 0 ? o.fresh[static_cast<size_t>(rules.wildIconID)] : 0.0;
    return o;
}

ChainMatrix ChainMatrix::identity(int n) {
    ChainMatrix r{n, std::vector<double>(static_cast<size_t>(n) * n, 0.0)};
    for (int i = 0; i < n; ++i) r.at(i, i) = 1;
    return r;
}

ChainMatrix ChainMatrix::operator*(const ChainMatrix& o) const {
    assert(n == o.n);
    ChainMatrix r{n, std::vector<double>(static_cast<size_t>(n) * n, 0.0)};
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < n; ++k) {
            const double a = at(i, k);
            if (a == 0) continue;
            for (int j = 0; j < n; ++j) r.at(i, j) += a * o.at(k, j);
        }
    return r;
}

ChainMatrix cellStep(const CellOdds& odds) {
    const int n = odds.states();
    ChainMatrix r{n, std::vector<double>(static_cast<size_t>(n) * n, 0.0)};
    r.at(0, 0) = 1 - odds.stack;
    if (n > 1) r.at(0, n - 1) += odds.stack;
    for (int k = 1; k < n; ++k) r.at(k, k - 1) = 1;
    return r;
}

ChainMatrix cellShowing(const CellOdds& odds, int32_t wildIconID, int32_t id) {
    const int n = odds.states();
    ChainMatrix r{n, std::vector<double>(static_cast<size_t>(n) * n, 0.0)};
    if (id < 0 || static_cast<size_t>(id) >= odds.fresh.size()) return r;
    // Drawn freely: a stack start moves to the top state.
    const double p = odds.fresh[static_cast<size_t>(id)];
    if (id == wildIconID && n > 1)
        r.at(0, n - 1) = p;
    else
        r.at(0, 0) = p;
    // Placing a stack: with k pieces to go the cell is piece n - k.
    for (int k = 1; k < n; ++k)
        if (wildIconID + n - k == id) r.at(k, k - 1) = 1;
    return r;
}

ChainMatrix power(const ChainMatrix& step, int times) {
    ChainMatrix result = ChainMatrix::identity(step.n), base = step;
    for (; times > 0; times >>= 1) {
        if (times & 1) result = result * base;
        base = base * base;
    }
    return result;
}

CellSource cellSource(const StripShape& shape, int reel, int row) {
    const int n = shape.cells(reel);
    if (n <= kRowCount) return {CellSource::kFirstBuild, n - 1 - row};
    CellSource s;
    int cell = n - 1 - row;
    // Cells 0 to 3 repeat the face before: cell i shows its row 3 - i.
    while (cell < kRowCount) {
        row = kRowCount - 1 - cell;
        cell = n - 1 - row;
        ++s.lag;
    }
    s.cell = cell;
    return s;
}

namespace {

// Outcomes of pair tables beyond which cells are drawn one at a time.
constexpr size_t kMostPairOutcomes = size_t{1} << 20;

// One cell of the chain from `state`: what it shows, the state after it and
// its chance. A stack being placed shows its next piece for certain.
struct CellChance {
    int32_t id = 0;
    int32_t state = 0;
    double p = 0;
};

std::vector<CellChance> cellChances(const CellOdds& odds, int32_t wildIconID, int32_t state) {
    const int pieces = odds.states();
    if (state > 0) return {{wildIconID + pieces - state, state - 1, 1.0}};
    std::vector<CellChance> out;
    for (size_t id = 0; id < odds.fresh.size(); ++id) {
        if (odds.fresh[id] <= 0) continue;
        const bool stack = static_cast<int32_t>(id) == wildIconID && pieces > 1;
        out.push_back({static_cast<int32_t>(id), stack ? pieces - 1 : 0, odds.fresh[id]});
    }
    return out;
}

// The outcomes of `span` cells (1 or 2) from a mix of states (`from[k]`: the
// chance of state k before them), in a fixed order.
std::vector<std::pair<FaceSampler::Outcome, long double>> outcomesFrom(const CellOdds& odds, int32_t wildIconID,
                                                                       const std::vector<double>& from, int span) {
    std::map<std::array<int32_t, 3>, long double> chances;
    for (int32_t k = 0; k < static_cast<int32_t>(from.size()); ++k) {
        const long double pk = from[static_cast<size_t>(k)];
        if (pk <= 0) continue;
        for (const CellChance& a : cellChances(odds, wildIconID, k)) {
            if (span == 1) {
                chances[{a.id, 0, a.state}] += pk * a.p;
                continue;
            }
            for (const CellChance& b : cellChances(odds, wildIconID, a.state))
                chances[{a.id, b.id, b.state}] += pk * a.p * static_cast<long double>(b.p);
        }
    }
    std::vector<std::pair<FaceSampler::Outcome, long double>> list;
    list.reserve(chances.size());
    for (const auto& [key, p] : chances) list.push_back({{{key[0], key[1]}, key[2]}, p});
    return list;
}

}  // namespace

uint32_t FaceSampler::addTable(const std::vector<std::pair<Outcome, long double>>& chances) {
    Table t;
    t.outcomes = static_cast<uint32_t>(outcomes_.size());
    long double total = 0;
    for (const auto& [o, p] : chances)
        if (p > 0) {
            outcomes_.push_back(o);
            total += p;
        }
    if (outcomes_.size() == t.outcomes) outcomes_.push_back({});
    const size_t count = outcomes_.size() - t.outcomes;
    t.last = static_cast<uint32_t>(count - 1);
    t.certain = count == 1;
    // Cumulative shares on the 2^64 grid of a draw; the last reaches the top.
    below_.resize(outcomes_.size(), UINT64_MAX);
    if (!t.certain) {
        long double sum = 0;
        size_t k = t.outcomes;
        for (const auto& [o, p] : chances) {
            if (p <= 0) continue;
            sum += p / total;
            const long double scaled = sum * 18446744073709551616.0L;
            below_[k++] = scaled >= 18446744073709551615.0L ? UINT64_MAX : static_cast<uint64_t>(scaled);
        }
        below_[t.outcomes + t.last] = UINT64_MAX;
        // Enough buckets that most lie inside one outcome's share.
        int bits = 11;
        while (bits < 13 && (size_t{1} << bits) < 8 * count) ++bits;
        t.shift = 64 - bits;
        t.buckets = static_cast<uint32_t>(buckets_.size());
        uint32_t first = t.outcomes;
        const uint32_t end = t.outcomes + t.last;
        for (size_t b = 0; b < (size_t{1} << bits); ++b) {
            const uint64_t lo = static_cast<uint64_t>(b) << t.shift;
            const uint64_t hi = lo + ((uint64_t{1} << t.shift) - 1);
            while (first < end && lo >= below_[first]) ++first;
            uint32_t last = first;
            while (last < end && hi >= below_[last]) ++last;
            buckets_.push_back(first | (last != first ? kStraddles : 0));
        }
    }
    tables_.push_back(t);
    return static_cast<uint32_t>(tables_.size() - 1);
}

FaceSampler::FaceSampler(const StripRules& rules, const StripShape& shape, int cellsPerDraw) : shape_(shape) {
    const CellOdds odds = CellOdds::from(rules);
    pieces_ = odds.states();
    empty_ = odds.fresh.empty();
    if (empty_) return;
    size_t drawn = 0;
    for (double p : odds.fresh) drawn += p > 0;
    const bool small = drawn * drawn * static_cast<size_t>(pieces_) * (kReelCount + 1) <= kMostPairOutcomes;
    span_ = cellsPerDraw == 1 || cellsPerDraw == 2 ? cellsPerDraw : small ? 2 : 1;
    const ChainMatrix step = cellStep(odds);
    for (int reel = 0; reel < kReelCount; ++reel) {
        carries_ = carries_ || shape.cells(reel) < 2 * kRowCount;
        // The jump over the hidden cells below the visible four.
        const ChainMatrix hidden = power(step, std::max(0, shape.cells(reel) - kRowCount));
        for (int from = 0; from < pieces_; ++from) {
            std::vector<double> at(static_cast<size_t>(pieces_));
            for (int to = 0; to < pieces_; ++to) at[static_cast<size_t>(to)] = hidden.at(from, to);
            first_.push_back(addTable(outcomesFrom(odds, rules.wildIconID, at, span_)));
        }
    }
    for (int from = 0; from < pieces_; ++from) {
        std::vector<double> at(static_cast<size_t>(pieces_), 0.0);
        at[static_cast<size_t>(from)] = 1;
        next_.push_back(addTable(outcomesFrom(odds, rules.wildIconID, at, span_)));
    }
}

void FaceSampler::draw(Random& random, std::span<const int32_t> previous, bool firstBuild,
                       std::span<int32_t> face) const {
    if (empty_) {
        std::fill(face.begin(), face.begin() + kFaceSize, 0);
        return;
    }
    // Drawn from a local copy: the generator's state stays in registers.
    Random r = random;
    const Table* tables = tables_.data();
    const Outcome* outcomes = outcomes_.data();
    const uint64_t* below = below_.data();
    const uint32_t* buckets = buckets_.data();
    auto take = [&](uint32_t table) -> const Outcome& {
        const Table& t = tables[table];
        if (t.certain) return outcomes[t.outcomes];
        const uint64_t x = r.next();
        const uint32_t b = buckets[t.buckets + static_cast<uint32_t>(x >> t.shift)];
        uint32_t i = b & ~kStraddles;
        if (b & kStraddles) [[unlikely]]
            while (i < t.outcomes + t.last && x >= below[i]) ++i;
        return outcomes[i];
    };
    int32_t* out = face.data();
    int32_t state = 0;  // every build starts with no stack being placed
    for (int reel = 0; reel < kReelCount; ++reel, out += kRowCount) {
        // Cells n - 4 to n - 1 of the strip are rows 3 to 0.
        if (span_ == 2) {
            const Outcome& low = take(first_[static_cast<size_t>(reel * pieces_ + state)]);
            const Outcome& high = take(next_[static_cast<size_t>(low.state)]);
            state = high.state;
            out[3] = low.cells[0];
            out[2] = low.cells[1];
            out[1] = high.cells[0];
            out[0] = high.cells[1];
        } else {
            for (int row = kRowCount - 1; row >= 0; --row) {
                const Outcome& o = take(row == kRowCount - 1 ? first_[static_cast<size_t>(reel * pieces_ + state)]
                                                             : next_[static_cast<size_t>(state)]);
                state = o.state;
                out[row] = o.cells[0];
            }
        }
        if (carries_ && !firstBuild) {
            const int n = shape_.cells(reel);
            for (int cell = std::max(0, n - kRowCount); cell < kRowCount; ++cell)
                out[n - 1 - cell] = previous[static_cast<size_t>(reel * kRowCount + kRowCount - 1 - cell)];
        }
    }
    random = r;
}

}  // namespace velmor
