#include "bonus/wheel/wheel_rules.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace velmor::Quillon {

namespace {
// Half the width of a peg as the pointer meets it, in degrees of the wheel.
constexpr float kPegHalfWidth = 1.25f;

// A C#-style "D<width>" number: the minus sign, then at least `width` digits.
std::string digits(long long v, int width) {
    char b[32];
    std::snprintf(b, sizeof b, "%s%0*lld", v < 0 ? "-" : "", width, v < 0 ? -v : v);
    return b;
}
}  // namespace

TurnType turnTypeFor(bool freeTurn, bool paidTurn) {
    if (freeTurn && paidTurn) return TurnType::Both;
    if (paidTurn) return TurnType::PaidOnly;
    return TurnType::FreeOnly;
}

SpinPlan planSpin(Random& random, int32_t speed, float anglePerItem, int32_t rewardCount) {
    SpinPlan p;
    p.randomTime = random.range(1, 3);
    p.slice = random.range(0, rewardCount);
    // Whole turns in integers first, as the setting counts them.
    const int64_t turns = static_cast<int64_t>(speed) * p.randomTime * 360;
    p.maxAngle = static_cast<float>(turns) + static_cast<float>(p.slice) * anglePerItem;
    p.time = static_cast<float>(p.randomTime) * kSecondsPerTurnUnit;
    return p;
}

float spinCurve(float progress) {
    const float t = std::clamp(progress, 0.0f, 1.0f);
    const float left = 1 - t;
    return 1 - left * left * left;
}

std::optional<int32_t> coinReward(const SpinWheelSetup& setup, int32_t slice) {
    if (slice < 0 || static_cast<size_t>(slice) >= setup.rewarItem.size()) return std::nullopt;
    const RewardItem& r = setup.rewarItem[static_cast<size_t>(slice)];
    if (r.rewardType != RewardType::Coin) return std::nullopt;
    return r.rewardQuantity;
}

float carrierAfter(float carrier, int32_t change) {
    return std::max(0.0f, carrier + static_cast<float>(std::max(change, 0)));
}

int32_t addCoins(int32_t coins, int32_t change) {
    const int64_t sum = static_cast<int64_t>(coins) + change;
    return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

std::string coinChangeText(int32_t change) {
    return std::string(change > 0 ? "+" : "") + " " + std::to_string(change);
}

std::string collectTextFor(int32_t change) {
    return " " + std::to_string(change) + " COINS";
}

std::string countdownText(double remainingSeconds) {
    // The components of a duration, each truncated towards zero and sharing its sign.
    const long long whole = static_cast<long long>(std::trunc(remainingSeconds));
    const long long hours = whole / 3600 % 24, minutes = whole / 60 % 60, seconds = whole % 60;
    return "Next Free Spin: " + digits(hours, 1) + ":" + digits(minutes, 2) + ":" + digits(seconds, 2);
}

float normalizedAngle(float degrees) {
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return a >= 360.0f ? 0.0f : a;
}

int32_t sliceUnderPointer(float wheelAngle, float anglePerItem, int32_t count) {
    if (count <= 0 || anglePerItem <= 0) return 0;
    const float steps = normalizedAngle(wheelAngle) / anglePerItem;
    return static_cast<int32_t>(std::lround(steps)) % count;
}

float pegOffset(int32_t peg, float anglePerItem) {
    // Peg 0 on the slice's counter-clockwise edge, then two more clockwise from it.
    return anglePerItem / 2 - static_cast<float>(peg) * anglePerItem / kPegsPerSlice;
}

float pegHitAngle(int32_t slice, int32_t peg, float anglePerItem) {
    // The peg's direction is wheel - slice x step + offset; it meets the pointer at 0.
    return normalizedAngle(static_cast<float>(slice) * anglePerItem - pegOffset(peg, anglePerItem));
}

bool passes(float from, float to, float hitAngle) {
    const float lo = std::min(from, to), hi = std::max(from, to);
    if (hi - lo >= 360.0f) return true;
    // The first angle above `lo` that is hitAngle modulo 360: a peg met at
    // the end of one frame's turn is not met again at the start of the next.
    float ahead = normalizedAngle(hitAngle - lo);
    if (ahead == 0) ahead = 360.0f;
    return lo + ahead <= hi;
}

bool touching(float wheelAngle, float hitAngle) {
    const float d = normalizedAngle(wheelAngle - hitAngle);
    return d <= kPegHalfWidth || d >= 360.0f - kPegHalfWidth;
}

}  // namespace velmor::Quillon
