/*
 * Computes line-pay and scatter odds by following chains of cell draws instead of sampling.
 * lineOdds first tabulates the verdict of every five-symbol sequence, then prepares matrices for
 * each reel's strip, and for each active line walks the reels, adding the chance of each paying
 * sequence to one shared array indexed by run code. That array is averaged over the lines into the
 * runs and their totals. Scatters depend on the whole face and not on a line, so scatterCounts
 * handles them apart, from the same cell odds.
 */
#include "slot/machine/line_odds.h"

#include <algorithm>
#include <map>

#include "slot/machine/face_odds.h"

namespace velmor {

namespace {

using Vector = std::vector<double>;

// The verdict of every five-symbol sequence, index in reel order
// ((c0 * S + c1) * S + c2) * S ... : the run it pays (symbol * 6 + amount)
// or -1, and for each prefix whether any sequence behind it pays.
struct PayTable {
    int symbols = 0;
    std::vector<int16_t> run;
    std::vector<std::vector<uint8_t>> anyBehind;  // [depth 1..4][prefix]
    std::vector<float> value;                     // per run code: line bets, boosts included
};

// Reads each possible sequence once, so that the walk over lines later needs only an index lookup.
// The table has S^5 entries, which is why lineOdds limits the symbol count before calling this.
PayTable payTable(const PayoutRules& pays, const PayoutSettings& settings) {
    PayTable t;
    const int s = t.symbols = static_cast<int>(pays.symbolCount());
    size_t total = 1;
    for (int k = 0; k < kReelCount; ++k) total *= static_cast<size_t>(s);
    t.run.assign(total, -1);
    t.value.assign(static_cast<size_t>(s) * 6, 0.0f);
    const bool fromRight = settings.order == PayoutOrder::fromRight;
    int32_t c[kReelCount], read[kReelCount];
    size_t index = 0;
    for (c[0] = 0; c[0] < s; ++c[0])
        for (c[1] = 0; c[1] < s; ++c[1])
            for (c[2] = 0; c[2] < s; ++c[2])
                for (c[3] = 0; c[3] < s; ++c[3])
                    for (c[4] = 0; c[4] < s; ++c[4], ++index) {
                        // Only the reading order is reversed for fromRight; the index stays in
                        // reel order, because LineWalk always builds its prefixes from reel 0
                        // onwards.
                        for (int k = 0; k < kReelCount; ++k) read[k] = c[fromRight ? kReelCount - 1 - k : k];
                        const LineRead r = readLine(pays, read);
                        if (!r.pays) continue;
                        // Symbol 2 with amount 5 gives code 17. Sequences with the same code share
                        // one value slot, so a multiplier must depend on nothing but symbol and
                        // amount.
                        const int code = r.symbol * 6 + r.amount;
                        t.run[index] = static_cast<int16_t>(code);
                        // The float steps of the evaluation, for a line bet of 1.
                        float v = r.multiplier;
                        if (settings.doubleWinPayout) v *= 2;
                        if (settings.tripleWinPayout) v *= 3;
                        t.value[static_cast<size_t>(code)] = v;
                    }
    // Folds the verdicts back one reel at a time, from depth 4 to depth 1; depth 0 stays empty as
    // the walk never asks for it. Dividing an index by S drops its last symbol: with 10 symbols,
    // sequence 12345 marks prefix 1234.
    t.anyBehind.resize(kReelCount);
    size_t below = total;
    std::vector<uint8_t> level(total);
    for (size_t i = 0; i < total; ++i) level[i] = t.run[i] >= 0;
    for (int depth = kReelCount - 1; depth >= 1; --depth) {
        below /= static_cast<size_t>(s);
        std::vector<uint8_t> up(below, 0);
        for (size_t i = 0; i < level.size(); ++i) up[i / static_cast<size_t>(s)] |= level[i];
        t.anyBehind[depth] = up;
        level = std::move(up);
    }
    return t;
}

// One line's chance of every sequence, walked reel by reel. Cells drawn in
// the same build share one chain (one vector of state chances); cells of
// different builds are independent, so the sequence's chance is the product
// over builds. Vectors live in one buffer per reel: the walk allocates
// nothing per sequence.
class LineWalk {
public:
    // Keeps references to its arguments, so they must outlive the walk. Results are added to
    // `chance` and never cleared here, which lets the caller sum several lines in one array.
    LineWalk(const PayTable& table, const std::vector<const std::vector<ChainMatrix>*>& showing,
             const std::vector<ChainMatrix>& whole, const int (&build)[kReelCount], int builds, int states,
             std::vector<double>& chance)
        : table_(table),
          showing_(showing),
          whole_(whole),
          build_(build),
          builds_(builds),
          states_(states),
          chance_(chance),
          level_(kReelCount + 1, Vector(static_cast<size_t>(builds * states), 0.0)) {
        // The last reel only needs each matrix's row sums.
        const auto& last = *showing_[kReelCount - 1];
        // The state left after the last reel is of no interest, so summing over it beforehand
        // turns a matrix product per sequence into one dot product.
        for (const ChainMatrix& m : last) {
            Vector r(static_cast<size_t>(states), 0.0);
            for (int i = 0; i < states; ++i)
                for (int j = 0; j < states; ++j) r[i] += m.at(i, j);
            lastRows_.push_back(std::move(r));
        }
    }

