// Pearson's chi-square test of counts against equal chances, with its
// p-value from the regularized upper incomplete gamma function.
#pragma once

#include <cstdint>
#include <vector>

namespace velmor::sim {

struct ChiSquare {
    double statistic = 0;
    int degreesOfFreedom = 0;
    double pValue = 1;  // the chance of a statistic at least this large if every cell is equally likely
};

// Counts of two cells or more, not all zero.
ChiSquare chiSquareUniform(const std::vector<uint64_t>& counts);

// Q(a, x) = Gamma(a, x) / Gamma(a), for a > 0 and x >= 0.
double upperRegularizedGamma(double a, double x);

}  // namespace velmor::sim
