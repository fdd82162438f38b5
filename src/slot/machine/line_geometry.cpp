/*
 * Works out where payline cells lie, by face index and in world units, and where a line segment
 * leaves a cell's frame.
 */
#include "slot/machine/line_geometry.h"

#include <cmath>

namespace velmor {

std::array<int32_t, kReelCount> lineNumbersOf(const LineNumbersInfo& rows) {
    std::array<int32_t, kReelCount> out{};
    for (int r = 0; r < kReelCount; ++r) out[r] = r * kRowCount + rows.row(r);
    return out;
}

float reelX(const ReelPlacement& p, int reel, float cellWidth) {
    return p.reelOffsetX + reel * (cellWidth + p.reelSpaceX) - 2.5f * cellWidth;
}

Vec3 cellCentre(const ReelPlacement& p, int reel, int row, Vec2 cellSize) {
    return {reelX(p, reel, cellSize.x), p.reelOffsetY + (1 - row) * cellSize.y, -0.5f};
}

// Scales the direction until it meets the first edge: with half-width 2 and half-height 1, a
// direction of (4, 1) becomes (2, 0.5).
Vec3 CutSize(Vec3 center, Vec3 end, float x, float y) {
    Vec3 v = end - center;
    float ax = std::fabs(v.x), ay = std::fabs(v.y);
    // A horizontal direction (ay == 0) always leaves through a side.
    if (ay == 0 || ax / ay >= x / y) return ax == 0 ? Vec3{} : v * (x / ax);
    return v * (y / ay);
}

}  // namespace velmor
