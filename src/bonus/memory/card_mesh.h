// The memory card as a 3D mesh: a thin slab with rounded corners, lying on
// the table (x across, z up the table, y up from it), centred on its origin.
#pragma once

#include <vector>

#include "platform/mesh.h"

namespace velmor::Memory {

inline constexpr float kCardWidth = 0.92f;
inline constexpr float kCardDepth = 1.1f;  // along z: the card's height as the player sees it
inline constexpr float kCardThickness = 0.035f;

// Sub-meshes, which are also the card renderer's materials.
enum CardMaterial { kBackMaterial = 0, kFaceMaterial = 1, kEdgeMaterial = 2 };

// The top (+y) shows the back; the underside the face, whose picture reads
// upright once the card is turned over about its long (z) axis. Faces wind
// so the renderer culls whichever side is turned away.
Mesh cardMesh(float width = kCardWidth, float depth = kCardDepth, float thickness = kCardThickness,
              float cornerRadius = 0.08f, int cornerSteps = 5);

// The soft shadow a card throws on the table: a band from `color` at the
// card's outline fading to nothing `blur` beyond it. It has no middle, which
// the card covers: the software renderer pays for every pixel it is given.
Mesh shadowRing(float width, float depth, float cornerRadius, float blur, Color color);

// The outline of the playing field on the table (y = 0), as a closed loop of points.
std::vector<Vec3> fieldOutline(float width, float depth, float cornerRadius);

}  // namespace velmor::Memory
