// The simulator's maths against the game's own code: the fast evaluation
// against CalculatePayout, the builder's counted acceptance test, and the
// game logic of a run. The statistical agreements are in sim_agreement_test.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "sim_test_support.h"
#include "slot/machine/face_odds.h"
#include "slot/machine/game_math.h"
#include "slot/machine/line_odds.h"
#include "slot/machine/line_table.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "slot/machine/strip_builder.h"

namespace velmor {
namespace {

// ---- the fast evaluation is CalculatePayout's, bit for bit -------------------------

struct EvalCase {
    const char* name;
    PayoutOrder order;
    int lines;
    bool doublePay, triplePay;
    float scale;  // every pay multiplied by this: fractions make the float sums order-sensitive
};

class LineTableCases : public ::testing::TestWithParam<EvalCase> {};

TEST_P(LineTableCases, GivesWhatCalculatePayoutGives) {
    const EvalCase& c = GetParam();
    std::vector<IconInfo> icons = defaultMachine().iconInfo;
    for (IconInfo& i : icons) i.xTwo *= c.scale, i.xThree *= c.scale, i.xFour *= c.scale, i.xFive *= c.scale;
    const PayoutRules rules = PayoutRules::from(icons);
    std::vector<LineInfo> lines = defaultMachine().linesInfo.lineInfo;
    PayoutSettings settings;
    settings.lineBet = 0.3f;
    settings.lineCount = c.lines;
    settings.order = c.order;
    settings.doubleWinPayout = c.doublePay;
    settings.tripleWinPayout = c.triplePay;
    const LineTable table(rules, lines, settings);

    // Uniform faces reach every symbol on every cell; the builder's faces
    // bring the stacked wild's columns and long runs.
    Random random(77);
    const StripRules strips = StripRules::from(icons, defaultMachine().wildIconID());
    Strips built;
    std::array<int32_t, kFaceSize> face{};
    int fives = 0, bonuses = 0, paid = 0;
    for (int n = 0; n < 40000; ++n) {
        if (n % 2 == 0) {
            for (int32_t& id : face) id = random.range(0, static_cast<int>(icons.size()));
        } else {
            buildStrips(strips, shapeOf(defaultMachine()), random, face, true, built);
            faceOf(built, face);
        }
        const PayoutSummary want = CalculatePayout(rules, face, lines, settings);
        const PayoutSummary got = table.evaluate(face);
        ASSERT_EQ(got.total, want.total) << "face " << n;
        ASSERT_EQ(got.tempScatter, want.tempScatter) << "face " << n;
        ASSERT_EQ(got.tempBonusState, want.tempBonusState) << "face " << n;
        ASSERT_EQ(got.ifFiveOfKind, want.ifFiveOfKind) << "face " << n;
        fives += want.ifFiveOfKind;
        bonuses += want.tempBonusState > 0;
        paid += want.total > 0;
    }
    // The faces reached every kind of result.
    EXPECT_GT(fives, 20);
    EXPECT_GT(bonuses, 20);
    EXPECT_GT(paid, 2000);
}

INSTANTIATE_TEST_SUITE_P(Settings, LineTableCases,
                         ::testing::Values(EvalCase{"left40", PayoutOrder::fromLeft, 40, false, false, 1},
                                           EvalCase{"right40", PayoutOrder::fromRight, 40, false, false, 1},
                                           EvalCase{"left7Boosted", PayoutOrder::fromLeft, 7, true, true, 1},
                                           EvalCase{"left1", PayoutOrder::fromLeft, 1, false, false, 1},
                                           EvalCase{"fractionalPays", PayoutOrder::fromLeft, 40, true, false, 0.1f},
                                           EvalCase{"fractionalRight", PayoutOrder::fromRight, 23, false, true, 0.37f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Machines with many symbols are not tabled: every line is read in full.
TEST(LineTable, MachinesOfManySymbolsGiveWhatCalculatePayoutGives) {
    std::vector<IconInfo> icons = defaultMachine().iconInfo;
    for (int k = 0; k < 14; ++k) {
        IconInfo extra = icons[static_cast<size_t>(k % 7)];
        extra.xThree += static_cast<float>(k);
        icons.insert(icons.end() - 1, extra);  // the blank stays last
    }
    const PayoutRules rules = PayoutRules::from(icons);
    std::vector<LineInfo> lines = defaultMachine().linesInfo.lineInfo;
    PayoutSettings settings;
    settings.lineBet = 2;
    const LineTable table(rules, lines, settings);
    Random random(3);
    std::array<int32_t, kFaceSize> face{};
    int paid = 0;
    for (int n = 0; n < 20000; ++n) {
        // Mostly two fruits, the wild and an added symbol, so runs form; now and then any symbol.
        const int32_t often[] = {0, 1, 9, 20};
        for (int32_t& id : face)
            id = random.range(0, 4) == 0 ? random.range(0, static_cast<int>(icons.size())) : often[random.range(0, 4)];
        const PayoutSummary want = CalculatePayout(rules, face, lines, settings);
        const PayoutSummary got = table.evaluate(face);
        ASSERT_EQ(got.total, want.total) << "face " << n;
        ASSERT_EQ(got.tempScatter, want.tempScatter);
        ASSERT_EQ(got.tempBonusState, want.tempBonusState);
        ASSERT_EQ(got.ifFiveOfKind, want.ifFiveOfKind);
        paid += want.total > 0;
    }
    EXPECT_GT(paid, 1000);
}

TEST(CellSource, TracesCarriedRowsBackToTheirDraw) {
    struct Row {
        int cells, row, lag, cell;
    };
    const Row rows[] = {
        {10, 0, 0, 9},
        {10, 3, 0, 6},
        {8, 3, 0, 4},  // every row drawn now
        {6, 0, 0, 5},
        {6, 1, 0, 4},
        {6, 2, 1, 5},
        {6, 3, 1, 4},  // rows 2, 3: last spin's 0, 1
        {5, 0, 0, 4},
        {5, 1, 1, 4},
        {5, 3, 3, 4},  // one row a spin
        {4, 0, CellSource::kFirstBuild, 3},
        {4, 3, CellSource::kFirstBuild, 0},  // never redrawn
    };
    for (const Row& r : rows) {
        const CellSource s = cellSource({r.cells, 0}, 0, r.row);
        EXPECT_EQ(s.lag, r.lag) << r.cells << " cells, row " << r.row;
        EXPECT_EQ(s.cell, r.cell) << r.cells << " cells, row " << r.row;
    }
}

// ---- the builder's fast acceptance test -------------------------------------------------

TEST(DrawCell, CountedAcceptanceGivesTheFloatTestsDraws) {
    const MachineInfo& m = defaultMachine();
    StripRules counted = stripsOf(m);
    StripRules plain = counted;
    plain.acceptPieces = 0;  // never counted: the float test on every draw
    // A boost changes a class after the rules were made; the counts hold per class.
    counted.frequency[7] = plain.frequency[7] = static_cast<int32_t>(Frequency::Common);
    // Pieces changed after `from`: the counts no longer apply and are not used.
    StripRules stale = counted;
    StripRules staleRef = plain;
    stale.numOfWilds = staleRef.numOfWilds = 2;

    for (auto [fast, ref] : {std::pair{&counted, &plain}, std::pair{&stale, &staleRef}}) {
        Random a(5), b(5);
        Strips sa, sb;
        std::array<int32_t, kFaceSize> fa{}, fb{};
        for (int spin = 0; spin < 2000; ++spin) {
            buildStrips(*fast, shapeOf(m), a, fa, spin > 0, sa);
            buildStrips(*ref, shapeOf(m), b, fb, spin > 0, sb);
            ASSERT_EQ(sa, sb) << "spin " << spin;
            faceOf(sa, fa);
            faceOf(sb, fb);
        }
        EXPECT_EQ(a, b);
    }
}

// A machine's strips at random: any count of symbols (the candidate span a
// power of two or not), classes, stacks of one to four pieces, strips of
// four cells and up.
std::pair<StripRules, StripShape> randomStrips(Random& dice) {
    const int count = dice.range(2, 26);
    std::vector<IconInfo> icons(static_cast<size_t>(count));
    for (IconInfo& i : icons) i.frequency = static_cast<Frequency>(dice.range(0, 4));
    const int wild = dice.range(0, count - 1);
    const int pieces = std::min(dice.range(1, 5), count - wild);
    for (int k = 0; k < pieces; ++k) icons[static_cast<size_t>(wild + k)].iconType = IconType::Wild;
    icons[static_cast<size_t>(wild)].numOfWilds = pieces;
    const StripRules rules = StripRules::from(icons, wild);
    const StripShape shape{dice.range(4, 31), dice.range(0, 6)};
    return {rules, shape};
}

// buildStrips takes its draws in batches; drawCell, cell by cell, is what
// they must add up to, on random machines.
TEST(BuildStrips, BatchedDrawsAreDrawCellsDraws) {
    Random dice(2718);
    for (int machine = 0; machine < 300; ++machine) {
        const auto [rules, shape] = randomStrips(dice);

        Random batched(static_cast<uint64_t>(machine)), single(static_cast<uint64_t>(machine));
        Strips strips;
        std::array<int32_t, kFaceSize> face{};
        for (int build = 0; build < 20; ++build) {
            const int32_t left = buildStrips(rules, shape, batched, face, build > 0, strips);
            int32_t nextIconWild = 0;
            for (int reel = 0; reel < kReelCount; ++reel)
                for (int i = 0; i < shape.cells(reel); ++i) {
                    const int32_t id = drawCell(rules, single, nextIconWild);
                    if (build == 0 || i >= kRowCount) {
                        ASSERT_EQ(strips[reel][static_cast<size_t>(i)], id);
                    }
                }
            ASSERT_EQ(left, nextIconWild) << "machine " << machine << " build " << build;
            ASSERT_EQ(batched, single) << "machine " << machine << " build " << build;
            faceOf(strips, face);
        }
    }
}

// The simulator's exact stream builds from one stream with its tries taken
// ahead across builds: faces and strips alike, synced for other draws in
// between (as a pick bonus's deal draws), they are drawCell's draws. Tries
// handed to drawCell at random (half of them here, where real ones come once
// in 10^17) must not shift the stream either.
TEST(StripStream, BuildsOneAfterAnotherAreDrawCellsDraws) {
    Random dice(31416);
    for (int machine = 0; machine < 200; ++machine) {
        const auto [rules, shape] = randomStrips(dice);
        const uint64_t handOff = machine % 2 ? uint64_t{1} << 63 : 0;

        Random streamed(static_cast<uint64_t>(machine)), single(static_cast<uint64_t>(machine));
        std::array<int32_t, kFaceSize> face{}, want{};
        Strips strips;
        {
            StripStream stream(rules, streamed, handOff);
            for (int build = 0; build < 30; ++build) {
                const bool faceOnly = build % 3 != 0;
                std::array<int32_t, kFaceSize> before = face;
                const int32_t left = faceOnly ? stream.buildFace(shape, before, build > 0, face)
                                              : stream.build(shape, before, build > 0, strips);
                if (!faceOnly) faceOf(strips, face);
                // The same build, cell by cell.
                int32_t nextIconWild = 0;
                Strips one;
                for (int reel = 0; reel < kReelCount; ++reel) {
                    for (int i = 0; i < shape.cells(reel); ++i) {
                        const int32_t id = drawCell(rules, single, nextIconWild);
                        one[reel].push_back(build > 0 && i < kRowCount ? before[reel * kRowCount + 3 - i] : id);
                    }
                }
                faceOf(one, want);
                ASSERT_EQ(face, want) << "machine " << machine << " build " << build;
                if (!faceOnly) {
                    ASSERT_EQ(strips, one) << "machine " << machine << " build " << build;
                }
                ASSERT_EQ(left, nextIconWild);
                if (build % 7 == 6) {
                    // Something else draws from the stream between two builds.
                    stream.sync();
                    ASSERT_EQ(streamed, single) << "machine " << machine << " build " << build;
                    streamed.range(0, 9);
                    single.range(0, 9);
                }
            }
        }
        EXPECT_EQ(streamed, single) << "the stream ends where drawCell's does, machine " << machine;
    }
}

TEST(CellOdds, WeighEachClassAndTheWholeStackAsOneSymbol) {
    const MachineInfo& m = defaultMachine();
    const CellOdds odds = CellOdds::from(stripsOf(m));
    double total = 0;
    for (double p : odds.fresh) total += p;
    EXPECT_NEAR(total, 1, 1e-12);
    const int wild = m.wildIconID();
    for (size_t id = 0; id + 1 < m.iconInfo.size(); ++id) {
        if (static_cast<int>(id) > wild && static_cast<int>(id) < wild + m.wildPieces()) {
            EXPECT_EQ(odds.fresh[id], 0) << "upper pieces are only placed, never drawn";
            continue;
        }
        // Weights 1 / (class + 1), relative to symbol 0 (MostCommon).
        const double want = 1.0 / (static_cast<int>(m.iconInfo[id].frequency) + 1);
        EXPECT_NEAR(odds.fresh[id] / odds.fresh[0], want, 1e-6) << m.iconInfo[id].Name;
    }
    EXPECT_EQ(odds.fresh.back(), 0) << "the last entry is never drawn";
    EXPECT_EQ(odds.stack, odds.fresh[static_cast<size_t>(wild)]);
}

// ---- exact odds ----------------------------------------------------------------------------

TEST(LineOdds, RefuseMachinesTooBigToWorkOut) {
    MachineInfo m = defaultMachine();
    while (m.iconInfo.size() <= static_cast<size_t>(kMostSymbols)) m.iconInfo.push_back(m.iconInfo[0]);
    std::string error;
    lineOdds(stripsOf(m), shapeOf(m), PayoutRules::from(m.iconInfo), m.linesInfo.lineInfo, PayoutSettings{}, error);
    EXPECT_NE(error.find("up to 28 symbols"), std::string::npos) << error;
}

// ---- whole runs ---------------------------------------------------------------------------

// The exact stream draws what the game draws: the builder's faces, spin after
// spin, with each pick bonus's deal of the chests between them.
TEST(GameMath, ExactStreamShowsTheBuildersFaces) {
    const MachineInfo& m = defaultMachine();
    GameOptions options;
    options.exactStream = true;
    const GameMath math(m, options);
    std::vector<std::array<int32_t, kFaceSize>> faces;
    std::vector<int> deals;
    const FaceObserver watch = [&](std::span<const int32_t> face, int dealt) {
        std::array<int32_t, kFaceSize> f{};
        std::copy(face.begin(), face.end(), f.begin());
        faces.push_back(f);
        deals.push_back(dealt);
    };
    Random random(99);
    GameStats stats;
    math.play(3000, random, stats, nullptr, &watch);
    ASSERT_GT(stats.pickBonuses, 3u);

    Random replay(99);
    const StripRules rules = stripsOf(m);
    Strips strips;
    std::array<int32_t, kFaceSize> face{};
    const int chests = static_cast<int>(m.bonusInfo.winningAmounts.size());
    for (size_t i = 0; i < faces.size(); ++i) {
        buildStrips(rules, shapeOf(m), replay, face, i > 0, strips);
        faceOf(strips, face);
        ASSERT_EQ(face, faces[i]) << "face " << i;
        for (int d = 0; d < deals[i]; ++d)
            for (int j = chests - 1; j >= 1; --j) replay.range(0, j);
    }
    EXPECT_EQ(replay, random);
}

// With no line pays the offer comes exactly every thirty spin requests, and
// the rotation makes every fifth bonus game the pick bonus, starting from
// the horse race's place.
TEST(GameMath, OfferAndRotationFollowTheirCounts) {
    MachineInfo m = defaultMachine();
    for (IconInfo& i : m.iconInfo) i.xTwo = i.xThree = i.xFour = i.xFive = 0;
    GameOptions options;
    options.betIndex = 2;
    const GameMath math(m, options);
    Random random(1);
    GameStats s;
    math.play(30000, random, s);
    EXPECT_EQ(s.offers, 1000u);
    EXPECT_EQ(s.lineSum, 0);
    EXPECT_EQ(s.freeSum, 0);
    const uint64_t games = s.offers + s.bonusTriggers;
    // Positions 5, 1, 2, 3, 4, 5, 1, ...: games 2, 7, 12, ... are pick bonuses.
    EXPECT_EQ(s.pickBonuses, (games + 3) / 5);
    EXPECT_EQ(s.externalGames, games - s.pickBonuses);
    EXPECT_GT(s.pickBonusesFromOffers, 0u);

    // An offer's pick bonus: three picks, each worth the mean chest.
    const auto& amounts = m.bonusInfo.winningAmounts;
    double mean = 0;
    for (float a : amounts) mean += a;
    mean /= static_cast<double>(amounts.size());
    const double lineBet = m.betAmounts[2];
    const double coins = s.pickOfferSum * 40 * lineBet;
    EXPECT_NEAR(coins, static_cast<double>(s.pickBonusesFromOffers) * 3 * mean * lineBet, 1e-6 * coins);

    GameOptions noOffer = options;
    noOffer.bonusOffer = false;
    GameStats quiet;
    Random again(1);
    GameMath(m, noOffer).play(30000, again, quiet);
    EXPECT_EQ(quiet.offers, 0u);
    EXPECT_EQ(quiet.pickOfferSum, 0);
}

// A kept scatter face re-triggers without end: the round is cut, not looped.
TEST(GameMath, EndlessFreeSpinsAreCut) {
    MachineInfo m = defaultMachine();
    m.iconsPerReel = 4;
    m.iconsPerReelDifference = 0;
    const GameMath math(m, {});
    Random random(1);
    GameStats s;
    uint64_t games = 0;
    while (s.endlessRounds == 0 && games < 1000) {
        math.play(1, random, s);
        ++games;
    }
    EXPECT_EQ(s.endlessRounds, 1u);
    EXPECT_EQ(s.freeSpins, 100000u);
}

// The line tables stand in for CalculatePayout: a run evaluated either way
// is the same run, figure for figure, on both paths and with boosts.
TEST(GameMath, TablesGiveWhatCalculatePayoutGivesOverWholeRuns) {
    const MachineInfo& m = defaultMachine();
    for (bool exact : {false, true})
        for (bool boosted : {false, true}) {
            GameOptions tables;
            tables.exactStream = exact;
            tables.tripleWinPayout = boosted;
            tables.lineCount = boosted ? 17 : 40;
            GameOptions game = tables;
            game.gamePayout = true;
            GameStats a, b;
            Random ra(21), rb(21);
            GameMath(m, tables).play(20000, ra, a);
            GameMath(m, game).play(20000, rb, b);
            EXPECT_EQ(a.sum, b.sum) << exact << boosted;
            EXPECT_EQ(a.sumSquares, b.sumSquares);
            EXPECT_EQ(a.histogram, b.histogram);
            EXPECT_EQ(a.freeSpins, b.freeSpins);
            EXPECT_EQ(a.pickBonuses, b.pickBonuses);
            EXPECT_EQ(a.fiveOfKind, b.fiveOfKind);
            EXPECT_EQ(a.bigWins, b.bigWins);
            EXPECT_EQ(ra, rb);
            EXPECT_GT(a.freeSpins, 0u);
        }
}

// The table of a machine's whole game per bet index plays one game at every
// bet: it must be the very game built for that bet, figure for figure.
TEST(GameMath, TheGameAtAnotherBetIsTheGameBuiltForIt) {
    const MachineInfo& m = defaultMachine();
    GameOptions options;
    options.scenePrizes = {1875, 2916, 0, 3333};
    const GameMath lowest(m, options);
    for (int bet : {0, 3, 6}) {
        GameOptions at = options;
        at.betIndex = bet;
        GameStats built, rebet;
        Random a(12), b(12);
        GameMath(m, at).play(30000, a, built);
        GameMath(lowest, m, bet).play(30000, b, rebet);
        EXPECT_EQ(built.sum, rebet.sum) << bet;
        EXPECT_EQ(built.raceSum, rebet.raceSum) << bet;
        EXPECT_EQ(built.histogram, rebet.histogram) << bet;
        EXPECT_EQ(a, b);
        EXPECT_GT(built.raceGames, 0u);
    }
}

TEST(GameMath, RunsOfOneSeedAndStreamAreTheSame) {
    const MachineInfo& m = defaultMachine();
    const GameMath math(m, {});
    GameStats a, b, c;
    Random ra(8), rb(8), rc(9);
    math.play(50000, ra, a);
    math.play(50000, rb, b);
    math.play(50000, rc, c);
    EXPECT_EQ(a.sum, b.sum);
    EXPECT_EQ(a.histogram, b.histogram);
    EXPECT_EQ(a.pickBonuses, b.pickBonuses);
    EXPECT_NE(a.sum, c.sum);
    // Convergence sums end at the run's own totals.
    EXPECT_EQ(a.convergence.back().spins, 50000u);
    EXPECT_DOUBLE_EQ(a.convergence.back().sum, a.sum);
}

TEST(GameMath, BoostsScaleLineWinsAndRaiseTheirSymbols) {
    const MachineInfo& m = defaultMachine();
    GameOptions doubled;
    doubled.doubleWinPayout = true;
    doubled.bonusOffer = false;
    GameOptions plain;
    plain.bonusOffer = false;
    GameStats a, b;
    Random ra(4), rb(4);
    GameMath(m, plain).play(100000, ra, a);
    GameMath(m, doubled).play(100000, rb, b);
    // Same faces, line wins doubled; the pick bonus is not.
    EXPECT_DOUBLE_EQ(b.lineSum, 2 * a.lineSum);
    EXPECT_DOUBLE_EQ(b.freeSum, 2 * a.freeSum);
    EXPECT_DOUBLE_EQ(b.pickSymbolSum, a.pickSymbolSum);

    GameOptions scatter;
    scatter.moreScatter = true;
    const std::vector<IconInfo> icons = boostedIcons(m, scatter);
    EXPECT_EQ(icons[7].frequency, Frequency::Common);
    GameOptions bonus;
    bonus.moreBonus = true;
    EXPECT_EQ(boostedIcons(m, bonus)[static_cast<size_t>(m.bonusIconID())].frequency, Frequency::Common);
    const GameStats more = playOn(m, scatter, 400000, 4);
    const GameStats base = playOn(m, {}, 400000, 4);
    EXPECT_GT(more.freeSpinTriggers, base.freeSpinTriggers * 3 / 2);
}

TEST(GameStats, MergeAddsEverything) {
    const MachineInfo& m = defaultMachine();
    const GameMath math(m, {});
    GameStats one, two;
    Random r1(1), r2(2);
    math.play(20000, r1, one);
    math.play(30000, r2, two);
    GameStats all = one;
    all.merge(two);
    EXPECT_EQ(all.spins, 50000u);
    EXPECT_DOUBLE_EQ(all.sum, one.sum + two.sum);
    EXPECT_EQ(all.maxReturn, std::max(one.maxReturn, two.maxReturn));
    EXPECT_EQ(all.histogram[0], one.histogram[0] + two.histogram[0]);
    EXPECT_EQ(all.convergence.back().spins, 50000u);
    EXPECT_EQ(all.pickBonuses, one.pickBonuses + two.pickBonuses);
}

TEST(GameStats, HistogramBinsCoverTheDecades) {
    EXPECT_EQ(histogramBin(0), 0);
    EXPECT_EQ(histogramBin(0.01), 1);
    EXPECT_EQ(histogramBin(1), 21);
    EXPECT_EQ(histogramBin(1.2), 21);
    EXPECT_EQ(histogramBin(1e9), kHistogramBins - 1);
    EXPECT_DOUBLE_EQ(histogramLow(21), 1);
    for (int b = 1; b < kHistogramBins - 1; ++b) EXPECT_EQ(histogramBin(histogramLow(b) * 1.0001), b);
}

}  // namespace
}  // namespace velmor
