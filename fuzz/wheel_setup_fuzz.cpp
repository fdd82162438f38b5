// The wheel's setup file comes from whoever ships the game: any bytes must
// give a setup or a list of faults, never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "bonus/wheel/wheel_setup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const velmor::Quillon::WheelSetupLoad load =
        velmor::Quillon::parseWheelSetup(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
    // Whatever the file, the wheel has its 16 slices, and a setup that loads keeps its ranges.
    if (load.setup.rewarItem.size() != 16) __builtin_trap();
    if (load.ok())
        for (const velmor::Quillon::RewardItem& r : load.setup.rewarItem)
            if (r.rewardQuantity < 0 || r.icon.size() > 32) __builtin_trap();
    return 0;
}
