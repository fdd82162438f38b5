// ClipArea: sprites, texts and lines below this object are drawn only inside
// a world-space rectangle around it (the window through which reels are seen).
#pragma once

#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

class ClipArea : public Component {
public:
    Vec2 size{1, 1};    // world units, centred on the object
    Vec2 offset{0, 0};  // from the object's position
};

}  // namespace velmor
