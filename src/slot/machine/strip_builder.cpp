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
// makes 64 tries at once and notes which pass, so the builds walk from one
// accepted try to the next without a hard-to-guess branch per try. The rare
// try whose candidate draw could need a redraw under Lemire's method (its low
// word below the span, odds of span in 2^64) is left to drawCell: the stream
// is set back before it.
StripStream::StripStream(const StripRules& rules, Random& source) : rules_(rules), random_(source) {
    const int candidates = static_cast<int>(rules.symbolCount()) - 1;
    usable_ = candidates >= 1 && rules.acceptPieces == rules.numOfWilds;
    if (!usable_) return;
    span_ = static_cast<uint64_t>(candidates);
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
    uint64_t accepted = 0, risky = 0;
    const uint32_t* limit = limit_.data();
    for (int k = 0; k < kTries; ++k) {
        const u128 m = static_cast<u128>(r.next()) * span_;
        const auto id = static_cast<int32_t>(m >> 64);
        id_[k] = id;
        if (static_cast<uint64_t>(m) < span_) [[unlikely]]
            risky |= uint64_t{1} << k;
        accepted |= static_cast<uint64_t>((r.next() >> 40) < limit[id]) << k;
    }
    random_ = r;
    pending_ = accepted;
    risky_ = risky;
    used_ = 0;
    open_ = true;
}

bool StripStream::nextTry(int32_t& id) {
    for (;;) {
        if (!open_) fill();
        if (pending_) {
            const int k = std::countr_zero(pending_);
            if (risky_ && std::countr_zero(risky_) <= k) break;
            id = id_[k];
            used_ = k + 1;
            pending_ &= pending_ - 1;
            return true;
        }
        if (risky_) break;
        open_ = false;  // every try of this batch failed: the stream is past them all
    }
    sync();
    return false;
}

void StripStream::sync() {
    if (!open_) return;
    random_ = start_;
    for (int i = 0; i < 2 * used_; ++i) random_.next();
    open_ = false;
}

int32_t StripStream::cell() {
    if (nextIconWild_ > 0) {
        const int32_t id = rules_.wildIconID + rules_.numOfWilds - nextIconWild_;
        --nextIconWild_;
        return id;
    }
    int32_t id;
    if (!usable_ || !nextTry(id)) return drawCell(rules_, random_, nextIconWild_);
    if (rules_.inWildRange(id)) {
        id = rules_.wildIconID;
        nextIconWild_ = rules_.numOfWilds - 1;
    }
    return id;
}

int32_t StripStream::build(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet, Strips& out) {
    nextIconWild_ = 0;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape.cells(reel);
        std::vector<int32_t>& strip = out[reel];
        strip.assign(static_cast<size_t>(n), 0);
        if (rules_.symbolCount() == 0) continue;
        for (int i = 0; i < n; ++i) {
            const int32_t drawn = cell();
            strip[i] = iconsSet && i < kRowCount ? prevFace[reel * kRowCount + (kRowCount - 1 - i)] : drawn;
        }
    }
    return nextIconWild_;
}

int32_t StripStream::buildFace(const StripShape& shape, std::span<const int32_t> prevFace, bool iconsSet,
                               std::span<int32_t> face) {
    nextIconWild_ = 0;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape.cells(reel);
        int32_t* rows = face.data() + reel * kRowCount;
        if (rules_.symbolCount() == 0) {
            std::fill(rows, rows + kRowCount, 0);
            continue;
        }
        // The hidden cells only move the stream and the stack on.
        const int visible = std::max(0, n - kRowCount);
        for (int i = 0; i < visible; ++i) cell();
        for (int i = visible; i < n; ++i) {
            const int32_t drawn = cell();
            rows[n - 1 - i] = iconsSet && i < kRowCount ? prevFace[reel * kRowCount + (kRowCount - 1 - i)] : drawn;
        }
    }
    return nextIconWild_;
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
