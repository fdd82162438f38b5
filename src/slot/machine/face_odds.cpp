#include "slot/machine/face_odds.h"

#include <algorithm>
#include <array>
#include <cassert>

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

constexpr uint64_t pack(int32_t first, int32_t second, int32_t state) {
    return (static_cast<uint64_t>(first) & 0xFFFFFF) | (static_cast<uint64_t>(second) & 0xFFFFFF) << 24 |
           static_cast<uint64_t>(state) << 48;
}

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

// The outcomes of `span` cells (1 or 2) from `state`, packed, in a fixed order.
std::vector<std::pair<uint64_t, long double>> outcomesFrom(const CellOdds& odds, int32_t wildIconID, int32_t state,
                                                           int span) {
    std::vector<std::pair<uint64_t, long double>> list;
    for (const CellChance& a : cellChances(odds, wildIconID, state)) {
        if (span == 1) {
            list.push_back({pack(a.id, 0, a.state), a.p});
            continue;
        }
        for (const CellChance& b : cellChances(odds, wildIconID, a.state))
            list.push_back({pack(a.id, b.id, b.state), static_cast<long double>(a.p) * b.p});
    }
    return list;
}

// A share of the 2^64 grid, the top one past every draw.
uint64_t onGrid(long double share) {
    const long double scaled = share * 18446744073709551616.0L;
    return scaled >= 18446744073709551615.0L ? UINT64_MAX : scaled <= 0 ? 0 : static_cast<uint64_t>(scaled);
}

}  // namespace

// Vose's alias method over 2^bits columns: column i keeps outcome i with its
// own chance times the column count, and lends the rest of the column to
// one outcome that has more than its share; spare columns lend all of theirs.
void FaceSampler::addTable(const std::vector<std::pair<uint64_t, long double>>& outcomes) {
    std::vector<std::pair<uint64_t, long double>> kept;
    long double total = 0;
    for (const auto& o : outcomes)
        if (o.second > 0) {
            kept.push_back(o);
            total += o.second;
        }
    Table t;
    t.columns = static_cast<uint32_t>(columns_.size());
    t.certain = kept.size() <= 1;
    if (t.certain) {
        const uint64_t only = kept.empty() ? 0 : kept[0].first;
        columns_.push_back({UINT64_MAX, {only, only}});
        tables_.push_back(t);
        return;
    }
    while ((size_t{1} << t.bits) < kept.size()) ++t.bits;
    const size_t n = size_t{1} << t.bits;
    kept.resize(n, {0, 0.0L});
    std::vector<long double> scaled(n);
    std::vector<size_t> small, large;
    for (size_t i = 0; i < n; ++i) {
        scaled[i] = kept[i].second / total * static_cast<long double>(n);
        (scaled[i] < 1 ? small : large).push_back(i);
    }
    std::vector<Column> columns(n);
    for (size_t i = 0; i < n; ++i) columns[i] = {UINT64_MAX, {kept[i].first, kept[i].first}};
    while (!small.empty() && !large.empty()) {
        const size_t lender = small.back(), l = large.back();
        small.pop_back();
        columns[lender].threshold = onGrid(scaled[lender]);
        columns[lender].outcome[1] = kept[l].first;
        scaled[l] = (scaled[l] + scaled[lender]) - 1;
        if (scaled[l] < 1) {
            large.pop_back();
            small.push_back(l);
        }
    }
    // What is left holds (to rounding) a whole column each: it keeps its own.
    columns_.insert(columns_.end(), columns.begin(), columns.end());
    tables_.push_back(t);
}

