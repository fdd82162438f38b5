// What the race scene is made of, read from its data file: the six horses
// (name and colours), the horses' start, the track and the camera. The
// file is checked in full when it is read; every fault is reported as
// "file:field.path: what is wrong" and a file with faults is never raced.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "bonus/race/horse_run.h"
#include "bonus/race/race_rules.h"
#include "platform/math.h"

namespace velmor::race {

struct HorseLook {
    std::string colour;  // one of kColours, in their order
    std::string name;    // shown on the results board
    Color silks;         // the jockey's silks, the saddle cloth and the minimap marker
    Color coat;          // the horse's own coat
};

// Distances in world units; the reference screen shows 6 across.
struct RaceDefinition {
    std::array<HorseLook, kHorseCount> horses;
    float startX = 0.8f;   // every horse's centre at the start
    float radius = 0.75f;  // each horse's circle; its front is the horse's nose
    float startVelocity = 0;
    float animationSpeedDelta = 0.5f;
    int trackPieces = 9;
    float pieceWidth = 6;
    float startLine = 1.55f;
    float finishLine = 44;
    float cameraStartX = 3;

    // The track's pieces are drawn at this many pixels a unit; their laid
    // width is what the drawn pieces measure, so a width that is no whole
    // number of pixels is measured the same here and in the scene.
    static constexpr float kPixelsPerUnit = 100;
    float drawnPieceWidth() const;
    int piecePixels() const;
    // The laid width of the track, piece by piece, as the scene's track sums it.
    float trackWidth() const;
    TrackMarks marks() const { return {startLine, finishLine, trackWidth()}; }
};

struct RaceLoad {
    std::optional<RaceDefinition> race;
    std::vector<std::string> errors;
    bool ok() const { return race.has_value(); }
};

RaceLoad loadRaceDefinition(const std::string& path);
RaceLoad parseRaceDefinition(const std::string& text, const std::string& file);
// The shipped race: <data>/race/horse-race.json.
std::string defaultRacePath();

}  // namespace velmor::race
