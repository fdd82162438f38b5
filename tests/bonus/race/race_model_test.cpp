// The placing walk and the whole race as numbers.
#include "bonus/race/race_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bonus/race/race_places.h"
#include "platform/random.h"

namespace velmor::race {
namespace {

// The order list, the run data and the next free place are the three things placeFinishers and
// sortByPlace share. A test marks finishers and then calls walk once for each frame it plays, so
// places carry on from one walk to the next.
struct Field {
    std::vector<HorseRun> runs = std::vector<HorseRun>(6);
    std::vector<int> order{0, 1, 2, 3, 4, 5};
    int32_t next = 1;
    std::vector<int> placedInTurn;

    HorseRun& run(int i) { return runs[static_cast<size_t>(i)]; }
    void finish(std::initializer_list<int> horses) {
        for (int h : horses) run(h).trackCompletionPercentage = 1;
    }
    void walk() {
        auto runOf = [this](int i) -> HorseRun& { return run(i); };
        // The list is sorted again after each single placing, not once at the end of the walk.
        // With 1 and 4 on the line it goes to 1,0,2,3,4,5 and then to 1,4,0,2,3,5.
        placeFinishers(order, next, runOf, [&](int i) {
            placedInTurn.push_back(i);
            sortByPlace(order, runOf);
        });
    }
};

TEST(Placing, HorsesOnTheLineInOneFrameArePlacedInTheListsOrder) {
    Field f;
    f.finish({4, 1});
    f.walk();
    EXPECT_EQ(f.placedInTurn, (std::vector<int>{1, 4}));
    EXPECT_EQ(f.run(1).Place, 1);
    EXPECT_EQ(f.run(4).Place, 2);
    EXPECT_EQ(f.next, 3);
    EXPECT_EQ(f.order, (std::vector<int>{1, 4, 0, 2, 3, 5})) << "placed first, the rest keep their order";
    // The next frame: one more, and those already placed keep their places.
    f.finish({0});
    f.walk();
    EXPECT_EQ(f.run(0).Place, 3);
    EXPECT_EQ(f.run(1).Place, 1);
    EXPECT_EQ(f.order, (std::vector<int>{1, 4, 0, 2, 3, 5}));
    // Marked as 5, 3, 2 but placed as 2, 3, 5: the list's order decides, not the order of marking.
    f.finish({5, 3, 2});
    f.walk();
    EXPECT_EQ(f.run(2).Place, 4);
    EXPECT_EQ(f.run(3).Place, 5);
    EXPECT_EQ(f.run(5).Place, 6);
    EXPECT_EQ(f.next, 7);
}

TEST(Placing, AHorseNotYetOnTheLineIsNotPlaced) {
    Field f;
    f.run(2).trackCompletionPercentage = 0.9999f;
    f.walk();
    EXPECT_TRUE(f.placedInTurn.empty());
    EXPECT_EQ(f.run(2).Place, kUnplaced);
}

RaceDefinition shortRace() {
    RaceDefinition r;
    r.trackPieces = 3;
    r.pieceWidth = 6;
    r.startLine = 1.55f;
    r.finishLine = 12;
    return r;
}

TEST(RaceModel, EveryHorseGetsOnePlaceAndTheOrderFollowsTheFinishTimes) {
    // One source serves all fifty visits, so each race starts where the last one left the stream.
    Random random(11);
    for (int visit = 0; visit < 50; ++visit) {
        const RaceOutcome r = runRace(shortRace(), random, 1.0f / 60);
        ASSERT_TRUE(r.complete);
        // Sorting a copy and comparing it with 1 to 6 rules out shared, skipped and missing places
        // at once.
        std::vector<int32_t> places(r.place.begin(), r.place.end());
        std::sort(places.begin(), places.end());
        EXPECT_EQ(places, (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
        for (int a = 0; a < kHorseCount; ++a)
            for (int b = 0; b < kHorseCount; ++b)
                if (r.place[a] < r.place[b]) {
                    // Not strictly less: two horses can cross in the same frame, with equal times
                    // but different places.
                    EXPECT_LE(r.finishTime[a], r.finishTime[b]);
                }
    }
}

TEST(RaceModel, TheSameSourceRunsTheSameRace) {
    Random a(5), b(5);
    const RaceOutcome x = runRace(shortRace(), a, 1.0f / 60), y = runRace(shortRace(), b, 1.0f / 60);
    EXPECT_EQ(x.place, y.place);
    EXPECT_EQ(x.frames, y.frames);
    EXPECT_EQ(a, b) << "the same number of draws";
}

TEST(RaceModel, ARaceCutShortLeavesHorsesUnplaced) {
    Random random(1);
    // The last argument, 2, ends the run before a horse can cover the distance from 1.55 to 12.
    const RaceOutcome r = runRace(shortRace(), random, 1.0f / 60, 0, 2);
    EXPECT_FALSE(r.complete);
    for (int32_t p : r.place) EXPECT_EQ(p, kUnplaced);
}

}  // namespace
}  // namespace velmor::race
