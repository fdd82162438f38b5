// The records that describe one five-reel, four-row slot machine: symbols,
// reels and their cells, paylines, buttons, displays, clips and the pick
// bonus. Plain data: every field starts zero, false or empty unless stated.
// Handles to scene objects, sprites and clips are non-owning; records loaded
// from a machine file carry recipes (art, layout, sound names) instead, which
// the scene turns into objects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "slot/machine/audio_info.h"
#include "slot/machine/slot_enums.h"

namespace velmor {

constexpr int kReelCount = 5;
constexpr int kRowCount = 4;
constexpr int kFaceSize = kReelCount * kRowCount;
constexpr int kLineCount = 40;

// How a symbol tile is drawn: a glyph (an emoji, or text) on a framed tile
// with a vertical gradient. `animation` names the derived frames of its win
// animation ("pulse", "glow", "rotate" or "none").
struct SymbolArt {
    std::string glyph;
    bool emoji = true;  // false: the glyph is drawn as bold text in glyphColor
    Color top = Color::rgb8(70, 40, 120);
    Color bottom = Color::rgb8(30, 15, 60);
    Color border = Color::rgb8(255, 215, 90);
    Color glyphColor = Color::white();
    std::string animation = "pulse";
    int frames = 6;
};

struct IconInfo {
    using IconType = velmor::IconType;
    using Frequency = velmor::Frequency;

    // Read only on the entry at wildIconID: the pieces of one stacked wild.
    int32_t numOfWilds = 1;
    std::string Name;
    SpriteId sprite{};
    std::vector<SpriteId> spriteAnimation;
    // Seconds each animation frame is held (a duration, not a rate).
    float animatedFramesPerSecond = 0.1f;
    IconType iconType = IconType::Normal;
    Frequency frequency = Frequency::MostCommon;
    float xTwo = 0, xThree = 0, xFour = 0, xFive = 0;
    SymbolArt art;
};

// One cell of a strip.
struct SlotInfo {
    int32_t ID = 0;
    GameObject sprite{};
    Vec2 size{};  // drawn width and height in world units
    bool canAnimate = false;
    bool animating = false;
    bool collided = false;
};

// One reel, rebuilt every spin. slotOrder[0] is the lowest cell; the last
// four form the face once the reel rests.
struct ReelInfo {
    GameObject reel{};
    std::vector<SlotInfo> slotOrder;
    bool spinning = false;
    float targetPosition = 0;
};

// The row (0 = top) a payline takes on each reel.
struct LineNumbersInfo {
    using slot = SlotRow;

    int32_t firstReel = 0, secondReel = 0, thirdReel = 0, forthReel = 0, fifthReel = 0;

    int32_t row(int reel) const {
        switch (reel) {
            case 0:
                return firstReel;
            case 1:
                return secondReel;
            case 2:
                return thirdReel;
            case 3:
                return forthReel;
            default:
                return fifthReel;
        }
    }
};

struct LineInfo {
    LineNumbersInfo LineNumbers;
    Vec3 lineBoxPosition{};  // x > 0: the box stands right of the reels
    GameObject lineParent{};
    Color thisColor = Color::white();
    float winningValue = 0;
    bool winner = false;
    std::vector<Vec3> anchorPositions;
    // Face index of the line's cell on each reel: reel r gives r * 4 + row.
    std::array<int32_t, kReelCount> lineNumbers{};
    int32_t winningIconID = 0;
    // Rows of the last paying run, in reading order; replaced only when a
    // pay tier applies.
    std::vector<int32_t> winningIconIDs;
};

struct LinesInfo {
    SpriteId lineBlock{};
    Vec2 lineBoxSize{40, 30};  // screen pixels
    float lineNumberSize = 16;
    std::string lineShader = "line";
    float lineWidth = 0.05f;
    std::vector<LineInfo> lineInfo;
};

struct PayoutInfo {
    int32_t amount = 0;
    int32_t ID = 0;
};

// Where a control sits, in reference pixels of the 600 x 1024 portrait
// screen (top-left origin), and how it is drawn.
struct ControlLayout {
    Rect rect{};
    std::string label;
    Color color = Color::rgb8(60, 130, 220);
};

struct ButtonInfo {
    using FunctionType = ButtonFunction;

    GameObject sprite{};  // may be absent
    SpriteId buttonUp{}, buttonDown{};
    FunctionType functionType = FunctionType::Spin;
    ControlLayout layout;
};

struct DisplayInfo {
    using FunctionType = DisplayFunction;

    GameObject textObject{};
    FunctionType functionType = FunctionType::LineCount;
    ControlLayout layout;  // label: the caption above the number
};

// A clip as a machine file names it; the scene makes an AudioInfo of it.
struct ClipRecipe {
    std::string clipName;
    float audioVolume = 1;
    std::string sound;  // a synthesised sound's name (art/sounds.h); empty: no clip
};

struct BonusItemInfo {
    GameObject object{};
    float valueOpacity = 0;
};

struct BonusInfo {
    GameObject bonusText{}, bonusBackground{}, bonusInfoParent{}, bonusAmountText{}, bonusCamera{};
    std::vector<BonusItemInfo> bonusItemInfo;
    // Line-bet multipliers dealt to the pickable items.
    std::vector<float> winningAmounts;
    std::vector<GameObject> fadeObjects;
};

// One lobby entry.
struct LevelInfo {
    SpriteId Icon{};
    std::string sceneName;
    int32_t levelToUnlock = 0;
    bool Locked = false;
};

}  // namespace velmor