FaceSampler::FaceSampler(const StripRules& rules, const StripShape& shape, int cellsPerDraw) : shape_(shape) {
    const CellOdds odds = CellOdds::from(rules);
    pieces_ = odds.states();
    empty_ = odds.fresh.empty();
    if (empty_) return;
    size_t drawn = 0;
    for (double p : odds.fresh) drawn += p > 0;
    const bool small = drawn * drawn * static_cast<size_t>(pieces_) <= kMostPairOutcomes;
    span_ = cellsPerDraw == 1 || cellsPerDraw == 2 ? cellsPerDraw : small ? 2 : 1;
    const ChainMatrix step = cellStep(odds);
    for (int reel = 0; reel < kReelCount; ++reel) {
        carries_ = carries_ || shape.cells(reel) < 2 * kRowCount;
        // The jump over the hidden cells below the visible four.
        const ChainMatrix hidden = power(step, std::max(0, shape.cells(reel) - kRowCount));
        for (int from = 0; from < pieces_; ++from) {
            long double running = 0;
            for (int to = 0; to < pieces_; ++to) {
                running += hidden.at(from, to);
                jump_.push_back(to == pieces_ - 1 ? UINT64_MAX : onGrid(running));
                jumps_ = jumps_ || (to != from && hidden.at(from, to) > 0);
            }
        }
    }
    for (int state = 0; state < pieces_; ++state) addTable(outcomesFrom(odds, rules.wildIconID, state, span_));
}

int32_t FaceSampler::jump(int reel, int32_t from, uint64_t x) const {
    const uint64_t* cdf = &jump_[static_cast<size_t>((reel * pieces_ + from) * pieces_)];
    int32_t to = 0;
    while (x >= cdf[to]) ++to;
    return to;
}

// The usual case, written out: two cells a draw. Almost every draw starts
// with no stack under way; that case branches off on its own, so the
// processor runs ahead on it instead of waiting for each outcome's state
// before the next table can be read.
void FaceSampler::drawPairs(Random& random, int32_t* cells) const {
    Random r = random;  // a copy of its own, so no call or store makes it go back to memory
    const Table& none = tables_[0];
    const Column* free = &columns_[none.columns];
    const int bits = none.bits;
    const bool freeDrawn = !none.certain;
    const uint64_t* jumps = jumps_ ? jump_.data() : nullptr;
    const int pieces = pieces_;
    auto from = [&](int32_t state) { return state == 0 && freeDrawn ? pick(free, bits, r.next()) : take(state, r); };
    int32_t state = 0;  // every build starts with no stack being placed
    for (int reel = 0; reel < kReelCount; ++reel, cells += kRowCount) {
        if (jumps) {
            const uint64_t x = r.next();
            // From no stack, a draw below the first bound stays with none.
            if (state != 0 || x >= jumps[reel * pieces * pieces]) [[unlikely]]
                state = jump(reel, state, x);
        }
        // Cells n - 4 to n - 1 of the strip are rows 3 to 0.
        const uint64_t low = from(state);
        const uint64_t high = from(static_cast<int32_t>(low >> 48));
        state = static_cast<int32_t>(high >> 48);
        cells[3] = static_cast<int32_t>(low & 0xFFFFFF);
        cells[2] = static_cast<int32_t>((low >> 24) & 0xFFFFFF);
        cells[1] = static_cast<int32_t>(high & 0xFFFFFF);
        cells[0] = static_cast<int32_t>((high >> 24) & 0xFFFFFF);
    }
    random = r;
}

void FaceSampler::draw(Random& random, std::span<const int32_t> previous, bool firstBuild,
                       std::span<int32_t> face) const {
    if (empty_) {
        std::fill(face.begin(), face.begin() + kFaceSize, 0);
        return;
    }
    int32_t* cells = face.data();
    if (span_ == 2) {
        drawPairs(random, cells);
    } else {
        // Drawn from a local copy: the generator's state stays in registers.
        Random r = random;
        int32_t state = 0;
        for (int reel = 0; reel < kReelCount; ++reel)
            for (int row = kRowCount - 1; row >= 0; --row) {
                if (row == kRowCount - 1 && jumps_) state = jump(reel, state, r.next());
                const uint64_t o = take(state, r);
                state = static_cast<int32_t>(o >> 48);
                cells[reel * kRowCount + row] = static_cast<int32_t>(o & 0xFFFFFF);
            }
        random = r;
    }
    if (carries_ && !firstBuild)
        for (int reel = 0; reel < kReelCount; ++reel) {
            const int n = shape_.cells(reel);
            for (int cell = std::max(0, n - kRowCount); cell < kRowCount; ++cell)
                cells[reel * kRowCount + n - 1 - cell] =
                    previous[static_cast<size_t>(reel * kRowCount + kRowCount - 1 - cell)];
        }
}

}  // namespace velmor
