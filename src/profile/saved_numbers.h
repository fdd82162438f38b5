// The profile's saved numbers as a sound profile holds them: each key's
// first-run value, and the range that no play can leave.
//
// A store written by an older or damaged copy of the game may hold anything
// under a key. Reading through loadSavedInt / loadSavedFloat, a key that is
// absent reads as 0 (as every absent key does); one that holds something no
// sound profile holds (a text, not-a-number, an infinity, coins below 0, a
// level past the ladder's end, a counter so large that counting on would
// overflow) is logged and reads as the key's first-run value, which is
// written back so the store is sound again.
#pragma once

#include <string_view>

namespace velmor {

class Preferences;

// The largest count a saved counter may hold: far beyond any play, and far
// enough below the int limit that the increments of play cannot overflow it.
inline constexpr int kMaxSavedCount = 1'000'000'000;

int loadSavedInt(Preferences& p, std::string_view key);
float loadSavedFloat(Preferences& p, std::string_view key);

// Creation step 6, the first-run values. On a store with no profile at all
// they are all written, "Coins" last. A store without "Coins" but with other
// progress is an existing profile that lost that key (or a first start cut
// short): only the missing keys get their first-run values, and it is logged;
// the progress that is there is never written over.
void writeFirstRunValues(Preferences& p);

}  // namespace velmor
