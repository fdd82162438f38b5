// The memory table's drawn looks and sounds, as recipes: card faces and the
// card back, the felt, the glow of a winner
// and of the keyboard cursor, and the flip and win sounds.
#pragma once

#include "bonus/memory/memory_deck.h"
#include "platform/assets.h"

namespace velmor::Memory {

// Card faces are drawn at this size; the card mesh has the same proportions.
inline constexpr int kFacePixelsWide = 200;
inline constexpr int kFacePixelsHigh = 240;

// The face of a picture's card: the picture on an ivory card framed in its
// colour, its value below it and small copies in two corners.
SpriteId cardFace(Assets& assets, const MemoryPicture& picture);
// The one back every card shows face down.
SpriteId cardBack(Assets& assets);
// The picture and its value as one chip of the prize list, `width` x `height` pixels.
SpriteId prizeChip(Assets& assets, const MemoryPicture& picture, int width, int height);

// The table seen through the backdrop camera: a wooden rail around the
// felt, with a soft light over the middle.
SpriteId tableFelt(Assets& assets);
// A dark band behind the title and the prize list.
SpriteId shadeBand(Assets& assets, int width, int height);

// The end banner's plate: opaque, framed in gold.
SpriteId bannerPlate(Assets& assets, int width, int height);

// Soft lights laid flat on the table under a card.
SpriteId winnerGlow(Assets& assets);
SpriteId cursorGlow(Assets& assets);

ClipId flipSound(Assets& assets);
ClipId dealSound(Assets& assets);

}  // namespace velmor::Memory
