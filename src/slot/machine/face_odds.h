// The odds of a face: what the strip builder's draws add up to, cell by
// cell, and a sampler that draws only the cells a face shows.
//
// A fresh cell draw is a uniform candidate accepted with a chance that
// depends on its frequency class; folding the retries gives each symbol a
// fixed chance (`CellOdds`). A stacked wild makes the cells a chain: once a
// wild is drawn the next numOfWilds - 1 cells are its upper pieces, also
// across the end of a reel. The state of that chain (pieces still to place)
// is all that links one cell to the next, so a face can be drawn by jumping
// over the hidden cells of each strip in one step of the chain.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/random.h"
#include "slot/machine/strip_builder.h"

namespace velmor {

struct CellOdds {
    // Chance that a fresh draw (no stack being placed) shows each id; a
    // stacked-wild draw is counted on wildIconID, its bottom piece.
    std::vector<double> fresh;
    // Chance that a fresh draw starts a stack (fresh[wildIconID] when the
    // wild has more than one piece, else 0).
    double stack = 0;
    int pieces = 1;  // states of the chain: 0 = draw freely, k > 0 = k pieces still to place

    static CellOdds from(const StripRules& rules);
    int states() const { return pieces; }
};

// Square matrices over the chain's states, row = state before.
struct ChainMatrix {
    int n = 0;
    std::vector<double> m;  // n * n, row major

    static ChainMatrix identity(int n);
    double& at(int from, int to) { return m[static_cast<size_t>(from) * n + to]; }
    double at(int from, int to) const { return m[static_cast<size_t>(from) * n + to]; }
    ChainMatrix operator*(const ChainMatrix& o) const;
};

// One cell of the chain: the state after it, whatever it shows.
ChainMatrix cellStep(const CellOdds& odds);
// One cell that shows `id`: entry (k, k') = P(shows id and ends in k' | k).
ChainMatrix cellShowing(const CellOdds& odds, int32_t wildIconID, int32_t id);
ChainMatrix power(const ChainMatrix& step, int times);

// Where a face cell's symbol was drawn. Strips of fewer than eight cells
// show some of the previous face again (their cells 0 to 3 repeat it); in
// the long run every face row traces back to a drawn cell of some earlier
// build: `lag` builds ago (0 = this spin), at strip cell `cell`. A strip of
// exactly four cells never draws a visible cell after the first build: its
// rows keep the first build's cells (lag = kFirstBuild).
struct CellSource {
    static constexpr int kFirstBuild = 1 << 20;
    int lag = 0;
    int cell = 0;
};
CellSource cellSource(const StripShape& shape, int reel, int row);

// Draws faces with the strip builder's distribution using only the draws
// that decide them. Per reel: one draw jumps the chain over the hidden cells
// below the visible four, and the four are drawn two at a time, each draw
// picking a (first symbol, second symbol, state after them) among all such
// outcomes with their chances given the state before; a face takes fifteen
// draws. (Machines whose pair tables would be too big draw one cell at a
// time the same way.) A draw picks its outcome from an alias table: its
// high part chooses a column, its low part one of the column's two outcomes,
// with no search and no branch; the tables of the usual states fit the
// first-level cache. An outcome that is certain (a stack's pieces being
// placed) takes no draw, as the builder takes none for a placed piece. Not
// the builder's stream: use buildStrips for the game's very faces.
class FaceSampler {
public:
    // `cellsPerDraw` 1 or 2; 0 picks 2 unless the tables would be too big.
    FaceSampler(const StripRules& rules, const StripShape& shape, int cellsPerDraw = 0);

    // `previous` is the face before (cells 0 to 3 of each strip repeat it);
    // `firstBuild` draws every cell, as the slot's first build does.
    void draw(Random& random, std::span<const int32_t> previous, bool firstBuild, std::span<int32_t> face) const;

private:
    // An outcome packed in a word: first cell, second cell (24 bits each),
    // state after them (16 bits).
    struct Column {
        uint64_t threshold = 0;    // low parts below it give outcome[0], the rest outcome[1] (x 2^-64)
        uint64_t outcome[2] = {};  // the column's own and the one it lends the rest of it to
    };
    // 2^bits columns: a draw's top bits pick the column, the rest (shifted
    // up) are its low part. Spare columns lend all of themselves.
    struct Table {
        uint32_t columns = 0;  // its first in columns_
        int bits = 0;
        bool certain = true;  // one outcome: no draw
    };

    void addTable(const std::vector<std::pair<uint64_t, long double>>& outcomes);
    static uint64_t pick(const Column* columns, int bits, uint64_t x) {
        const Column& c = columns[x >> (64 - bits)];
        // An index, not a branch: which side of the threshold a draw falls is a coin toss.
        return c.outcome[(x << bits) >= c.threshold];
    }
    uint64_t take(int32_t from, Random& r) const {
        const Table& t = tables_[static_cast<size_t>(from)];
        return t.certain ? columns_[t.columns].outcome[0] : pick(&columns_[t.columns], t.bits, r.next());
    }
    int32_t jump(int reel, int32_t from, uint64_t x) const;
    void drawPairs(Random& r, int32_t* cells) const;

    bool empty_ = true;
    int pieces_ = 1;
    int span_ = 2;  // cells per draw
    StripShape shape_;
    bool carries_ = false;  // some strip is shorter than eight cells: its low cells repeat the face before
    bool jumps_ = false;    // a stack can be under way where a reel's visible cells begin
    // jump_[(reel * pieces + from) * pieces + to]: the chance, from `from` at
    // the reel's first cell, of state `to` or below at its first visible one
    // (x 2^64, the last one past every draw).
    std::vector<uint64_t> jump_;
    std::vector<Table> tables_;  // per state before the cells
    std::vector<Column> columns_;
};

}  // namespace velmor
