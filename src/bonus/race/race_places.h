// Placing: every frame the controller walks its list of horses and gives
// the next place to each one that has reached the line and has none yet.
// What a placing starts may re-sort the list while the walk goes through
// it; the walk goes on by position, so horses that reach the line in the
// same frame are placed in the order the walk meets them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "bonus/race/race_rules.h"

namespace velmor::race {

// `runOf(entry)` gives the entry's HorseRun; `placed(entry)` runs at once
// after the entry's place is given.
template <class Entry, class RunOf, class OnPlaced>
void placeFinishers(std::vector<Entry>& order, int32_t& next, RunOf runOf, OnPlaced placed) {
    for (size_t i = 0; i < order.size(); ++i) {
        Entry entry = order[i];
        auto& run = runOf(entry);
        if (run.TrackCompletionPercentage() < 1 || run.Place != kUnplaced) continue;
        run.Place = next;
        next += 1;
        placed(entry);
    }
}

// Sorts by place, the unplaced last; horses of equal place keep their order.
template <class Entry, class RunOf>
void sortByPlace(std::vector<Entry>& order, RunOf runOf) {
    std::stable_sort(order.begin(), order.end(),
                     [&](const Entry& a, const Entry& b) { return runOf(a).Place < runOf(b).Place; });
}

}  // namespace velmor::race
