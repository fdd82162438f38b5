// ColliderButton: a button in the world, as UiButton is one on the screen —
// an object with a box collider (and usually a sprite) on which a press and
// a release invoke `operation` on `target` as a message. It shows `down`
// while held and `up` otherwise; a release off the button does nothing.
#pragma once

#include <string>

#include "platform/assets.h"
#include "platform/behavior.h"

namespace velmor {

class ColliderButton : public Behavior {
public:
    GameObject target;  // none: the button's own object
    std::string operation;
    Value argument{};
    bool interactable = true;
    SpriteId up{}, down{};  // looks for the object's SpriteRenderer; none leaves it alone

    bool held() const { return held_; }
    // Shows the look for the current state (after `up` or `down` changed).
    void refresh();

    void onPointerDown() override;
    void onPointerUp() override;

private:
    bool held_ = false;
};

}  // namespace velmor
