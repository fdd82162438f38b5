/*
 * Loads the player's id from the preferences, or makes and stores a new one, and derives the shown
 * name from it. The name itself is not stored, so it follows the id.
 */
#include "leaderboard/board_player.h"

#include <algorithm>
#include <cctype>

#include "platform/preferences.h"
#include "platform/random.h"

namespace velmor {

namespace {

bool wellFormed(const std::string& id) {
    return id.size() == 16 &&
           std::all_of(id.begin(), id.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

BoardPlayer boardPlayer(Preferences& prefs, uint64_t seed) {
    BoardPlayer p;
    p.id = prefs.getString(kBoardPlayerKey);
    // An empty string fails the length test, so it leads to a new id as well.
    if (!wellFormed(p.id)) {
        // Its own stream: making an identity must not move the game's draws.
        Random random(seed ^ 0x6C62272E07BB0142ull);
        static const char* hex = "0123456789abcdef";
        p.id.clear();
        for (int i = 0; i < 16; ++i) p.id += hex[random.range(0, 16)];
        prefs.setString(kBoardPlayerKey, p.id);
    }
    // The last four digits form the tag: an id ending in 3f9a shows as "Player 3F9A".
    std::string tag = p.id.substr(12);
    std::transform(tag.begin(), tag.end(), tag.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    p.name = "Player " + tag;
    return p;
}

}  // namespace velmor
