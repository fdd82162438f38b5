// The loop a screen plays from the moment it is built, in the music group
// (the player's music level and the ducks under banners apply to it).
#pragma once

#include "art/sounds.h"
#include "platform/game_object.h"

namespace velmor {

class Engine;

// Scene music sits under the scene's effects: loud enough to carry, never
// over a click or a win.
inline constexpr float kSceneMusicVolume = 0.5f;

// An object named "Music" whose source loops `music`, already playing.
GameObject addSceneMusic(Engine& engine, Sound music, float volume = kSceneMusicVolume);

}  // namespace velmor
