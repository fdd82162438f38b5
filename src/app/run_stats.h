// What `velmor --stats` prints at exit: how long the frames took to make,
// how long the start took, and the most memory the process held.
#pragma once

#include <cstddef>
#include <string>

namespace velmor {

struct LoopReport;

// Process start to the first shown frame is `toFirstFrameSeconds`.
std::string statsText(const LoopReport& report, double toFirstFrameSeconds);
// The process's peak resident memory so far, in bytes (0 where it cannot be read).
size_t peakMemoryBytes();

}  // namespace velmor
