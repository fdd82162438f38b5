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

    uint64_t next();
    int range(int minInclusive, int maxExclusive);
    float range(float minInclusive, float maxInclusive);
    float value() { return range(0.0f, 1.0f); }
    // Uniform integer in [0, bound), bound > 0.
    uint64_t below(uint64_t bound);

    void jump();

    bool operator==(const Random&) const = default;

private:
    uint64_t s_[4]{};
    uint64_t seed_ = 0;
};

}  // namespace velmor
