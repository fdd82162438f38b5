// The leaderboard scene "LeaderBoardSampleScene", which the slot's RANKS button opens.
#pragma once

namespace velmor {

class Engine;
class LeaderBoardScreen;

// Registers the scene, and from then on keeps the player's records as the profile changes.
void registerLeaderboardScene(Engine& engine);
// Builds the screen into the current scene (a scene builder, or a test).
LeaderBoardScreen& buildLeaderboardScene(Engine& engine);

}  // namespace velmor
