/*
 * Turns successive wheel angles into enter and leave events. reset records the slice and touching
 * pegs for a starting angle, and each move compares the new state with the stored one, reports the
 * differences and stores the new state.
 */
#include "bonus/wheel/pointer_track.h"

#include "bonus/wheel/wheel_rules.h"

namespace velmor::Quillon {

PointerTrack::PointerTrack(int32_t slices, float anglePerItem)
    : slices_(slices), anglePerItem_(anglePerItem), touching_(static_cast<size_t>(slices) * kPegsPerSlice, false) {}

size_t PointerTrack::index(PegRef p) const {
    return static_cast<size_t>(p.slice) * kPegsPerSlice + static_cast<size_t>(p.peg);
}

void PointerTrack::reset(float wheelAngle) {
    angle_ = wheelAngle;
    slice_ = sliceUnderPointer(wheelAngle, anglePerItem_, slices_);
    for (int32_t s = 0; s < slices_; ++s)
        for (int32_t p = 0; p < kPegsPerSlice; ++p)
            touching_[index({s, p})] = Quillon::touching(wheelAngle, pegHitAngle(s, p, anglePerItem_));
}

PointerEvents PointerTrack::move(float wheelAngle) {
    PointerEvents out;
    const int32_t now = sliceUnderPointer(wheelAngle, anglePerItem_, slices_);
    // Just the old and the new slice are reported; slices skipped between two moves raise no
    // event.
    if (now != slice_) {
        out.sliceLeft = slice_;
        out.sliceEntered = now;
        slice_ = now;
    }
    for (int32_t s = 0; s < slices_; ++s)
        for (int32_t p = 0; p < kPegsPerSlice; ++p) {
            const float hit = pegHitAngle(s, p, anglePerItem_);
            // A peg swept past in one frame still knocks the pointer once.
            const bool touches = passes(angle_, wheelAngle, hit) || Quillon::touching(wheelAngle, hit);
            const size_t i = index({s, p});
            // A peg swept past in this move is met now and reported as left on a later move, once
            // it neither passes nor touches.
            if (touches && !touching_[i]) out.pegsMet.push_back({s, p});
            if (!touches && touching_[i]) out.pegsLeft.push_back({s, p});
            touching_[i] = touches;
        }
    // Stored after the loop, because passes needs the previous angle for every peg.
    angle_ = wheelAngle;
    return out;
}

}  // namespace velmor::Quillon
