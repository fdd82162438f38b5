#include "backend/sdl/frame_work.h"

#include <algorithm>
#include <cmath>

namespace velmor {

void FrameWork::add(double seconds, uint64_t frame) {
    seconds = std::max(0.0, seconds);
    const auto bucket = std::min(kBuckets - 1, static_cast<size_t>(seconds / kBucket));
    ++buckets_[bucket];
    ++frames_;
    if (seconds > kFrameBudgetSeconds) ++overBudget_;
    if (seconds > max_ || frames_ == 1) {
        max_ = seconds;
        maxFrame_ = frame;
    }
}

double FrameWork::quantile(double q) const {
    if (frames_ == 0) return 0;
    // The smallest bucket that holds at least q of the frames, given by its upper edge.
    const auto wanted = static_cast<uint64_t>(std::ceil(std::clamp(q, 0.0, 1.0) * static_cast<double>(frames_)));
    uint64_t seen = 0;
    for (size_t i = 0; i < kBuckets; ++i) {
        seen += buckets_[i];
        // The last bucket holds everything longer: its frames are as long as the longest.
        if (seen >= std::max<uint64_t>(1, wanted))
            return i + 1 == kBuckets ? max_ : std::min(max_, (static_cast<double>(i) + 1) * kBucket);
    }
    return max_;
}

}  // namespace velmor
