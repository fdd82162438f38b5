// The wheel's generated looks: five skins (slice, lit slice, peg, lit peg,
// rim and pointer background each), the reward icons, the pointer, the hub
// and the screen's pieces, and the peg's tick. Every recipe is added once
// by name, so asking again is cheap.
#pragma once

#include <array>
#include <string>

#include "bonus/wheel/wheel_setup.h"
#include "platform/assets.h"

namespace velmor::Quillon {

// The skin folders, one entry per `WheelTheme`; sprites are named
// "Skins/<folder>/<theme>", e.g. "Skins/Chunk/Theme1".
struct WheelSkins {
    std::array<SpriteId, kThemeCount> chunk{}, chunkLit{}, dot{}, dotLit{}, border{}, arrow{};
    // The colours a skin's slices take in turn; the normal slice is drawn
    // pale so each colours it, the lit one keeps its own.
    std::array<std::array<Color, 4>, kThemeCount> sliceColors{};
};

WheelSkins loadWheelSkins(Assets& assets);
// The drop-down's name of a skin ("Royal", "Ocean"...).
const char* themeTitle(int theme);
// The colour of slice `index` in a skin.
Color sliceColor(const WheelSkins& skins, int theme, int index);

// The icon of a reward: its own glyph, else the look of its kind.
SpriteId rewardIcon(Assets& assets, const RewardItem& reward);

SpriteId wheelBackdrop(Assets& assets);
SpriteId wheelHalo(Assets& assets);
SpriteId wheelHub(Assets& assets);
SpriteId pointerGem(Assets& assets);
SpriteId coinIcon(Assets& assets);
SpriteId wheelCoin(Assets& assets);  // a coin of the shower, in the world

ClipId pegTick(Assets& assets);

}  // namespace velmor::Quillon
