// The horse race's drawn look, as sprite recipes: the six horses (a
// stride of gallop frames and a standing pose each, in their jockey's
// silks), the track pieces, the stands along them, the start and finish
// markers, the distance posts, the sky, and the pieces of the screens.
#pragma once

#include <vector>

#include "bonus/race/race_definition.h"
#include "platform/assets.h"

namespace velmor::race {

// World sizes of what the scene lays out (world units; 100 reference pixels each).
inline constexpr float kHorseWidth = 1.7f, kHorseHeight = 1.3f;
inline constexpr float kLaneHeight = 0.9f;
// y of the top lane's centre; the lanes run downwards from it.
inline constexpr float kTopLaneY = 1.27f;
// The track piece's height and its centre's y: outer rail, six lanes, inner rail, infield.
inline constexpr float kPieceHeight = 7.24f, kPieceCentreY = -1.5f;
inline constexpr float kStandHeight = 2.6f, kStandCentreY = 3.42f;

struct HorseArt {
    std::vector<SpriteId> stride;  // one gallop stride
    SpriteId standing;
};

// `number` is the saddle cloth's number (1..6).
HorseArt horseArt(Assets& assets, const HorseLook& look, int number);
SpriteId horseShadow(Assets& assets);
SpriteId hoofDust(Assets& assets);

// The lanes between their rails with the infield below; `variant` 0..2 varies the dirt's marks.
SpriteId trackPiece(Assets& assets, const RaceDefinition& race, int variant);
// Behind the outer rail: `variant` 0 and 1 are stands full of spectators, 2 a hedge with trees.
SpriteId stands(Assets& assets, const RaceDefinition& race, int variant);
SpriteId sky(Assets& assets);
SpriteId hills(Assets& assets);
SpriteId startGate(Assets& assets);
SpriteId finishLine(Assets& assets);
SpriteId distancePost(Assets& assets, int metres);

// Screen pieces.
SpriteId colourButtonPlate(Assets& assets, const HorseLook& look);
SpriteId boardPanel(Assets& assets);
SpriteId minimapBand(Assets& assets);
SpriteId minimapMarker(Assets& assets);
SpriteId minimapLane(Assets& assets);
SpriteId minimapFinish(Assets& assets);

}  // namespace velmor::race
