// A die as a cube mesh: its six faces drawn on one atlas, the turn that
// shows a face to the camera, and the shading that follows its turning.
//
// Faces as a die has them, opposite ones adding to 7: 1 looks at the camera
// (-z) when the die is unturned, 6 away from it, 2 up, 5 down, 3 right, 4 left.
#pragma once

#include "platform/assets.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace velmor {

// The six faces on one sprite: 1 2 3 on the top row, 4 5 6 below.
SpriteId dieFaces(Assets& assets);
// A cube of side 1 around its centre, one quad per face, mapped onto dieFaces.
Mesh dieMesh();
// The outward normal of a face (1..6) in the die's own space.
Vec3 faceNormal(int value);
// Euler degrees (as GameObject rotations take them) that turn face `value` towards the camera.
Vec3 faceTowardsCamera(int value);
// The face (1..6) that a die with this world matrix shows most along `direction`.
int faceAlong(const Mat4& toWorld, Vec3 direction);
// Per-face vertex colours: brighter the more a face turns to `light` (the direction it comes from).
void shadeDie(Mesh& mesh, const Mat4& toWorld, Vec3 light);

}  // namespace velmor
