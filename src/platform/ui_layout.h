// Lays out the screen-space UI: every active object with a UiRect, in draw
// order (canvas sortingOrder, then hierarchy order), with its screen rect.
// An object's local scale x and y stretch its own rect's width and height
// (scale 1 is the UiRect's size).
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"

namespace velmor {

class World;

struct UiItem {
    GameObject object;
    Rect screenRect;  // pixels, top-left origin
    Rect clip;        // the screen, narrowed by nothing for now
};

// Scale from reference pixels to the screen: width / 600.
float uiScale(int screenWidth);
std::vector<UiItem> layoutUi(const World& world, int screenWidth, int screenHeight);

// Where a script or a test presses the shown UI button that invokes
// `operation` on `target` (the topmost of them): the centre of its rect in
// screen pixels, bottom-left origin as input uses. None when no such button is shown.
std::optional<Vec2> uiButtonPoint(const World& world, int screenWidth, int screenHeight, GameObject target,
                                  std::string_view operation);

}  // namespace velmor
