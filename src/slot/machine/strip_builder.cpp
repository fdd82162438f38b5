#include "slot/machine/strip_builder.h"

#include <algorithm>
#include <bit>

namespace velmor {

StripRules StripRules::from(const std::vector<IconInfo>& icons, int32_t wildIconID) {
    StripRules r;
    r.frequency.reserve(icons.size());
    for (const IconInfo& i : icons) r.frequency.push_back(static_cast<int32_t>(i.frequency));
    r.wildIconID = wildIconID;
    r.numOfWilds = wildIconID >= 0 && static_cast<size_t>(wildIconID) < icons.size() ? icons[wildIconID].numOfWilds : 1;
    r.countAcceptance();
    return r;
}

namespace {

// The acceptance test of drawCell, on the uniform value k / (2^24 - 1).
bool accepts(uint32_t k, float d) {
    return static_cast<float>(k) / 16777215.0f < 1.0f / d;
}

}  // namespace

void StripRules::countAcceptance() {
    for (int wild = 0; wild < 2; ++wild)
        for (int f = 0; f < 4; ++f) {
            float d = static_cast<float>(f + 1);
            if (wild) d *= static_cast<float>(numOfWilds);
            // The passing values form a prefix: find its length.
            uint32_t lo = 0, hi = 1u << 24;
            while (lo < hi) {
                const uint32_t mid = lo + (hi - lo) / 2;
                if (accepts(mid, d))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            acceptBelow[wild][f] = lo;
        }
    acceptPieces = numOfWilds;
}

int32_t drawCell(const StripRules& rules, Random& random, int32_t& nextIconWild) {
    if (nextIconWild > 0) {
        int32_t id = rules.wildIconID + rules.numOfWilds - nextIconWild;
        --nextIconWild;
        return id;
    }
    const int candidates = static_cast<int>(rules.symbolCount()) - 1;
    const bool counted = rules.acceptPieces == rules.numOfWilds;
    int32_t id;
    for (;;) {
        id = random.range(0, candidates);
        const int32_t f = rules.frequency[id];
        const bool piece = rules.inWildRange(id);
        if (counted && f >= 0 && f < 4) {
            // value() is the top 24 bits over 2^24 - 1: the same verdict as below.
            if ((random.next() >> 40) < rules.acceptBelow[piece][f]) break;
            continue;
        }
        float d = static_cast<float>(f + 1);
        // All pieces together weigh what one symbol of the wild's class weighs.
        if (piece) d *= static_cast<float>(rules.numOfWilds);
        if (random.value() < 1.0f / d) break;
    }
    if (rules.inWildRange(id)) {
        id = rules.wildIconID;
        nextIconWild = rules.numOfWilds - 1;
    }
    return id;
}

// The batch of tries. Each try of drawCell takes two draws: a candidate
// (Lemire's method over the candidates) and its acceptance test. A batch
// makes up to 64 tries at once and lists the candidates that pass, so the
// builds walk from one accepted try to the next without a hard-to-guess
// branch per try. The rare try whose candidate draw could need a redraw under
// Lemire's method (its low word below the span, odds of span in 2^64) ends
// the batch before it: drawCell takes it.
StripStream::StripStream(const StripRules& rules, Random& source, uint64_t handOffBelow)
    : rules_(rules), random_(source) {
    const int candidates = static_cast<int>(rules.symbolCount()) - 1;
    usable_ = candidates >= 1 && rules.acceptPieces == rules.numOfWilds;
    if (!usable_) return;
    span_ = static_cast<uint64_t>(candidates);
    handOff_ = std::max(span_, handOffBelow);
    limit_.resize(span_);
    for (int id = 0; id < candidates; ++id) {
        const int32_t f = rules.frequency[id];
        if (f < 0 || f > 3) {
            usable_ = false;  // drawCell takes the float test for it
            return;
        }
        limit_[id] = rules.acceptBelow[rules.inWildRange(id)][f];
    }
}

StripStream::~StripStream() {
    sync();
}

void StripStream::fill() {
    __extension__ typedef unsigned __int128 u128;  // __extension__ keeps -Wpedantic quiet
    // Drawn from a local copy: the generator's state stays in registers.
    Random r = random_;
    start_ = r;
    const uint32_t* limit = limit_.data();
    const uint64_t span = span_, handOff = handOff_;
    int passed = 0, k = 0;
    stopped_ = false;
    // One try; false when the batch must end before it.
    auto attempt = [&]() {
        const u128 m = static_cast<u128>(r.next()) * span;
        if (static_cast<uint64_t>(m) < handOff) [[unlikely]]
            return false;
        const auto id = static_cast<int32_t>(m >> 64);
        id_[passed] = id;
        passed += (r.next() >> 40) < limit[id];
        return true;
    };
    // Two a turn: the generator's four words then stay in the same registers.
    for (; k < kTries; k += 2) {
        if (!attempt()) break;
        if (!attempt()) {
            ++k;
            break;
        }
    }
    if (k < kTries) {
        // The batch ends before try k: the stream goes back to it.
        r = start_;
        for (int i = 0; i < 2 * k; ++i) r.next();
        stopped_ = true;
    }
    random_ = r;
    passed_ = passed;
    taken_ = 0;
    open_ = true;
}

void StripStream::sync() {
    if (!open_) return;
    // Just past the last try used: the accepted one last taken, or none.
    // The batch's tries are made again to find it; syncs are rare.
    __extension__ typedef unsigned __int128 u128;  // __extension__ keeps -Wpedantic quiet
    random_ = start_;
    for (int accepted = 0; accepted < taken_;) {
        const auto id = static_cast<size_t>((static_cast<u128>(random_.next()) * span_) >> 64);
        accepted += (random_.next() >> 40) < limit_[id];
    }
    open_ = false;
    passed_ = taken_ = 0;
}

int32_t StripStream::slowCell() {
    if (usable_) {
        // The batch is used up: a new one, unless it ended at a try drawCell must take.
        const bool stopped = open_ && stopped_;
        open_ = false;
        if (!stopped) {
            fill();
            if (taken_ < passed_) return takeTry();
            open_ = false;  // no try passed before the batch stopped: the stream is at its end
            if (!stopped_) return slowCell();
        }
    }
    return drawCell(rules_, random_, nextIconWild_);
}

// Every cell of a build in order, handed to `put(reel, cell, cells, symbol)`;
// with `SkipHidden`, only the four visible cells of each strip are: the
// hidden ones below them only move the stream and the stack on, so they are
// passed over, one accepted try each, stopping only where a wild starts a
// stack. The walk keeps its counters in locals (the stores `put` makes could
// be the stream's own, as far as the compiler knows) and hands them back to
// the members around the slow path.
template <bool SkipHidden, class Put>
int32_t StripStream::walk(const StripShape& shape, Put put) {
    const int32_t wild = rules_.wildIconID, pieces = rules_.numOfWilds;
    int32_t stack = 0;
    int taken = taken_;
    const int32_t* ids = id_;
    auto isWild = [&](int32_t id) { return static_cast<uint32_t>(id - wild) < static_cast<uint32_t>(pieces); };
    auto slow = [&]() {
        taken_ = taken;
        nextIconWild_ = 0;
        const int32_t id = slowCell();
        taken = taken_;
        stack = nextIconWild_;
        return id;
    };
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape.cells(reel);
        int i = 0;
        if constexpr (SkipHidden) {
            for (const int hidden = std::max(0, n - kRowCount); i < hidden;) {
                if (stack > 0) {
                    const int k = std::min(hidden - i, stack);
                    stack -= k;
                    i += k;
                } else if (taken < passed_) {
                    const int end = taken + std::min(hidden - i, passed_ - taken);
                    const int from = taken;
                    while (taken < end && !isWild(ids[taken])) ++taken;
                    i += taken - from;
                    if (taken < end) {
                        ++taken;
                        ++i;
                        stack = pieces - 1;
                    }
                } else {
                    slow();
                    ++i;
                }
            }
        }
        for (; i < n; ++i) {
            int32_t id;
            if (stack > 0) {
                id = wild + pieces - stack;
                --stack;
            } else if (taken < passed_) [[likely]] {
                id = ids[taken++];
                if (isWild(id)) {
                    id = wild;
                    stack = pieces - 1;
                }
            } else {
                id = slow();
            }
            put(reel, i, n, id);
        }
    }
    taken_ = taken;
    nextIconWild_ = stack;
    return stack;
}

int32_t StripStream::build(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet, Strips& out) {
    for (int reel = 0; reel < kReelCount; ++reel) out[reel].assign(static_cast<size_t>(shape.cells(reel)), 0);
    if (rules_.symbolCount() == 0) return 0;
    return walk<false>(shape, [&](int reel, int i, int, int32_t id) {
        out[reel][static_cast<size_t>(i)] =
            iconsSet && i < kRowCount ? prevFace[reel * kRowCount + (kRowCount - 1 - i)] : id;
    });
}

int32_t StripStream::buildFace(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet,
                               std::span<int32_t> face) {
    int32_t* rows = face.data();
    if (rules_.symbolCount() == 0) {
        std::fill(rows, rows + kFaceSize, 0);
        return 0;
    }
    return walk<true>(shape, [&](int reel, int i, int n, int32_t id) {
        rows[reel * kRowCount + n - 1 - i] =
            iconsSet && i < kRowCount ? prevFace[reel * kRowCount + (kRowCount - 1 - i)] : id;
    });
}

int32_t buildStrips(const StripRules& rules, const StripShape& shape, Random& source, std::span<const int32_t> prevFace,
                    bool iconsSet, Strips& out) {
    StripStream stream(rules, source);
    return stream.build(shape, prevFace, iconsSet, out);
}

void faceOf(const Strips& strips, std::span<int32_t> face) {
    for (int reel = 0; reel < kReelCount; ++reel) {
        const auto& s = strips[reel];
        const int n = static_cast<int>(s.size());
        for (int k = 0; k < kRowCount; ++k) face[reel * kRowCount + k] = s[n - 1 - k];
    }
}

}  // namespace velmor
