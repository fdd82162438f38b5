// What the pointer touches as the wheel turns, worked out from the wheel's
// angle alone (the engine has no physics): the slice it is over, and the
// pegs that meet it. Each move reports what began and ended since the last.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace velmor::Quillon {

struct PegRef {
    int32_t slice = 0;
    int32_t peg = 0;
    bool operator==(const PegRef&) const = default;
};

struct PointerEvents {
    std::optional<int32_t> sliceLeft;     // the pointer left this slice
    std::optional<int32_t> sliceEntered;  // and is over this one now
    std::vector<PegRef> pegsMet;          // a peg began to touch the pointer
    std::vector<PegRef> pegsLeft;         // a peg stopped touching it
};

class PointerTrack {
public:
    PointerTrack(int32_t slices, float anglePerItem);

    // Starts at this angle with no events: what lies under the pointer then
    // is taken as already there.
    void reset(float wheelAngle);
    // The wheel turned (either way) to `wheelAngle`.
    PointerEvents move(float wheelAngle);

    int32_t slice() const { return slice_; }
    bool touching(PegRef p) const { return touching_[index(p)]; }

private:
    size_t index(PegRef p) const;

    int32_t slices_;
    float anglePerItem_;
    float angle_ = 0;
    int32_t slice_ = 0;
    std::vector<bool> touching_;
};

}  // namespace velmor::Quillon
