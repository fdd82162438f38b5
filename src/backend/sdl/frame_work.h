// FrameWork: how long the frame loop worked on each frame (input, logic,
// GUI pass, audio, drawing, showing it and the art hand-over; never the
// wait for the display or the sleep between frames), kept as a histogram of
// tenths of a millisecond so an hour of play costs no more than a minute.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmor {

// One 60-Hz frame: the budget a frame's work must stay within.
constexpr double kFrameBudgetSeconds = 1.0 / 60;

class FrameWork {
public:
    // Frames at or above this (the last bucket) all count as this long.
    static constexpr double kLimitSeconds = 0.25;

    void add(double seconds, uint64_t frame);

    uint64_t frames() const { return frames_; }
    // The work of the frame at quantile q (0..1), to a tenth of a millisecond above; 0 without frames.
    double quantile(double q) const;
    double maxSeconds() const { return max_; }
    uint64_t maxFrame() const { return maxFrame_; }      // which frame of the loop it was (0 the first)
    uint64_t overBudget() const { return overBudget_; }  // frames longer than kFrameBudgetSeconds

private:
    static constexpr double kBucket = 0.0001;
    static constexpr size_t kBuckets = static_cast<size_t>(kLimitSeconds / kBucket);
    std::array<uint32_t, kBuckets> buckets_{};
    uint64_t frames_ = 0;
    double max_ = 0;
    uint64_t maxFrame_ = 0;
    uint64_t overBudget_ = 0;
};

}  // namespace velmor
