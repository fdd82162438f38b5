// Portrait scenes laid out in reference pixels: a main camera that shows the
// 600 x 1024 reference screen (ui.h) at 100 pixels to a world unit, centred
// on the world's origin, and builders of the sprites and world texts placed
// on it. A scene written this way reads like its own sketch on paper.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/text.h"

namespace velmor {

class Camera;
class Engine;

inline constexpr float kPortraitPixelsPerUnit = 100;

// The world point under reference pixel (x, y) (top-left origin), at depth z.
Vec3 portraitPoint(float x, float y, float z = 0);

// The scene's main camera (tagged "MainCamera"), orthographic, of the reference screen's shape.
Camera& addPortraitCamera(Engine& engine, Color background);

GameObject addSprite(Engine& engine, const std::string& name, Vec3 at, SpriteId sprite, int sortingOrder,
                     GameObject parent = {});

// A world text of line height `height` (world units), anchored at `at`;
// the alignment follows the anchor's side.
TextMesh& addText(Engine& engine, const std::string& name, Vec3 at, const std::string& text, float height, Color color,
                  TextAnchor anchor = TextAnchor::MiddleCenter, float outline = 0, int sortingOrder = 30);

}  // namespace velmor
