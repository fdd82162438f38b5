#include "slot/machine/strip_builder.h"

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

namespace {

// A build's draws taken ahead in batches. Each try of drawCell takes two
// draws: a candidate (Lemire's method over the candidates) and its
// acceptance test. A batch makes 64 tries at once and notes which pass, so
// the build walks from one accepted try to the next without a hard-to-guess
// branch per try; it then hands the stream back just past the last try it
// used. The rare try whose candidate draw could need a redraw under Lemire's
// method (its low word below the span, odds of span in 2^64) ends the batched
// walk: the stream is set back before that try and drawCell goes on.
class TryBatch {
public:
    static constexpr int kTries = 64;

    TryBatch(const StripRules& rules, Random& random) : random_(random) {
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
        fill();
    }

    bool usable() const { return usable_; }

    // The candidate of the next accepted try; false when drawCell must take
    // over (the stream is then just past the last try used).
    bool next(int32_t& id) {
        for (;;) {
            const uint64_t ahead = used_ < kTries ? ~uint64_t{0} << used_ : 0;
            const uint64_t passed = accepted_ & ahead, risky = irregular_ & ahead;
            if (passed) {
                const int k = std::countr_zero(passed);
                if (risky && std::countr_zero(risky) <= k) break;
                id = id_[k];
                used_ = k + 1;
                return true;
            }
            if (risky) break;
            fill();  // every try of this batch failed: the stream is past them all
        }
        handBack();
        usable_ = false;
        return false;
    }

    // Leaves the stream just past the last try used.
    void handBack() {
        if (!usable_) return;
        random_ = start_;
        for (int i = 0; i < 2 * used_; ++i) random_.next();
    }

private:
    void fill() {
        __extension__ typedef unsigned __int128 u128;  // __extension__ keeps -Wpedantic quiet
        start_ = random_;
        accepted_ = irregular_ = 0;
        used_ = 0;
        for (int k = 0; k < kTries; ++k) {
            const u128 m = static_cast<u128>(random_.next()) * span_;
            const int32_t id = static_cast<int32_t>(m >> 64);
            id_[k] = id;
            irregular_ |= static_cast<uint64_t>(static_cast<uint64_t>(m) < span_) << k;
            accepted_ |= static_cast<uint64_t>((random_.next() >> 40) < limit_[id]) << k;
        }
    }

    Random& random_;
    Random start_;
    bool usable_ = false;
    uint64_t span_ = 0;
    std::vector<uint32_t> limit_;  // per candidate: the acceptance count of its class
    uint64_t accepted_ = 0, irregular_ = 0;
    int32_t id_[kTries];
    int used_ = 0;
};

}  // namespace

int32_t buildStrips(const StripRules& rules, const StripShape& shape, Random& source, std::span<const int32_t> prevFace,
                    bool iconsSet, Strips& out) {
    // Drawn from a local copy, handed back at the end: the generator's state
    // then stays in registers through the hundred-odd draws of a build.
    Random random = source;
    TryBatch batch(rules, random);
    int32_t nextIconWild = 0;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape.cells(reel);
        std::vector<int32_t>& strip = out[reel];
        strip.assign(static_cast<size_t>(n), 0);
        if (rules.symbolCount() == 0) continue;
        for (int i = 0; i < n; ++i) {
            // drawCell's draw, its tries taken from the batch while it can.
            int32_t drawn;
            if (nextIconWild > 0 || !batch.usable() || !batch.next(drawn)) {
                drawn = drawCell(rules, random, nextIconWild);
            } else if (rules.inWildRange(drawn)) {
                drawn = rules.wildIconID;
                nextIconWild = rules.numOfWilds - 1;
            }
            if (iconsSet && i < kRowCount)
                strip[i] = prevFace[reel * kRowCount + (kRowCount - 1 - i)];
            else
                strip[i] = drawn;
        }
    }
    batch.handBack();
    source = random;
    return nextIconWild;
}

void faceOf(const Strips& strips, std::span<int32_t> face) {
    for (int reel = 0; reel < kReelCount; ++reel) {
        const auto& s = strips[reel];
        const int n = static_cast<int>(s.size());
        for (int k = 0; k < kRowCount; ++k) face[reel * kRowCount + k] = s[n - 1 - k];
    }
}

}  // namespace velmor
