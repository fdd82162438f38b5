// The run's picture, as an SVG file: how big the wins are (a histogram on
// log scales) and how the RTP settled as the spins went by, with its 95 %
// band.
#pragma once

#include <string>

#include "slot/machine/game_math.h"

namespace velmor::sim {

struct PlotText {
    std::string title;     // the machine
    std::string subtitle;  // how it was played
};

std::string svgPlot(const GameStats& stats, const PlotText& text);

}  // namespace velmor::sim
