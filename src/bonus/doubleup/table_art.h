// The double-up table's generated look and sound: the felt and its rail,
// the buttons, the frame and shadow of a dealt card, the plates, and the
// clips of dealing, winning and losing.
#pragma once

#include <string>

#include "art/sprites.h"
#include "platform/assets.h"
#include "platform/math.h"

namespace velmor {

// The whole 600 x 1024 screen: felt above `railTop` (a fraction of the
// height), the wooden rail the buttons sit on below, the printed odds.
SpriteId tableFelt(Assets& assets, float railTop);

// A raised button with a caption and a smaller note beside it ("RED", "×2").
ButtonLooks tableButton(Assets& assets, const std::string& caption, const std::string& note, Color base, int width,
                        int height);
// A suit button: the suit's symbol in its ink on ivory, with its pay below.
ButtonLooks suitButton(Assets& assets, const std::string& symbol, int width, int height);

// Drawn over a dealt card (a fine edge that smooths its outline) and behind
// it (a soft shadow on what lies below). Sizes in card units; `ppu` is the
// sprite's pixels per card unit.
SpriteId cardFrame(Assets& assets, Vec2 cardSize, float cornerRadius, float ppu);
SpriteId cardShadow(Assets& assets, Vec2 cardSize, float cornerRadius, float ppu);

// A dark plate with a gold rim (the stake, the notices).
SpriteId tablePlate(Assets& assets, const std::string& name, int width, int height, Color fill);

ClipId dealClip(Assets& assets);
ClipId doubleWinClip(Assets& assets);
ClipId dealerWinsClip(Assets& assets);

}  // namespace velmor
