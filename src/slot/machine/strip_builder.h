// Strip building: every spin draws five new reel strips cell by cell, each
// cell a weighted random symbol, a stacked wild placed piece by piece
// upwards. Pure over the random source, so the simulator reproduces the
// game's strips draw for draw from the same seed.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/random.h"
#include "slot/machine/slot_records.h"

namespace velmor {

struct StripRules {
    std::vector<int32_t> frequency;  // per symbol id: the Frequency value, weight 1 / (value + 1)
    int32_t wildIconID = 0;
    int32_t numOfWilds = 1;  // pieces of the stacked wild, from the entry at wildIconID

    // The acceptance test of a draw, `value() < 1 / d`, as the count of the
    // random source's 2^24 uniform values that pass it, per frequency class
    // ([0]) and for stacked-wild pieces ([1]). Comparing the raw draw with
    // the count gives the same verdict on every draw without the float
    // divisions. Worked out by `from` for `acceptPieces` pieces; drawCell
    // falls back to the float test when the rules have changed since.
    std::array<std::array<uint32_t, 4>, 2> acceptBelow{};
    int32_t acceptPieces = 0;

    static StripRules from(const std::vector<IconInfo>& icons, int32_t wildIconID);
    void countAcceptance();
    size_t symbolCount() const { return frequency.size(); }
    bool inWildRange(int32_t id) const { return id >= wildIconID && id <= wildIconID + numOfWilds - 1; }
};

struct StripShape {
    int32_t iconsPerReel = 8;
    int32_t iconsPerReelDifference = 0;
    int cells(int reel) const { return iconsPerReel + reel * iconsPerReelDifference; }
};

// ids[reel][cell]; cell 0 is the bottom of the strip.
using Strips = std::array<std::vector<int32_t>, kReelCount>;

// One cell's symbol. `nextIconWild` counts stacked-wild pieces still to
// place; it carries over from cell to cell and reel to reel. The last
// symbol id is never drawn: it only appears as a stacked-wild piece.
int32_t drawCell(const StripRules& rules, Random& random, int32_t& nextIconWild);

// Builds all five strips. Once `iconsSet`, cells 0 to 3 of reel r repeat the
// previous face (cell i = prevFace[r * 4 + 3 - i], so the spin starts from
// the picture last seen); their draws are still made and discarded.
// Returns the stacked-wild pieces still unplaced when the last reel ended.
int32_t buildStrips(const StripRules& rules, const StripShape& shape, Random& random, std::span<const int32_t> prevFace,
                    bool iconsSet, Strips& out);

// The face of a set of strips at rest: row k of reel r is cell N - 1 - k.
void faceOf(const Strips& strips, std::span<int32_t> face);

}  // namespace velmor
