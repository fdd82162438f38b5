// The simulator's statistics: the fast sampler draws the builder's faces
// (chi-square on per-cell counts), the exact odds agree with simulation, and
// the fast path with the exact stream. Millions of spins: labelled slow.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "sim_test_support.h"
#include "slot/machine/face_odds.h"
#include "slot/machine/game_math.h"
#include "slot/machine/line_odds.h"
#include "slot/machine/payout.h"

namespace velmor {
namespace {

// ---- the fast sampler draws the builder's faces ---------------------------------------

// Two-sample chi-square over per-cell symbol counts, as a z score by the
// Wilson-Hilferty approximation (a z above 3.3 has odds of 1 in 2000).
double homogeneityZ(const std::vector<std::vector<double>>& a, const std::vector<std::vector<double>>& b) {
    double chi = 0;
    int df = 0;
    for (size_t cell = 0; cell < a.size(); ++cell) {
        double na = 0, nb = 0;
        for (size_t s = 0; s < a[cell].size(); ++s) na += a[cell][s], nb += b[cell][s];
        int used = 0;
        for (size_t s = 0; s < a[cell].size(); ++s) {
            const double both = a[cell][s] + b[cell][s];
            if (both < 20) continue;
            const double ea = both * na / (na + nb), eb = both * nb / (na + nb);
            chi += (a[cell][s] - ea) * (a[cell][s] - ea) / ea + (b[cell][s] - eb) * (b[cell][s] - eb) / eb;
            ++used;
        }
        df += std::max(0, used - 1);
    }
    const double k = df;
    return (std::cbrt(chi / k) - (1 - 2 / (9 * k))) / std::sqrt(2 / (9 * k));
}

struct Counts {
    std::vector<std::vector<double>> perCell;
    // Neighbouring rows of a reel together (rows 3 and 2, 2 and 1, 1 and 0 of
    // each reel): a stacked wild's pieces and the chain's state show here.
    std::vector<std::vector<double>> neighbours;
};

// Per-cell counts of `spins` faces in sequence (each strip repeating the face
// before), or of first builds when `firstBuilds`.
template <class Draw>
Counts countFaces(size_t symbols, int spins, bool firstBuilds, Draw draw) {
    Counts c;
    c.perCell.assign(kFaceSize, std::vector<double>(symbols, 0.0));
    c.neighbours.assign(kReelCount * (kRowCount - 1), std::vector<double>(symbols * symbols, 0.0));
    std::array<int32_t, kFaceSize> face{}, next{};
    draw(face, face, true);
    for (int n = 0; n < spins; ++n) {
        draw(face, next, firstBuilds);
        face = next;
        for (int i = 0; i < kFaceSize; ++i) c.perCell[i][static_cast<size_t>(face[i])] += 1;
        for (int reel = 0; reel < kReelCount; ++reel)
            for (int row = 0; row + 1 < kRowCount; ++row) {
                const auto upper = static_cast<size_t>(face[reel * kRowCount + row]);
                const auto lower = static_cast<size_t>(face[reel * kRowCount + row + 1]);
                c.neighbours[static_cast<size_t>(reel * (kRowCount - 1) + row)][lower * symbols + upper] += 1;
            }
    }
    return c;
}

struct SamplerCase {
    const char* name;
    int iconsPerReel, difference, pieces;
    bool firstBuilds;
    int cellsPerDraw = 0;  // 0: the sampler's own choice
};

class SamplerCases : public ::testing::TestWithParam<SamplerCase> {};

TEST_P(SamplerCases, DrawsTheBuildersDistribution) {
    const SamplerCase& c = GetParam();
    MachineInfo m = defaultMachine();
    m.iconsPerReel = c.iconsPerReel;
    m.iconsPerReelDifference = c.difference;
    m.iconInfo[static_cast<size_t>(m.wildIconID())].numOfWilds = c.pieces;
    const StripRules rules = stripsOf(m);
    const FaceSampler sampler(rules, shapeOf(m), c.cellsPerDraw);
    const size_t symbols = m.iconInfo.size();
    constexpr int kSpins = 200000;

    Random a(2024), b(2025);
    Strips strips;
    const Counts built = countFaces(symbols, kSpins, c.firstBuilds, [&](const auto& prev, auto& out, bool first) {
        buildStrips(rules, shapeOf(m), a, prev, !first, strips);
        faceOf(strips, out);
    });
    const Counts fast = countFaces(symbols, kSpins, c.firstBuilds,
                                   [&](const auto& prev, auto& out, bool first) { sampler.draw(b, prev, first, out); });
    EXPECT_LT(homogeneityZ(built.perCell, fast.perCell), 3.3);
    EXPECT_LT(homogeneityZ(built.neighbours, fast.neighbours), 3.3);

    // The same test tells a sampler one class off from the builder's.
    MachineInfo off = m;
    off.iconInfo[0].frequency = Frequency::Common;
    const FaceSampler wrong(stripsOf(off), shapeOf(m), c.cellsPerDraw);
    Random w(2026);
    const Counts skewed = countFaces(symbols, kSpins, c.firstBuilds,
                                     [&](const auto& prev, auto& out, bool first) { wrong.draw(w, prev, first, out); });
    EXPECT_GT(homogeneityZ(built.perCell, skewed.perCell), 10);
}

INSTANTIATE_TEST_SUITE_P(Shapes, SamplerCases,
                         ::testing::Values(SamplerCase{"defaultStrips", 10, 5, 3, false},
                                           // Rows 2 and 3 repeat the face before.
                                           SamplerCase{"sixCells", 6, 0, 3, false},
                                           // Every cell shows; stacks run across reels into the face.
                                           SamplerCase{"fourCellFirstBuilds", 4, 0, 3, true},
                                           SamplerCase{"fiveCellsFourPieces", 5, 1, 4, false},
                                           SamplerCase{"noStack", 8, 2, 1, false},
                                           // Cells one at a time, as for machines too big for pair tables.
                                           SamplerCase{"defaultStripsOneCellADraw", 10, 5, 3, false, 1},
                                           SamplerCase{"sixCellsOneCellADraw", 6, 0, 3, false, 1},
                                           SamplerCase{"fourCellFirstBuildsOneCellADraw", 4, 0, 3, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- exact odds against simulation -------------------------------------------------------

TEST(LineOdds, AgreeWithTenMillionSimulatedSpins) {
    const MachineInfo& m = defaultMachine();
    std::string error;
    PayoutSettings settings;
    const LineOdds exact =
        lineOdds(stripsOf(m), shapeOf(m), PayoutRules::from(m.iconInfo), m.linesInfo.lineInfo, settings, error);
    ASSERT_TRUE(error.empty()) << error;
    double runs = 0;
    for (const RunOdds& r : exact.runs) runs += r.rtp;
    EXPECT_NEAR(runs, exact.rtpLine, 1e-12);

    const uint64_t spins = 10000000;
    const GameStats s = playOn(m, {}, spins, 31, 8);
    const double n = static_cast<double>(s.spins);
    const double se = s.lineStdDev() / std::sqrt(n);
    EXPECT_LT(std::abs(s.lineSum / n - exact.rtpLine), 3 * se)
        << "simulated " << s.lineSum / n << ", exact " << exact.rtpLine << ", se " << se;
    const double p = exact.freeSpinChance;
    EXPECT_LT(std::abs(static_cast<double>(s.freeSpinTriggers) / n - p), 3 * std::sqrt(p * (1 - p) / n));
}

struct ShapeCase {
    const char* name;
    int iconsPerReel, difference, pieces;
    PayoutOrder order;
    int lines;
};

class ExactShapes : public ::testing::TestWithParam<ShapeCase> {};

// Carried rows, short strips, other stacks and the right-hand reading.
TEST_P(ExactShapes, AgreeWithSimulation) {
    const ShapeCase& c = GetParam();
    MachineInfo m = defaultMachine();
    m.iconsPerReel = c.iconsPerReel;
    m.iconsPerReelDifference = c.difference;
    m.payoutOrder = c.order;
    m.iconInfo[static_cast<size_t>(m.wildIconID())].numOfWilds = c.pieces;
    PayoutSettings settings;
    settings.order = c.order;
    settings.lineCount = c.lines;
    std::string error;
    const LineOdds exact =
        lineOdds(stripsOf(m), shapeOf(m), PayoutRules::from(m.iconInfo), m.linesInfo.lineInfo, settings, error);
    ASSERT_TRUE(error.empty()) << error;

    GameOptions options;
    options.lineCount = c.lines;
    const GameStats s = playOn(m, options, 2000000, 8);
    // Every face, paid or free, is the next step of the same chain of builds;
    // with carried rows a paid spin's face is not (it follows a face that
    // ended the free spins), so the comparison is over all faces.
    const double faces = static_cast<double>(s.spins + s.freeSpins);
    const double line = (s.lineSum + s.freeSum) / faces;
    const double se = s.lineStdDev() / std::sqrt(faces);
    EXPECT_LT(std::abs(line - exact.rtpLine), 4 * se)
        << "simulated " << line << ", exact " << exact.rtpLine << ", se " << se;
    const double p = exact.freeSpinChance;
    const double triggers = static_cast<double>(s.freeSpinTriggers + s.freeSpinRetriggers) / faces;
    EXPECT_LT(std::abs(triggers - p), 4 * std::sqrt(p * (1 - p) / faces));
}

INSTANTIATE_TEST_SUITE_P(Machines, ExactShapes,
                         ::testing::Values(ShapeCase{"sixCells", 6, 0, 3, PayoutOrder::fromLeft, 40},
                                           ShapeCase{"fiveCellsRight", 5, 1, 2, PayoutOrder::fromRight, 40},
                                           ShapeCase{"fourPiecesTenLines", 9, 3, 4, PayoutOrder::fromLeft, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Four-cell strips never redraw a visible cell: the first build's face stays
// for good, so its odds are those of a first build.
TEST(LineOdds, FourCellStripsKeepTheFirstBuildsOdds) {
    MachineInfo m = defaultMachine();
    m.iconsPerReel = 4;
    m.iconsPerReelDifference = 0;
    // No scatters: a kept scatter face would re-trigger its free spins for ever.
    for (IconInfo& i : m.iconInfo)
        if (i.iconType == IconType::Scatter) i.iconType = IconType::Normal;
    std::string error;
    const LineOdds exact =
        lineOdds(stripsOf(m), shapeOf(m), PayoutRules::from(m.iconInfo), m.linesInfo.lineInfo, PayoutSettings{}, error);
    ASSERT_TRUE(error.empty()) << error;
    GameOptions options;
    options.bonusOffer = false;
    const GameMath math(m, options);
    Random random(12);
    double sum = 0, squares = 0;
    constexpr int kGames = 200000;
    for (int g = 0; g < kGames; ++g) {
        GameStats s;
        math.play(1, random, s);
        sum += s.lineSum;
        squares += s.lineSum * s.lineSum;
    }
    const double mean = sum / kGames, se = std::sqrt((squares / kGames - mean * mean) / kGames);
    EXPECT_LT(std::abs(mean - exact.rtpLine), 4 * se) << "simulated " << mean << ", exact " << exact.rtpLine;
}

// ---- the two paths ---------------------------------------------------------------------------

TEST(GameMath, FastPathAndExactStreamAgreeOnRtp) {
    const MachineInfo& m = defaultMachine();
    GameOptions exact;
    exact.exactStream = true;
    const uint64_t spins = 2000000;
    const GameStats a = playOn(m, {}, spins, 3, 8);
    const GameStats b = playOn(m, exact, spins, 4, 8);
    const double n = static_cast<double>(spins);
    const double se = std::sqrt(a.stdDev() * a.stdDev() / n + b.stdDev() * b.stdDev() / n);
    EXPECT_LT(std::abs(a.rtp() - b.rtp()), 4 * se) << "fast " << a.rtp() << ", exact stream " << b.rtp();
    const double pa = static_cast<double>(a.hits) / n, pb = static_cast<double>(b.hits) / n;
    EXPECT_LT(std::abs(pa - pb), 4 * std::sqrt(2 * pa * (1 - pa) / n));
}

}  // namespace
}  // namespace velmor
