// CardCursor: the keyboard's way to play. The arrow keys move a soft
// light over the board (it appears at the first key), and Space or Enter
// turns the card under it, exactly as a press would. It rests while the
// ClickController is off, so the keyboard, like the pointer, turns nothing
// once the game has ended.
#pragma once

#include "platform/behavior.h"

namespace velmor::Memory {

class CardCursor : public Behavior {
public:
    GameObject marker;  // laid flat on the table under the card
    int position = -1;  // deck position; -1 until the first key

    void onFrame() override;
    void move(int dx, int dz);
};

}  // namespace velmor::Memory
