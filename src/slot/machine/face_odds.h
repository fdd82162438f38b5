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
// that decide them: one chain jump per reel and one draw per visible cell.
// Not the builder's stream: use buildStrips for the game's very faces.
class FaceSampler {
public:
    FaceSampler(const StripRules& rules, const StripShape& shape);

    // `previous` is the face before (cells 0 to 3 of each strip repeat it);
    // `firstBuild` draws every cell, as the slot's first build does.
    void draw(Random& random, std::span<const int32_t> previous, bool firstBuild, std::span<int32_t> face) const;

private:
    // A fresh draw: the top bits of one 64-bit draw pick a bucket, and
    // almost every bucket lies wholly inside one symbol's share (the rest
    // are settled against the cumulative shares), so a draw is one lookup.
    static constexpr int kBucketBits = 12;
    static constexpr uint16_t kStraddles = 0x8000;
    std::vector<uint16_t> bucket_;  // first symbol of the bucket, kStraddles if it is not the only one
    std::vector<uint64_t> below_;   // below_[id]: draws under it show ids up to id (x 2^-64)
    int32_t wildIconID_ = 0;
    int pieces_ = 1;
    bool empty_ = true;
    StripShape shape_;
    // jump_[reel][state * pieces + k]: cumulative chance, from `state` at the
    // reel's first cell, of being in state <= k at its first visible cell.
    std::vector<std::vector<double>> jump_;

    int32_t freshDraw(Random& random, int& state) const;
};

}  // namespace velmor
