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

// Builds one after another from one random stream, draw for draw as
// buildStrips makes them (buildStrips is one build of a stream of its own).
// Tries of drawCell are taken ahead in batches that carry over from build to
// build, so while a batch is open `source` is ahead of the builds by the
// tries taken but not yet used: sync() sets it back just past the last one
// used, and must come before anything else draws from it. The destructor
// syncs too. `rules` must outlive the stream.
class StripStream {
public:
    // Tries whose candidate draw's low word lies below `handOffBelow` are
    // left to drawCell, as must be those below the span (0: just those); a
    // larger value exercises the hand-off.
    StripStream(const StripRules& rules, Random& source, uint64_t handOffBelow = 0);
    ~StripStream();
    StripStream(const StripStream&) = delete;
    StripStream& operator=(const StripStream&) = delete;

    // A build as buildStrips makes it; returns the stacked-wild pieces still unplaced.
    int32_t build(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet, Strips& out);
    // The same build, keeping only its face (faceOf of the strips).
    int32_t buildFace(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet,
                      std::span<int32_t> face);
    void sync();

private:
    static constexpr int kTries = 64;

    int32_t takeTry() {
        int32_t id = id_[taken_++];
        if (rules_.inWildRange(id)) {
            id = rules_.wildIconID;
            nextIconWild_ = rules_.numOfWilds - 1;
        }
        return id;
    }
    int32_t slowCell();
    void fill();
    template <bool SkipHidden, class Put>
    int32_t walk(const StripShape& shape, Put put);

    const StripRules& rules_;
    Random& random_;
    int32_t nextIconWild_ = 0;
    bool usable_ = false;  // the rules allow batched tries
    uint64_t span_ = 0, handOff_ = 0;
    std::vector<uint32_t> limit_;  // per candidate: the acceptance count of its class
    // The open batch: the stream before it, the candidates that passed, how
    // many there are and how many are taken, and whether it stopped before a
    // try that drawCell must take.
    bool open_ = false, stopped_ = false;
    Random start_;
    int32_t id_[kTries] = {};
    int passed_ = 0, taken_ = 0;
};

// The face of a set of strips at rest: row k of reel r is cell N - 1 - k.
void faceOf(const Strips& strips, std::span<int32_t> face);

}  // namespace velmor
