// Lays out the screen-space UI: every active object with a UiRect, in draw
// order (canvas sortingOrder, then hierarchy order), with its screen rect.
// An object's local scale x and y stretch its own rect's width and height
// (scale 1 is the UiRect's size).
#pragma once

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

}  // namespace velmor
