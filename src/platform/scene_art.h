// The art a scene or an object template is made of, learnt without building
// it for real: its builder runs into a throwaway engine in which nothing
// comes alive (no component's entry point runs, nothing plays, nothing is
// saved), and every sprite recipe it made is added to the engine's assets.
// Builders add their recipes once by name, so the real build later finds
// these very sprites, and pictures made of them ahead (sprite_prefetch.h)
// are the ones it draws.
//
// The throwaway engine reads the same preferences and has the same screen
// size, so a builder that chooses by them makes the same choice. Templates
// are not registered in it: what a builder instantiates is not learnt.
//
// The sizes the scene draws its sprites at on this screen are learnt too,
// from a frame of the throwaway world with every object shown, and left in
// the engine's SpritePrefetch as expected sizes.
#pragma once

#include <string_view>
#include <vector>

#include "platform/assets.h"

namespace velmor {

class Engine;

// Empty for an unknown name; a builder that throws gives what it made so far.
std::vector<SpriteId> sceneSprites(Engine& engine, std::string_view scene);
std::vector<SpriteId> templateSprites(Engine& engine, std::string_view templateName);

}  // namespace velmor
