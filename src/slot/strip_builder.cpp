#include "slot/strip_builder.h"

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

int32_t buildStrips(const StripRules& rules, const StripShape& shape, Random& source, std::span<const int32_t> prevFace,
                    bool iconsSet, Strips& out) {
    // Drawn from a local copy, handed back at the end: the generator's state
    // then stays in registers through the hundred-odd draws of a build.
    Random random = source;
    int32_t nextIconWild = 0;
    for (int reel = 0; reel < kReelCount; ++reel) {
        const int n = shape.cells(reel);
        std::vector<int32_t>& strip = out[reel];
        strip.assign(static_cast<size_t>(n), 0);
        if (rules.symbolCount() == 0) continue;
        for (int i = 0; i < n; ++i) {
            int32_t drawn = drawCell(rules, random, nextIconWild);
            if (iconsSet && i < kRowCount)
                strip[i] = prevFace[reel * kRowCount + (kRowCount - 1 - i)];
            else
                strip[i] = drawn;
        }
    }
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
