/*
 * Draws a run's statistics as one SVG page with two stacked panels, written in order to a single
 * string stream. svgPlot writes the page and titles, then winSizes and convergence each lay down a
 * frame, grid and labels before their data, since SVG paints later elements over earlier ones.
 * Each panel has its own px and py, which turn data values into page coordinates; y grows
 * downwards, so py subtracts from the panel's bottom. Text is escaped in svgPlot and not in the
 * helpers, because some labels carry markup of their own.
 */
#include "svg_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace velmor::sim {

namespace {

constexpr double kWidth = 900, kHeight = 1000;
constexpr double kLeft = 100, kRight = 860;

struct Panel {
    double top, bottom;
};
// The 130 units between the panels hold the upper one's tick labels and axis title and the lower
// one's heading, so moving either edge means checking those offsets.
constexpr Panel kWins{110, 430}, kConvergence{560, 900};

// Goes through the input one character at a time, so the ampersand that starts a replacement is
// never escaped again.
std::string escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string number(double v, int decimals = 1) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

// 10^k as a label: plain for small powers, else with a superscript.
std::string decade(int k) {
    if (k >= -2 && k <= 3) {
        if (k >= 0) return number(std::pow(10.0, k), 0);
        // Written out because number with no decimals would round both to 0.
        return k == -1 ? "0.1" : "0.01";
    }
    return "10<tspan dy=\"-7\" font-size=\"10\">" + std::to_string(k) + "</tspan>";
}

// Keeps one decimal just for fractions below ten units: 1,500,000 gives "1.5 M", 2,000,000 gives
// "2 M" and 65,536 gives "66 k".
std::string spinsLabel(double n) {
    auto scaled = [](double v, const char* unit) {
        return number(v, v == std::floor(v) || v >= 10 ? 0 : 1) + " " + unit;
    };
    if (n >= 1e9) return scaled(n / 1e9, "G");
    if (n >= 1e6) return scaled(n / 1e6, "M");
    if (n >= 1e3) return scaled(n / 1e3, "k");
    return number(n, 0);
}

// Both s and extra go out as they are: s must already be valid SVG text, and extra must begin with
// a space to stand apart from the attribute before it.
void text(std::ostringstream& o, double x, double y, const std::string& s, const char* anchor = "middle", int size = 13,
          const char* extra = "") {
    o << "<text x=\"" << number(x) << "\" y=\"" << number(y) << "\" text-anchor=\"" << anchor << "\" font-size=\""
      << size << "\"" << extra << ">" << s << "</text>\n";
}

void line(std::ostringstream& o, double x1, double y1, double x2, double y2, const char* style) {
    o << "<line x1=\"" << number(x1) << "\" y1=\"" << number(y1) << "\" x2=\"" << number(x2) << "\" y2=\"" << number(y2)
      << "\" " << style << "/>\n";
}

void frame(std::ostringstream& o, const Panel& p) {
    o << "<rect x=\"" << kLeft << "\" y=\"" << p.top << "\" width=\"" << kRight - kLeft << "\" height=\""
      << p.bottom - p.top << "\" fill=\"#fbfbfd\" stroke=\"#888\"/>\n";
}

// Both axes are logarithmic. Bin 0, the spins without a return, has no place on such an axis, so
// the bars start at bin 1 and bin 0 is given as a caption.
void winSizes(std::ostringstream& o, const GameStats& s) {
    const Panel& p = kWins;
    frame(o, p);
    text(o, (kLeft + kRight) / 2, p.top - 16, "How big the wins are: paid spins by what they return", "middle", 16,
         " font-weight=\"bold\"");
    const double n = static_cast<double>(s.spins);
    double least = 1;
    for (int b = 1; b < static_cast<int>(s.histogram.size()); ++b)
        if (s.histogram[b]) least = std::min(least, s.histogram[b] / n);
    // The axis starts at the whole decade below the smallest non-empty bin: a share of 0.0000003
    // has log10 of about -6.5, giving -7. Capping it at -1 keeps the divisor in py from being
    // zero.
    const int lowDecade = std::min(-1, static_cast<int>(std::floor(std::log10(least))));
    // The 0.1 is a bin's width in log10 units, the same as used for the bars below, so the last
    // bin ends at the right edge.
    const double x0 = -2, x1 = std::log10(histogramLow(kHistogramBins - 1)) + 0.1;
    auto px = [&](double lg) { return kLeft + (lg - x0) / (x1 - x0) * (kRight - kLeft); };
    // A share of 1 lands on the top edge and 10^lowDecade on the bottom. With lowDecade at -4, a
    // share of 0.01 lies halfway, at y = 270.
    auto py = [&](double lg) { return p.bottom - (lg - lowDecade) / (0.0 - lowDecade) * (p.bottom - p.top); };
    for (int k = lowDecade; k <= 0; ++k) {
        line(o, kLeft, py(k), kRight, py(k), "stroke=\"#ddd\"");
        text(o, kLeft - 8, py(k) + 4, decade(k), "end");
    }
    for (int k = -2; k <= static_cast<int>(x1); ++k) {
        line(o, px(k), p.top, px(k), p.bottom, "stroke=\"#ddd\"");
        text(o, px(k), p.bottom + 18, decade(k));
    }
    text(o, (kLeft + kRight) / 2, p.bottom + 40, "return of the spin with its free spins and bonuses, in total bets");
    text(o, 30, (p.top + p.bottom) / 2, "share of paid spins (log scale)", "middle", 13,
         (" transform=\"rotate(-90 30 " + number((p.top + p.bottom) / 2) + ")\"").c_str());
    for (int b = 1; b < static_cast<int>(s.histogram.size()); ++b) {
        if (!s.histogram[b]) continue;
        const double share = s.histogram[b] / n;
        const double left = px(std::log10(histogramLow(b))), right = px(std::log10(histogramLow(b)) + 0.1);
        const double top = py(std::log10(share));
        o << "<rect x=\"" << number(left) << "\" y=\"" << number(top) << "\" width=\""
          << number(std::max(1.0, right - left - 1)) << "\" height=\"" << number(p.bottom - top)
          << "\" fill=\"#4b7bd0\"/>\n";
    }
    const double none = s.histogram.empty() ? 0 : s.histogram[0] / std::max(1.0, n);
    text(o, kRight - 10, p.top + 22, "no return: " + number(none * 100, 1) + " % of paid spins", "end");
}

void convergence(std::ostringstream& o, const GameStats& s) {
    const Panel& p = kConvergence;
    frame(o, p);
    text(o, (kLeft + kRight) / 2, p.top - 16, "How the RTP settled, with its 95 % band", "middle", 16,
         " font-weight=\"bold\"");
    struct Point {
        double n, rtp, band;
    };
    std::vector<Point> points;
    for (const Checkpoint& c : s.convergence) {
        if (c.spins < 2) continue;
        const double n = static_cast<double>(c.spins), mean = c.sum / n;
        // Sample variance from running sums, which is why checkpoints under two spins are skipped.
        // Returns of 0 and 2 give a mean of 1 and a variance of (4 - 1 * 2) / 1 = 2, so the RTP is
        // 100 % with a band of about 196. Rounding can push the difference slightly below zero,
        // which the square root could not take.
        const double var = std::max(0.0, (c.sumSquares - mean * c.sum) / (n - 1));
        points.push_back({n, mean * 100, 1.959963984540054 * std::sqrt(var / n) * 100});
    }
    if (points.size() < 2) {
        text(o, (kLeft + kRight) / 2, (p.top + p.bottom) / 2, "too few spins to draw");
        return;
    }
    const Point& last = points.back();
    // The scale follows the band from a hundredth of the run on, so the
    // first wild swings (clipped) do not flatten the rest.
    size_t from = 0;
    while (from + 1 < points.size() && points[from].n < last.n / 100) ++from;
    const Point& early = points[from];
    double lo = last.rtp - 1.5 * early.band, hi = last.rtp + 1.5 * early.band;
    // A band near zero would leave almost no height to divide by in py, so the scale spans at
    // least half a percentage point.
    if (hi - lo < 0.5) lo = last.rtp - 0.25, hi = last.rtp + 0.25;
    const double x0 = std::log10(points.front().n), x1 = std::log10(last.n);
    auto px = [&](double n) { return kLeft + (std::log10(n) - x0) / std::max(1e-9, x1 - x0) * (kRight - kLeft); };
    auto py = [&](double v) { return p.bottom - (v - lo) / (hi - lo) * (p.bottom - p.top); };

    const double step = std::pow(10.0, std::floor(std::log10((hi - lo) / 5)));
    // The span is 5 to 50 steps, and widening the tick to 2 or 5 steps keeps it to about 5 to 12
    // intervals. A span of 6 has step 1 and tick 1; a span of 12 has step 1 but tick 2.
    const double tick = (hi - lo) / step > 25 ? step * 5 : (hi - lo) / step > 10 ? step * 2 : step;
    // Starts at the first multiple of tick inside the scale, so labels fall on round values: from
    // 92.3 with tick 1, at 93.
    for (double v = std::ceil(lo / tick) * tick; v <= hi; v += tick) {
        line(o, kLeft, py(v), kRight, py(v), "stroke=\"#ddd\"");
        const double shown = std::abs(v) < tick / 1000 ? 0 : v;  // no "-0"
        text(o, kLeft - 8, py(v) + 4, number(shown, tick < 0.1 ? 2 : tick < 1 ? 1 : 0) + " %", "end");
    }
    for (int k = static_cast<int>(std::ceil(x0)); k <= static_cast<int>(std::floor(x1)); ++k) {
        const double n = std::pow(10.0, k);
        line(o, px(n), p.top, px(n), p.bottom, "stroke=\"#ddd\"");
        text(o, px(n), p.bottom + 18, spinsLabel(n));
    }
    text(o, (kLeft + kRight) / 2, p.bottom + 40, "paid spins played (log scale)");
    text(o, 30, (p.top + p.bottom) / 2, "RTP", "middle", 13,
         (" transform=\"rotate(-90 30 " + number((p.top + p.bottom) / 2) + ")\"").c_str());

    // Early points may lie far outside the scale; the clip cuts them at the frame instead of
    // letting them run over the labels.
    o << "<clipPath id=\"plot\"><rect x=\"" << kLeft << "\" y=\"" << p.top << "\" width=\"" << kRight - kLeft
      << "\" height=\"" << p.bottom - p.top << "\"/></clipPath>\n<g clip-path=\"url(#plot)\">\n";
    o << "<polygon fill=\"#f2c46d\" fill-opacity=\"0.55\" points=\"";
    // The upper edge runs left to right and the lower edge comes back right to left, so the
    // outline closes around the band without crossing itself.
    for (const Point& q : points) o << number(px(q.n)) << "," << number(py(q.rtp + q.band)) << " ";
    for (auto it = points.rbegin(); it != points.rend(); ++it)
        o << number(px(it->n)) << "," << number(py(it->rtp - it->band)) << " ";
    o << "\"/>\n<polyline fill=\"none\" stroke=\"#b0361e\" stroke-width=\"2\" points=\"";
    for (const Point& q : points) o << number(px(q.n)) << "," << number(py(q.rtp)) << " ";
    o << "\"/>\n";
    line(o, kLeft, py(last.rtp), kRight, py(last.rtp), "stroke=\"#555\" stroke-dasharray=\"6 4\"");
    o << "</g>\n";
    text(o, kRight - 10, p.top + 22,
         "RTP " + number(last.rtp, 2) + " % \u00b1 " + number(last.band, 2) + " % after " + spinsLabel(last.n) +
             " spins",
         "end");
}

}  // namespace

std::string svgPlot(const GameStats& stats, const PlotText& t) {
    std::ostringstream o;
    o << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << kWidth << "\" height=\"" << kHeight
      << "\" viewBox=\"0 0 " << kWidth << " " << kHeight << "\" font-family=\"DejaVu Sans, sans-serif\">\n"
      << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    text(o, kWidth / 2, 36, escape(t.title), "middle", 20, " font-weight=\"bold\"");
    text(o, kWidth / 2, 60, escape(t.subtitle), "middle", 13, " fill=\"#444\"");
    winSizes(o, stats);
    convergence(o, stats);
    o << "</svg>\n";
    return o.str();
}

}  // namespace velmor::sim
