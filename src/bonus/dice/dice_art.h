// The dice table's own looks: the felt the dice land on and their shadow.
#pragma once

#include "platform/assets.h"

namespace velmor {

// A rounded green baize with a gold rail and a stitched inner line.
SpriteId diceFelt(Assets& assets, int width, int height);
// A soft dark ellipse that sits under a die.
SpriteId dieShadow(Assets& assets);

}  // namespace velmor
