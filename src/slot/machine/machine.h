// MachineInfo: one slot machine as a machine file describes it, and the
// loader that reads and checks data/machines/<name>.json.
//
// The loader reports every fault at once, one line each, as
// "<file>:<field.path>: <what is wrong>", and returns no machine when there
// is any: a broken machine is never played. It creates no scene objects, so
// the game, velmor-eval and the simulator share it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "slot/machine/slot_records.h"

namespace velmor {

// Where the scene puts things; reels and paylines are in world units (the
// slot camera looks at them), controls in reference pixels.
struct MachineLayout {
    std::string title;
    Vec2 cameraPosition{0.155f, -1.53f};
    float orthographicSize = 5.5f;
    Color backgroundTop = Color::rgb8(40, 12, 70);
    Color backgroundBottom = Color::rgb8(10, 4, 30);
    Color frame = Color::rgb8(255, 200, 70);
};

// The more-scatter boost raises the symbol at this position of iconInfo, whatever its type.
inline constexpr int kMoreScatterIcon = 7;

struct MachineInfo {
    std::string name;  // the file's stem

    PayoutOrder payoutOrder = PayoutOrder::fromLeft;
    int32_t iconsPerReel = 8;
    int32_t iconsPerReelDifference = 0;
    float iconSize = 1;
    float spinSpeed = 20;
    float reboundAmount = 0;
    int32_t reboundSpeed = 10;
    int32_t maxBet = 0;
    std::vector<float> betAmounts;
    bool longSpin = false;
    int32_t scatterSize = 0;

    std::vector<IconInfo> iconInfo;
    std::vector<ClipRecipe> audioInfo;  // by position: 1 reel stop, 2 free spins, 3-7 the pick bonus
    LinesInfo linesInfo;
    std::vector<ButtonInfo> buttonInfo;
    std::vector<DisplayInfo> displayInfo;
    BonusInfo bonusInfo;
    MachineLayout layout;

    // The name players see: the layout's title, or the file's stem without one.
    const std::string& title() const { return layout.title.empty() ? name : layout.title; }
    // First entry of the type, or -1.
    int firstOfType(IconType type) const;
    int wildIconID() const { return firstOfType(IconType::Wild); }
    int bonusIconID() const { return firstOfType(IconType::Bonus); }
    // Pieces of the stacked wild (numOfWilds of the first Wild entry).
    int wildPieces() const;
    // Cells of reel r: iconsPerReel + r * iconsPerReelDifference.
    int cellsOnReel(int reel) const { return iconsPerReel + reel * iconsPerReelDifference; }
};

struct MachineLoad {
    std::optional<MachineInfo> machine;
    std::vector<std::string> errors;

    bool ok() const { return machine.has_value(); }
    // Every error on a line of its own.
    std::string report() const;
};

// `file` names the source in messages.
MachineLoad parseMachine(std::string_view jsonText, const std::string& file);
MachineLoad loadMachine(const std::string& path);

// Where the game's machine files live: $VELMOR_MACHINES_DIR when set, else
// the machines folder of the shipped data (platform/data_dir.h).
std::string machinesDirectory();
std::string defaultMachinePath();

}  // namespace velmor
