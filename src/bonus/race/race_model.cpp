#include "bonus/race/race_model.h"

#include <vector>

#include "bonus/race/race_places.h"
#include "platform/random.h"

namespace velmor::race {

namespace {
// A wait of s seconds is over once the clock, give or take this, reaches its end (as routines wait).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

RaceOutcome runRace(const RaceDefinition& race, Random& random, float frameTime, double pressTime, double maxSeconds) {
    RaceOutcome out;
    const TrackMarks marks = race.marks();
    std::array<HorseRun, kHorseCount> horses{};
    std::array<bool, kHorseCount> running{};
    std::array<double, kHorseCount> redrawAt{};
    std::vector<int> order;  // the controller's list, re-sorted at each placing
    for (int i = 0; i < kHorseCount; ++i) {
        HorseRun& h = horses[static_cast<size_t>(i)];
        h.Velocity = race.startVelocity;
        h.AnimationSpeedDelta = race.animationSpeedDelta;
        h.newPos = {race.startX, 0, 0};
        h.collisionSphere = Sphere2({race.startX, 0}, race.radius);
        running[static_cast<size_t>(i)] = true;
        order.push_back(i);
    }
    auto runOf = [&](int i) -> HorseRun& { return horses[static_cast<size_t>(i)]; };

    double time = pressTime;
    int32_t next = 1;
    int placedCount = 0;
    // The frame after the press: the horses become active and set up.
    time += frameTime;
    out.frames = 1;
    for (int i = 0; i < kHorseCount; ++i) {
        horses[static_cast<size_t>(i)].newVelocity = drawSpeed(random);
        redrawAt[static_cast<size_t>(i)] = time + drawRedrawWait(random);
    }
    for (;;) {
        placeFinishers(order, next, runOf, [&](int i) {
            out.finishTime[static_cast<size_t>(i)] = time - pressTime;
            ++placedCount;
            sortByPlace(order, runOf);
        });
        if (placedCount == kHorseCount) break;
        for (int i = 0; i < kHorseCount; ++i)
            if (running[static_cast<size_t>(i)])
                running[static_cast<size_t>(i)] = runFrame(horses[static_cast<size_t>(i)], frameTime, marks);
        // Routines resume after the frame's steps, and never in the frame that set them waiting.
        if (out.frames > 1) {
            for (int i = 0; i < kHorseCount; ++i) {
                if (time + kTimeEpsilon < redrawAt[static_cast<size_t>(i)]) continue;
                horses[static_cast<size_t>(i)].newVelocity = drawSpeed(random);
                redrawAt[static_cast<size_t>(i)] = time + drawRedrawWait(random);
            }
        }
        if (time - pressTime >= maxSeconds) break;
        time += frameTime;
        ++out.frames;
    }
    for (int i = 0; i < kHorseCount; ++i) out.place[static_cast<size_t>(i)] = horses[static_cast<size_t>(i)].Place;
    out.complete = placedCount == kHorseCount;
    return out;
}

}  // namespace velmor::race
