// The frame loop's record of how long each frame took to make.
#include "backend/sdl/frame_work.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(FrameWorkTest, QuantilesMaximumAndFramesOverBudget) {
    FrameWork w;
    EXPECT_EQ(w.quantile(0.5), 0) << "no frames, no figures";
    // 1 ms to 100 ms, one frame each, the slowest in the middle of the run.
    for (int i = 1; i <= 100; ++i) w.add((i == 50 ? 100 : i == 100 ? 50 : i) / 1000.0, static_cast<uint64_t>(i));
    EXPECT_EQ(w.frames(), 100u);
    struct Case {
        double q, ms;
    } cases[] = {{0.5, 50}, {0.99, 99}, {1.0, 100}, {0.0, 1}};
    for (const Case& c : cases) EXPECT_NEAR(w.quantile(c.q) * 1000, c.ms, 0.11) << "quantile " << c.q;
    EXPECT_DOUBLE_EQ(w.maxSeconds(), 0.1);
    EXPECT_EQ(w.maxFrame(), 50u);
    EXPECT_EQ(w.overBudget(), 84u) << "17 ms to 100 ms";
}

TEST(FrameWorkTest, FramesBeyondTheHistogramCountAtItsTopAndKeepTheirMaximum) {
    FrameWork w;
    w.add(2.0, 7);
    w.add(0.001, 8);
    EXPECT_DOUBLE_EQ(w.maxSeconds(), 2.0);
    EXPECT_EQ(w.maxFrame(), 7u);
    EXPECT_NEAR(w.quantile(1.0), 2.0, 1e-9) << "the slowest is the maximum, not the top bucket";
    EXPECT_NEAR(w.quantile(0.5), 0.001, 0.00011) << "to a tenth of a millisecond above";
    EXPECT_EQ(w.overBudget(), 1u);
}

}  // namespace
}  // namespace velmor
