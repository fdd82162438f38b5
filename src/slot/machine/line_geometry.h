// Payline geometry that needs no scene: the face index of each of a line's
// cells, the world centre of each face cell at rest, and the cut of a line
// segment at the edge of a cell's frame.
#pragma once

#include <array>

#include "platform/math.h"
#include "slot/machine/slot_records.h"

namespace velmor {

// Fixed placement of the reels in world units.
struct ReelPlacement {
    float reelOffsetX = 0.18f;
    float reelSpaceX = 0.2f;
    float reelOffsetY = 0.85f;
};

// Entry r = r * 4 + (the line's row on reel r).
std::array<int32_t, kReelCount> lineNumbersOf(const LineNumbersInfo& rows);

// World x of reel r's cells, for cells w wide.
float reelX(const ReelPlacement& p, int reel, float cellWidth);
// World centre of face cell (reel, row) at rest, moved 0.5 towards the viewer.
Vec3 cellCentre(const ReelPlacement& p, int reel, int row, Vec2 cellSize);

// Offset from a cell's centre towards `end` that reaches the edge of a box of
// half-width x and half-height y around the centre.
Vec3 CutSize(Vec3 center, Vec3 end, float x, float y);

}  // namespace velmor
