#include "slot/machine/face_odds.h"

#include <algorithm>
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

FaceSampler::FaceSampler(const StripRules& rules, const StripShape& shape) : shape_(shape) {
    const CellOdds odds = CellOdds::from(rules);
    wildIconID_ = rules.wildIconID;
    pieces_ = odds.states();

    const size_t n = odds.fresh.size();
    empty_ = n == 0;
    if (empty_) return;
    // Cumulative shares on the 2^64 grid of a draw; the last reaches the top.
    below_.resize(n);
    long double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        sum += odds.fresh[i];
        const long double scaled = sum * 18446744073709551616.0L;
        below_[i] = scaled >= 18446744073709551615.0L ? UINT64_MAX : static_cast<uint64_t>(scaled);
    }
    below_[n - 1] = UINT64_MAX;
    auto symbolOf = [&](uint64_t x) {
        size_t id = 0;
        while (id + 1 < n && x >= below_[id]) ++id;
        return id;
    };
    const size_t buckets = size_t{1} << kBucketBits;
    bucket_.resize(buckets);
    for (size_t b = 0; b < buckets; ++b) {
        const uint64_t lo = static_cast<uint64_t>(b) << (64 - kBucketBits);
        const uint64_t hi = lo + ((uint64_t{1} << (64 - kBucketBits)) - 1);
        const size_t first = symbolOf(lo);
        bucket_[b] = static_cast<uint16_t>(first | (symbolOf(hi) != first ? kStraddles : 0));
    }

    const ChainMatrix step = cellStep(odds);
    jump_.resize(kReelCount);
    for (int reel = 0; reel < kReelCount; ++reel) {
        const ChainMatrix m = power(step, std::max(0, shape.cells(reel) - kRowCount));
        std::vector<double>& cdf = jump_[reel];
        cdf.resize(static_cast<size_t>(pieces_) * pieces_);
        for (int from = 0; from < pieces_; ++from) {
            double running = 0;
            for (int to = 0; to < pieces_; ++to)
                cdf[static_cast<size_t>(from) * pieces_ + to] = running += m.at(from, to);
            cdf[static_cast<size_t>(from) * pieces_ + pieces_ - 1] = 2.0;  // rounding never falls off the end
        }
    }
}

int32_t FaceSampler::freshDraw(Random& random, int& state) const {
    if (state > 0) {
        const int32_t id = wildIconID_ + pieces_ - state;
        --state;
        return id;
    }
    const uint64_t x = random.next();
    uint16_t b = bucket_[x >> (64 - kBucketBits)];
    int32_t id = b & ~kStraddles;
    if (b & kStraddles) [[unlikely]]
        while (x >= below_[static_cast<size_t>(id)]) ++id;
    if (id == wildIconID_ && pieces_ > 1) state = pieces_ - 1;
    return id;
}

void FaceSampler::draw(Random& random, std::span<const int32_t> previous, bool firstBuild,
                       std::span<int32_t> face) const {
    if (empty_) {
        std::fill(face.begin(), face.begin() + kFaceSize, 0);
        return;
    }
    int state = 0;  // every build starts with no stack being placed
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape_.cells(reel);
        if (pieces_ > 1) {
            const double u = static_cast<double>(random.next() >> 11) * 0x1.0p-53;
            const double* cdf = &jump_[reel][static_cast<size_t>(state) * pieces_];
            int to = 0;
            while (u >= cdf[to]) ++to;
            state = to;
        }
        for (int cell = std::max(0, n - kRowCount); cell < n; ++cell) {
            const int32_t id = freshDraw(random, state);
            const int row = n - 1 - cell;
            if (row >= kRowCount) continue;
            face[reel * kRowCount + row] =
                !firstBuild && cell < kRowCount ? previous[reel * kRowCount + kRowCount - 1 - cell] : id;
        }
    }
}

}  // namespace velmor
