/*
 * Turns the loop's report into the text printed at exit. The report's numbers and the caller's
 * start-up time pass through two formatters, one for seconds and one for bytes, and are joined
 * into four lines in a fixed order. Peak memory is asked of the system while the text is built, so
 * later growth is not counted.
 */
#include "app/run_stats.h"

#include <sys/resource.h>

#include "backend/sdl/game_loop.h"
#include "platform/log.h"

namespace velmor {

namespace {

std::string ms(double seconds) {
    // Rounds to the nearest tenth of a millisecond: 0.01667 s is 166.7 tenths, which with the
    // added half is cut to 167 and printed as 16.7 ms. This rounding holds for values of 0 or
    // more.
    const long tenths = static_cast<long>(seconds * 10000 + 0.5);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " ms";
}

std::string megabytes(size_t bytes) {
    // Half a mebibyte is added before the shift, so 1.5 MiB prints as 2 and 1.4 MiB as 1.
    return std::to_string((bytes + (1u << 19)) >> 20);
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
    // With no frame measured there is no slowest one to name.
    if (w.frames() > 0) text += log::concat(" (frame ", w.maxFrame(), ")");
    text += log::concat(", ", w.overBudget(), " over ", ms(kFrameBudgetSeconds), "\n");
    text += log::concat("start to first frame ", ms(toFirstFrameSeconds), "; peak memory ",
                        megabytes(peakMemoryBytes()), " MB\n");
    const ArtCacheStats& art = report.art;
    text += log::concat("art: ", art.sprites, " pictures made (", ms(art.seconds), " of work, off the frame loop), ",
                        art.held, " held in ", megabytes(art.bytes), " MB (at most ", megabytes(art.peakBytes),
                        " MB), ", art.freed, " freed with scenes left; ", art.framesMissingArt,
                        " frames drawn while a picture was on its way");
    if (report.heldFrames > 0) text += log::concat(", ", report.heldFrames, " of them not shown");
    text +=
        log::concat("\nlayer: ", report.layers.layerFrames, " of ", report.layers.frames,
                    " frames drawn over the layer of what stays the same, ", report.layers.builds, " layers made\n");
    return text;
}

}  // namespace velmor
