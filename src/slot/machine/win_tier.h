// How grand a spin's win is shown: the big win (its rule and its banner's
// time are the machine's own) and, above it, the mega and epic wins, which
// only change the banner's look, its coin shower and its fanfare. What a
// spin pays never depends on its tier.
#pragma once

#include "slot/machine/settlement.h"

namespace velmor {

enum class WinTier { None, Big, Mega, Epic };

// Line bets a win must pass for each tier; the big win's is the settlement's.
inline constexpr float kMegaWinLineBets = 500;
inline constexpr float kEpicWinLineBets = 1000;

constexpr WinTier winTier(float win, float lineBet) {
    if (!(lineBet > 0)) return WinTier::None;
    const float ratio = win / lineBet;
    if (ratio > kEpicWinLineBets) return WinTier::Epic;
    if (ratio > kMegaWinLineBets) return WinTier::Mega;
    if (ratio > kBigWinLineBets) return WinTier::Big;
    return WinTier::None;
}

constexpr const char* winTierTitle(WinTier tier) {
    switch (tier) {
        case WinTier::Big:
            return "BIG WIN";
        case WinTier::Mega:
            return "MEGA WIN";
        case WinTier::Epic:
            return "EPIC WIN";
        case WinTier::None:
            break;
    }
    return "";
}

}  // namespace velmor
