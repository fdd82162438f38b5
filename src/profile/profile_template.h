// The profile's object template and the lookups every scene uses to reach
// the one profile.
#pragma once

#include "platform/game_object.h"

namespace velmor {

class Engine;
class UserData;

// Registers the template "UserData": a root tagged "Player" carrying the
// profile, its audio source, the title bar panels "CoinInfo", "LevelInfo"
// and "ExpInfo" with their labels and the experience bar, and below them the
// hidden "StoreNotice" line (store_notice.h).
void registerProfileTemplate(Engine& engine);

// Reference pixels of the title bar (600 x 1024 portrait screen): scenes
// lay their own top edge out below this.
inline constexpr float kTitleBarHeight = 72;
// Width of the experience bar at scale 1; at the full scale of 42 it fills its track.
inline constexpr float kExperienceBarBaseWidth = 6;

// The profile (on the object tagged "Player"), or null.
UserData* findProfile(Engine& engine);

// Makes sure the profile exists: when no object "UserData(Clone)" is found,
// instantiates the template at the asker's position and rotation (its
// creation runs before this returns). Returns the profile.
UserData* ensureProfile(Engine& engine, GameObject asker = {});

}  // namespace velmor
