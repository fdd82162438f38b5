/*
 * Works out stakes, pays, board texts and random draws in functions that keep no state of their
 * own; placeLine builds on ordinalSuffix and payLine on decimal, and the draws advance the
 * caller's Random, so the number and order of their calls shape all later draws.
 */
#include "bonus/race/race_rules.h"

#include <charconv>

#include "platform/random.h"

namespace velmor::race {

float stakeFor(bool betGame, float carried) {
    return betGame ? carried : kStake;
}

int32_t payMultiplier(int place, bool betGame) {
    switch (place) {
        case 1:
            return 10;
        case 2:
            return 5;
        case 3:
            return 2;
        default:
            return betGame ? 0 : 1;
    }
}

std::string ordinalSuffix(int num) {
    const std::string digits = std::to_string(num);
    auto endsWith = [&](std::string_view tail) {
        return digits.size() >= tail.size() && digits.compare(digits.size() - tail.size(), tail.size(), tail) == 0;
    };
    // Tested before the single digits, or 11 and 112 would come out as 11st and 112nd.
    if (endsWith("11") || endsWith("12") || endsWith("13")) return "th";
    if (endsWith("1")) return "st";
    if (endsWith("2")) return "nd";
    if (endsWith("3")) return "rd";
    return "th";
}

std::string placeLine(int32_t place, std::string_view name, bool backed) {
    std::string line = std::to_string(place) + ordinalSuffix(place) + " " + std::string(name);
    return backed ? "<color=lime>" + line + "</color>" : line;
}

std::string decimal(float value) {
    char buffer[64];
    // The fixed format keeps large pays free of an exponent, and 64 characters are enough for any
    // finite float in its shortest fixed form.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

std::string payLine(float pay) {
    return decimal(pay) + " COINS ";
}

float drawSpeed(Random& random) {
    return random.range(kSpeedMin, kSpeedMax);
}

float drawRedrawWait(Random& random) {
    return random.range(kRedrawMin, kRedrawMax);
}

int colourIndex(std::string_view colour) {
    for (int i = 0; i < kHorseCount; ++i)
        if (kColours[static_cast<size_t>(i)] == colour) return i;
    return -1;
}

}  // namespace velmor::race
