// The game's one random source: xoshiro256** seeded through splitmix64.
//
// Stream: seed s -> state words w0..w3 = successive outputs of splitmix64
// started at s. Each draw consumes exactly one 64-bit output:
//   range(a, b)  integers in [a, b): Lemire's multiply-shift with rejection,
//                so every value is equally likely (a >= b returns a and still
//                consumes one output, keeping streams aligned);
//   range(a, b)  floats in [a, b]: a + (b - a) * u, u = top 24 bits / (2^24 - 1),
//                so both ends are reachable;
//   value()      float in [0, 1], same as range(0.0f, 1.0f).
// jump() advances by 2^128 outputs; used to split independent streams.
#pragma once

#include <cstdint>

namespace velmor {

class Random {
public:
    explicit Random(uint64_t seed = 0x5EEDu) { reseed(seed); }

    void reseed(uint64_t seed);
    uint64_t seed() const { return seed_; }

    // Defined below, in the header: the simulator draws hundreds of millions
    // of these a second and a call per draw would cost more than the draw.
    uint64_t next();
    int range(int minInclusive, int maxExclusive);
    float range(float minInclusive, float maxInclusive);
    float value() { return range(0.0f, 1.0f); }
    // Uniform integer in [0, bound), bound > 0.
    uint64_t below(uint64_t bound);

    void jump();

    bool operator==(const Random&) const = default;

private:
    static constexpr uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4]{};
    uint64_t seed_ = 0;
};

inline uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

inline uint64_t Random::below(uint64_t bound) {
    // Lemire: the high word of x * bound is uniform once the low word clears the threshold.
    __extension__ typedef unsigned __int128 u128;  // __extension__ keeps -Wpedantic quiet
    u128 m = static_cast<u128>(next()) * bound;
    uint64_t low = static_cast<uint64_t>(m);
    if (low < bound) {
        const uint64_t threshold = (0 - bound) % bound;
        while (low < threshold) {
            m = static_cast<u128>(next()) * bound;
            low = static_cast<uint64_t>(m);
        }
    }
    return static_cast<uint64_t>(m >> 64);
}

inline int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        next();
        return minInclusive;
    }
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    return static_cast<int>(minInclusive + static_cast<int64_t>(below(span)));
}

inline float Random::range(float minInclusive, float maxInclusive) {
    const float u = static_cast<float>(next() >> 40) / 16777215.0f;
    return minInclusive + (maxInclusive - minInclusive) * u;
}

}  // namespace velmor
