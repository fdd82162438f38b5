// The race's sounds, synthesised like the game's others (art/sounds.h):
// the start signal, the drumming of six horses' hooves (looped), and the
// cheer with its fanfare when the backed horse comes home.
#pragma once

#include "platform/assets.h"

namespace velmor::race {

enum class RaceSound { Start, Hooves, End };

// Adds the clip's recipe once and returns its id.
ClipId raceClip(Assets& assets, RaceSound sound);

}  // namespace velmor::race
