#include "app/run_stats.h"

#include <sys/resource.h>

#include "backend/sdl/game_loop.h"
#include "platform/log.h"

namespace velmor {

namespace {

std::string ms(double seconds) {
    const long tenths = static_cast<long>(seconds * 10000 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

}  // namespace

size_t peakMemoryBytes() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return static_cast<size_t>(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

std::string statsText(const LoopReport& report, double toFirstFrameSeconds) {
    const FrameWork& w = report.frameWork;
    std::string text = log::concat("frame work over ", w.frames(), " frames after the first: p50 ", ms(w.quantile(0.5)),
                                   ", p99 ", ms(w.quantile(0.99)), ", max ", ms(w.maxSeconds()));
    if (w.frames() > 0) text += log::concat(" (frame ", w.maxFrame(), ")");
    text += log::concat(", ", w.overBudget(), " over ", ms(kFrameBudgetSeconds), "\n");
    text += log::concat("start to first frame ", ms(toFirstFrameSeconds), "; peak memory ",
                        (peakMemoryBytes() + (1 << 19)) >> 20, " MB\n");
    return text;
}

}  // namespace velmor
