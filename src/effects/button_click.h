// ButtonClick: a press on its object's collider plays the click sound of
// another object (one shared sound source serves every button of a screen).
// A press that lands on screen UI drawn over the button is the UI's, and
// makes no click here.
#pragma once

#include "platform/behavior.h"

namespace velmor {

class ButtonClick : public Behavior {
public:
    GameObject SoundSource;  // carries the AudioSource that is played

    void onPointerDown() override;
};

}  // namespace velmor
