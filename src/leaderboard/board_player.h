// Who the player is on the online board: a random id made once and kept in
// the store, and the name shown beside the score ("Player 3F9A").
#pragma once

#include <cstdint>
#include <string>

namespace velmor {

class Preferences;

inline constexpr const char* kBoardPlayerKey = "LeaderboardPlayer";

struct BoardPlayer {
    std::string id;  // 16 lowercase hexadecimal digits
    std::string name;
};

// The stored identity; a missing or malformed one is replaced by a new one
// drawn from `seed` (the moment of the first visit will do).
BoardPlayer boardPlayer(Preferences& prefs, uint64_t seed);

}  // namespace velmor
