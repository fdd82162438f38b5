// A wheel setup file's text, written by tests.
#pragma once

#include <string>
#include <vector>

namespace velmor::testing {

// A setup file's contents. Rewards default to coins 100, 200, ... 1600.
struct WheelSetupText {
    std::string theme = "Theme1";
    int speed = 2;
    int cost = 300;
    bool freeTurn = true;
    bool paidTurn = false;
    std::vector<std::string> rewards;  // JSON objects; empty: the default coins

    std::string json() const {
        std::string items;
        for (int i = 0; i < 16; ++i) {
            const std::string item =
                rewards.empty() ? "{\"rewardQuantity\": " + std::to_string(100 * (i + 1)) + ", \"rewardType\": \"Coin\"}"
                                : rewards[static_cast<size_t>(i) % rewards.size()];
            items += (i ? ", " : "") + item;
        }
        return "{\"theme\": \"" + theme + "\", \"speed\": " + std::to_string(speed) +
               ", \"spinTurnCost\": " + std::to_string(cost) + ", \"freeTurn\": " + (freeTurn ? "true" : "false") +
               ", \"paidTurn\": " + (paidTurn ? "true" : "false") + ", \"rewarItem\": [" + items + "]}";
    }
};

inline std::string coinItem(int quantity) {
    return "{\"rewardQuantity\": " + std::to_string(quantity) + ", \"rewardType\": \"Coin\"}";
}

}  // namespace velmor::testing
