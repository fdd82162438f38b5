// Coin carriers: how a scene game hands its result to the slot. The amount
// is class-wide, so it outlives the scene that wrote it; instances exist
// only to reach it through their accessors.
#pragma once

#include <cstdint>

namespace velmor {

// The slot's own carrier: the double-up and leaderboard hand-offs write the
// balance into it; reading truncates towards zero.
class Score {
public:
    static inline float coins = 0;
    int32_t tempCoins = 0;

    int32_t getCoins();
    void setCoins(float coin) { coins = coin; }
};

// The bonus games' carriers hold a float each. Every game has its own
// class-wide amount: the template's parameter is the carrier itself.
template <typename Carrier>
class FloatCoinCarrier {
public:
    static inline float coins = 0;
    float tempCoins = 0;

    float getCoins() { return tempCoins = coins; }
    void setCoins(float coin) { coins = coin; }
};

class WheelScore : public FloatCoinCarrier<WheelScore> {};
class MemoryScore : public FloatCoinCarrier<MemoryScore> {};

class BetScore : public FloatCoinCarrier<BetScore> {
public:
    // The horse race plays for the handed-over stake instead of its own.
    static inline bool isBetGame = false;
};

}  // namespace velmor