    void run() {
        Vector& start = level_[0];
        std::fill(start.begin(), start.end(), 0.0);
        for (int k = 0; k < builds_; ++k) start[static_cast<size_t>(k * states_)] = 1;  // no stack being placed
        walk(0, 0);
    }

private:
    // Level `reel` holds each build's state chances just before that reel is drawn, one block of
    // `states_` numbers per build.
    double* chain(int reel, int build) { return level_[reel].data() + static_cast<size_t>(build * states_); }

    void multiply(const double* v, const ChainMatrix& m, double* out) const {
        // The buffers are reused for each symbol tried, so old sums must be cleared first. `out`
        // must not overlap `v`; callers read one level and write the next.
        for (int j = 0; j < states_; ++j) out[j] = 0;
        for (int i = 0; i < states_; ++i) {
            if (v[i] == 0) continue;
            for (int j = 0; j < states_; ++j) out[j] += v[i] * m.at(i, j);
        }
    }

    double total(const double* v) const {
        double t = 0;
        for (int i = 0; i < states_; ++i) t += v[i];
        return t;
    }

    // Goes depth first through the symbols of this reel. `prefix` is the base-S index of the
    // symbols chosen so far, and the chains at this level already carry the chance of having drawn
    // them.
    void walk(int reel, size_t prefix) {
        const int s = table_.symbols;
        const int b = build_[reel];
        if (reel == kReelCount - 1) {
            // The other builds have no cell on the last reel, and an unconstrained pass does not
            // change their total chance, so their totals are multiplied in as they stand.
            double others = 1;
            for (int k = 0; k < builds_; ++k)
                if (k != b) others *= total(chain(reel, k));
            const double* v = chain(reel, b);
            const size_t base = prefix * static_cast<size_t>(s);
            for (int c = 0; c < s; ++c) {
                const int code = table_.run[base + static_cast<size_t>(c)];
                if (code < 0) continue;
                const Vector& rows = lastRows_[static_cast<size_t>(c)];
                double p = 0;
                for (int i = 0; i < states_; ++i) p += v[i] * rows[i];
                chance_[static_cast<size_t>(code)] += others * p;
            }
            return;
        }
        // Builds with no cell on this reel only pass through it.
        for (int k = 0; k < builds_; ++k)
            if (k != b) multiply(chain(reel, k), whole_[reel], chain(reel + 1, k));
        // The other builds' chains written above serve every symbol in this loop, because deeper
        // calls write only to later levels. Only build b's block is rewritten for each symbol.
        const auto& show = *showing_[reel];
        for (int c = 0; c < s; ++c) {
            const size_t p = prefix * static_cast<size_t>(s) + static_cast<size_t>(c);
            // Cuts off prefixes that no paying sequence continues, before any matrix work is spent
            // on them.
            if (!table_.anyBehind[reel + 1][p]) continue;
            multiply(chain(reel, b), show[static_cast<size_t>(c)], chain(reel + 1, b));
            if (total(chain(reel + 1, b)) == 0) continue;
            walk(reel + 1, p);
        }
    }

