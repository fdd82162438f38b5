/*
 * Tests whether counts are spread evenly over their cells. chiSquareUniform sums the statistic and
 * passes half the degrees of freedom and half the statistic to upperRegularizedGamma for the
 * p-value. That function takes one minus the series below a + 1 and the continued fraction from
 * there on, since each converges fast on its own side.
 */
#include "chi_square.h"

#include <cmath>
#include <limits>

namespace velmor::sim {

namespace {

constexpr int kMaxTerms = 1000;
constexpr double kTolerance = 1e-15;

// P(a, x) by its power series: converges fast for x below a + 1.
double lowerSeries(double a, double x) {
    double term = 1 / a, sum = term;
    for (int n = 1; n < kMaxTerms; ++n) {
        term *= x / (a + n);
        sum += term;
        if (std::fabs(term) < std::fabs(sum) * kTolerance) break;
    }
    return sum * std::exp(-x + a * std::log(x) - std::lgamma(a));
}

// Q(a, x) by its continued fraction (modified Lentz): for x above a + 1.
double upperFraction(double a, double x) {
    constexpr double tiny = std::numeric_limits<double>::min() / kTolerance;
    double b = x + 1 - a, c = 1 / tiny, d = 1 / b, h = d;
    for (int i = 1; i < kMaxTerms; ++i) {
        const double an = -i * (i - a);
        b += 2;
        d = an * d + b;
        // Keeps a vanishing denominator from causing a division by zero.
        if (std::fabs(d) < tiny) d = tiny;
        c = b + an / c;
        if (std::fabs(c) < tiny) c = tiny;
        d = 1 / d;
        const double step = d * c;
        h *= step;
        if (std::fabs(step - 1) < kTolerance) break;
    }
    return std::exp(-x + a * std::log(x) - std::lgamma(a)) * h;
}

}  // namespace

double upperRegularizedGamma(double a, double x) {
    if (x <= 0) return 1;
    return x < a + 1 ? 1 - lowerSeries(a, x) : upperFraction(a, x);
}

ChiSquare chiSquareUniform(const std::vector<uint64_t>& counts) {
    ChiSquare r;
    uint64_t total = 0;
    for (uint64_t c : counts) total += c;
    // Leaves the defaults, statistic 0 and p-value 1, and avoids dividing by zero below.
    if (counts.size() < 2 || total == 0) return r;
    const double expected = static_cast<double>(total) / static_cast<double>(counts.size());
    // Counts 10 and 20 expect 15 each, so the statistic is 25/15 + 25/15, about 3.33.
    for (uint64_t c : counts) {
        const double d = static_cast<double>(c) - expected;
        r.statistic += d * d / expected;
    }
    r.degreesOfFreedom = static_cast<int>(counts.size()) - 1;
    r.pValue = upperRegularizedGamma(r.degreesOfFreedom / 2.0, r.statistic / 2);
    return r;
}

}  // namespace velmor::sim
