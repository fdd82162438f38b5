// The wheel's rules without a scene: the draw of a spin, the reward of a
// landing, the coin texts and the geometry of slices and pegs under the
// pointer. The scene plays by these, and velmor-sim measures them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "bonus/wheel/wheel_setup.h"
#include "platform/random.h"

namespace velmor::Quillon {

inline constexpr float kSecondsPerTurnUnit = 5;  // `speed` counts whole turns per this many seconds
inline constexpr int kPegsPerSlice = 3;

TurnType turnTypeFor(bool freeTurn, bool paidTurn);

struct SpinPlan {
    int32_t randomTime = 1;  // the length factor, 1 or 2
    int32_t slice = 0;       // k, the slice the wheel lands on
    float maxAngle = 0;      // the wheel's final rotation, degrees
    float time = kSecondsPerTurnUnit;
};

// Two draws from the game's random source, in this order: the length
// factor in [1, 3), then the slice in [0, rewardCount). Every slice is
// equally likely; the rewards have no say in it.
SpinPlan planSpin(Random& random, int32_t speed, float anglePerItem, int32_t rewardCount);

// The spin's easing: progress 0..1 to the fraction of the turn done, 0..1.
// Fast at first, slow at the end, never backwards.
float spinCurve(float progress);

// The coins a landing on `slice` pays: its quantity when it is a coin reward.
std::optional<int32_t> coinReward(const SpinWheelSetup& setup, int32_t slice);

// What the visit's carrier holds after a change of the wheel's counter:
// coin rewards add up, turn costs stay on the counter. Never below 0.
float carrierAfter(float carrier, int32_t change);

// The counter plus a change, held inside the 32-bit range.
int32_t addCoins(int32_t coins, int32_t change);

// "+ 500" for a win, " -300" for a paid turn.
std::string coinChangeText(int32_t change);
// " 500 COINS".
std::string collectTextFor(int32_t change);
// "Next Free Spin: 0:29:59" for the hours, minutes and seconds of what is left.
std::string countdownText(double remainingSeconds);

// ---- geometry: angles in degrees, counter-clockwise; the pointer sits at 0 ----

float normalizedAngle(float degrees);  // into [0, 360)
// Slice i is turned by -i x anglePerItem inside the wheel, so at wheel angle
// k x anglePerItem slice k is the one under the pointer.
int32_t sliceUnderPointer(float wheelAngle, float anglePerItem, int32_t count);
// Where peg j of a slice sits, from the slice's centre line. The pegs are
// evenly spaced round the rim, one on each slice edge and two between, so
// a wheel at rest on a slice's centre has the pointer between two pegs.
float pegOffset(int32_t peg, float anglePerItem);
// The wheel angle at which a peg (of `slice`, number `peg`) is under the pointer.
float pegHitAngle(int32_t slice, int32_t peg, float anglePerItem);
// Whether the wheel passed `hitAngle` (mod 360) while turning from `from` to `to`.
bool passes(float from, float to, float hitAngle);
// Whether a peg is in touch with the pointer at this wheel angle.
bool touching(float wheelAngle, float hitAngle);

}  // namespace velmor::Quillon