    const PayTable& table_;
    const std::vector<const std::vector<ChainMatrix>*>& showing_;  // [reel] -> [symbol], this line's cell
    const std::vector<ChainMatrix>& whole_;                        // [reel]
    const int (&build_)[kReelCount];
    int builds_, states_;
    std::vector<double>& chance_;
    std::vector<Vector> level_;
    std::vector<Vector> lastRows_;
};

// P(n scatters on the face). Each build's chain is followed through every
// cell of every strip, counting the face cells it supplies.
std::vector<double> scatterCounts(const CellOdds& odds, const StripRules& strips, const StripShape& shape,
                                  const PayoutRules& pays) {
    // State k means that k cells of a stacked wild are still to be placed; state 0 means that the
    // next cell is a fresh draw.
    const int states = odds.states();
    std::map<int, std::vector<std::vector<bool>>> counted;  // build -> [reel][cell]
    for (int reel = 0; reel < kReelCount; ++reel)
        for (int row = 0; row < kRowCount; ++row) {
            const CellSource src = cellSource(shape, reel, row);
            auto& cells = counted[src.lag];
            // A build gets a mask for all reels, even those where it supplies no face cell,
            // because its chain has to run through those strips as well.
            if (cells.empty()) {
                cells.resize(kReelCount);
                for (int r = 0; r < kReelCount; ++r) cells[r].assign(static_cast<size_t>(shape.cells(r)), false);
            }
            cells[reel][static_cast<size_t>(src.cell)] = true;
        }
    auto isScatter = [&](int32_t id) {
        return id >= 0 && static_cast<size_t>(id) < pays.symbolCount() && pays.type[id] == IconType::Scatter;
    };
    const int most = kFaceSize;
    std::vector<double> total(most + 1, 0.0);
    total[0] = 1;
    for (const auto& [lag, cells] : counted) {
        // dist[state][count]
        std::vector<Vector> dist(static_cast<size_t>(states), Vector(most + 1, 0.0));
        // The distribution is set up once per build and not per reel, so a wild stack unfinished
        // at the end of one strip carries on into the next.
        dist[0][0] = 1;
        for (int reel = 0; reel < kReelCount; ++reel)
            for (int cell = 0; cell < shape.cells(reel); ++cell) {
                const bool count = cells[reel][static_cast<size_t>(cell)];
                std::vector<Vector> next(static_cast<size_t>(states), Vector(most + 1, 0.0));
                for (int k = 0; k < states; ++k)
                    for (int n = 0; n <= most; ++n) {
                        const double p = dist[k][n];
                        if (p == 0) continue;
                        if (k > 0) {
                            // With 3 states and wild id w, drawing w leads to state 2; the next
                            // cells are then w + 1 in state 2 and w + 2 in state 1, with no fresh
                            // draw until state 0.
                            const int32_t piece = strips.wildIconID + states - k;
                            next[k - 1][std::min(most, n + (count && isScatter(piece)))] += p;
                            continue;
                        }
                        for (size_t id = 0; id < odds.fresh.size(); ++id) {
                            const double q = odds.fresh[id];
                            if (q == 0) continue;
                            const int to = static_cast<int32_t>(id) == strips.wildIconID && states > 1 ? states - 1 : 0;
                            next[to][std::min(most, n + (count && isScatter(static_cast<int32_t>(id))))] += p * q;
                        }
                    }
                dist = std::move(next);
            }
        Vector here(most + 1, 0.0);
        for (const Vector& d : dist)
            for (int n = 0; n <= most; ++n) here[n] += d[n];
        // Builds are independent, so their counts combine by convolution: 3 scatters in all can be
        // 1 from the earlier builds and 2 from this one.
        Vector merged(most + 1, 0.0);
        for (int a = 0; a <= most; ++a)
            for (int b = 0; a + b <= most; ++b) merged[a + b] += total[a] * here[b];
        total = std::move(merged);
    }
    return total;
}

}  // namespace

// Writes to `error` only on failure, so it should be passed in empty; the odds returned with an
// error are all at their defaults.
LineOdds lineOdds(const StripRules& strips, const StripShape& shape, const PayoutRules& pays,
                  std::span<const LineInfo> lines, const PayoutSettings& settings, std::string& error) {
    LineOdds out;
    const int s = static_cast<int>(pays.symbolCount());
    if (s == 0 || static_cast<size_t>(s) != strips.symbolCount()) {
        error = "the machine has no symbols to draw";
        return out;
    }
    if (s > kMostSymbols) {
        error = "exact odds are worked out for machines of up to " + std::to_string(kMostSymbols) +
                " symbols; this one has " + std::to_string(s) + " (use run instead)";
        return out;
    }
    const CellOdds odds = CellOdds::from(strips);
    const int states = odds.states();
    const ChainMatrix step = cellStep(odds);
    const PayTable table = payTable(pays, settings);

    std::vector<ChainMatrix> whole;
    for (int reel = 0; reel < kReelCount; ++reel) whole.push_back(power(step, shape.cells(reel)));
    std::vector<ChainMatrix> showOne;
    for (int c = 0; c < s; ++c) showOne.push_back(cellShowing(odds, strips.wildIconID, c));
    // [reel][cell][symbol]: the reel's pass when that cell shows the symbol.
    std::map<std::pair<int, int>, std::vector<ChainMatrix>> passes;
    auto passShowing = [&](int reel, int cell) -> const std::vector<ChainMatrix>& {
        auto [it, fresh] = passes.try_emplace({reel, cell});
        if (fresh) {
            // The three factors together cover the strip exactly once: for cell 4 of a 30-cell
            // strip, 4 steps before, the shown cell, and 25 steps after.
            const ChainMatrix before = power(step, cell), after = power(step, shape.cells(reel) - 1 - cell);
            for (int c = 0; c < s; ++c) it->second.push_back(before * showOne[static_cast<size_t>(c)] * after);
        }
        return it->second;
    };

    const int active = std::min<int>(settings.lineCount, static_cast<int>(lines.size()));
    std::vector<double> chance(table.value.size(), 0.0);
    for (int j = 0; j < active; ++j) {
        int build[kReelCount];
        // Numbers the builds this line touches from 0 in order of first appearance: lags 2, 0, 2,
        // 2, 0 become builds 0, 1, 0, 0, 1. The walk then carries only the chains it needs.
        std::vector<int> lags;
        std::vector<const std::vector<ChainMatrix>*> showing;
        for (int reel = 0; reel < kReelCount; ++reel) {
            const CellSource src = cellSource(shape, reel, lines[j].LineNumbers.row(reel));
            auto at = std::find(lags.begin(), lags.end(), src.lag);
            // The insertion may move the vector's storage, so `at` has to be taken again from its
            // result.
            if (at == lags.end()) at = lags.insert(lags.end(), src.lag);
            build[reel] = static_cast<int>(at - lags.begin());
            // Keeping this pointer is valid because std::map does not move its entries when later
            // cells are added, and a filled entry is not changed again.
            showing.push_back(&passShowing(reel, src.cell));
        }
        LineWalk(table, showing, whole, build, static_cast<int>(lags.size()), states, chance).run();
    }

    if (active > 0)
        for (size_t code = 0; code < chance.size(); ++code) {
            // Codes rise by symbol and then by amount, which gives `runs` its order. Codes that no
            // active line can show are left out.
            if (chance[code] == 0) continue;
            RunOdds r;
            r.symbol = static_cast<int32_t>(code / 6);
            r.amount = static_cast<int>(code % 6);
            r.multiplier = table.value[code];
            r.chance = chance[code] / active;
            // With one line bet on each active line, the average pay per line is also the share of
            // the total bet: chance 0.01 at 5 line bets gives 0.05.
            r.rtp = r.chance * r.multiplier;
            out.rtpLine += r.rtp;
            // A run may be listed with a multiplier of 0; it does not count as a win. Each
            // sequence has a single code, so the chances add without overlap.
            if (r.multiplier > 0) out.lineWinChance += r.chance;
            out.runs.push_back(r);
        }

    out.scatterCount = scatterCounts(odds, strips, shape, pays);
    for (int n = 0; n <= kFaceSize; ++n) {
        if (freeSpinsFor(n) > 0) out.freeSpinChance += out.scatterCount[n];
        // Counts the award of one face only; spins won again during those free spins are not
        // included.
        out.freeSpinsPerSpin += out.scatterCount[n] * freeSpinsFor(n);
    }
    return out;
}

}  // namespace velmor
