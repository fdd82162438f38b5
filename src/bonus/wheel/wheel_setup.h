// The wheel's settings: its 16 rewards, skin, speed and which turns it
// offers. One shared instance, read on first use from the setup file
// "FortuneWheelSetup"; a missing or broken file gives the default instance,
// so the wheel always has something to turn.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor::Quillon {

enum class RewardType : int32_t { Coin = 0, Diamond = 1, Time = 2, Magnet = 3, Shield = 4 };
enum class WheelTheme : int32_t { Theme1 = 0, Theme2 = 1, Theme3 = 2, Theme4 = 3, Theme5 = 4 };
enum class TurnType : int32_t { PaidOnly = 0, FreeOnly = 1, Both = 2 };

inline constexpr int kThemeCount = 5;
inline constexpr int kSliceCount = 16;

std::string_view enumName(RewardType v);
std::string_view enumName(WheelTheme v);
std::string_view enumName(TurnType v);

// One slice's reward. The icon is drawn from `icon` (an emoji, or a short
// text); an empty one takes the look of its kind.
struct RewardItem {
    std::string icon;
    int32_t rewardQuantity = 0;
    RewardType rewardType = RewardType::Coin;
};

struct SpinWheelSetup {
    std::vector<RewardItem> rewarItem = std::vector<RewardItem>(kSliceCount);
    WheelTheme theme = WheelTheme::Theme1;
    int32_t speed = 0;  // whole turns per 5 seconds of spin
    // Kept with the settings; the spin's length is drawn, not read from these.
    int32_t spinDurationMin = 0;
    int32_t spinDurationMax = 0;
    int32_t spinTurnCost = 300;
    bool freeTurn = false;
    bool paidTurn = false;

    // The shared instance, read from the setup file the first time it is asked for.
    static SpinWheelSetup& Instance();
    // Where the shared instance comes from; the next Instance() reads it again.
    static void UseFile(const std::string& path);
    static const std::string& File();
};

struct WheelSetupLoad {
    SpinWheelSetup setup;               // the default instance when the file is missing or broken
    std::vector<std::string> errors;    // "file:field.path: what is wrong"
    bool missing = false;               // no such file: the default, with a warning
    bool ok() const { return errors.empty() && !missing; }
};

WheelSetupLoad parseWheelSetup(std::string_view jsonText, const std::string& file);
WheelSetupLoad loadWheelSetup(const std::string& path);
// The shipped setup file, data/wheel/FortuneWheelSetup.json.
std::string defaultWheelSetupPath();

}  // namespace velmor::Quillon
