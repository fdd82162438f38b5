// Sprite recipes of the start-up screens and the lobby: the game's logo, the
// loading bar, the machine cards drawn from their recipes in lobby.json, the
// padlock, and the lobby's GUI skin. Each recipe is added once by name.
#pragma once

#include "lobby/lobby_file.h"
#include "platform/assets.h"
#include "platform/gui.h"

namespace velmor {

// The backdrop of the start-up screens and the lobby, 600 x 1024.
SpriteId startBackdrop(Assets& assets);
// The game's name under a slot machine emblem, 480 x 300.
SpriteId gameLogo(Assets& assets);

struct LoadingBarArt {
    SpriteId track, fill;
};
LoadingBarArt loadingBarArt(Assets& assets);

// A machine's card: its gradient, border, glyph and caption. Three times the
// size of a lobby button, so the featured card stays sharp.
SpriteId machineCard(Assets& assets, const LobbyIcon& icon);
SpriteId padlock(Assets& assets);
// A soft gold frame drawn around the machine under the pointer.
SpriteId cardHighlight(Assets& assets);

// The lobby's skin: the row's box, the page buttons, the labels.
struct LobbySkin {
    GuiStyle box;
    GuiStyle pageButton;
    GuiStyle levelLabel;
    GuiStyle emptyPage;  // a page of the row with no machine on it
    GuiStyle heading;
    GuiStyle body;
    GuiStyle playButton;
    GuiStyle backButton;
    SpriteId card;  // the featured machine's panel
};
LobbySkin lobbySkin(Assets& assets);

}  // namespace velmor
