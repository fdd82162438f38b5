// The round in play as the store keeps it, beside the balance, so that
// quitting, a closed window or a killed process at any moment loses nothing
// the game has already decided:
//
//   "FreeSpinsLeft", "FreeSpinsRunning", "FreeSpinsPot", "FreeSpinLines"
//       free spins not yet started, whether they run, their pot and the
//       lines they play (at the saved "CurrentBet"); the next start plays
//       them on;
//   "PendingBonusGame", "PendingBonusPicks"
//       a bonus game the rotation chose (its position 1..5) that has not
//       been played yet, and its picks; the next start plays it, except the
//       pick bonus, which is paid:
//   "PickBonusOwed"
//       what the pick bonus is worth so far: the chests opened plus the
//       picks left at their expectation (the mean of the chests still
//       closed). The next start credits it.
//
// A spin writes the round as it will stand once the spin is settled, in the
// same transaction as its stake (Preferences::Batch), so a spin killed in
// motion is found paid at the next start, never refunded.
#pragma once

namespace velmor {

class Preferences;

struct SavedRound {
    int freeSpinsLeft = 0;
    bool freeSpinsRunning = false;
    float freeSpinsPot = 0;
    int freeSpinLines = 0;
    int bonusGame = 0;  // the rotation's position ("BonusGame")
    int pendingBonusGame = 0;
    int pendingBonusPicks = 0;
    float pickBonusOwed = 0;
    bool operator==(const SavedRound&) const = default;
};

SavedRound readSavedRound(Preferences& p);
// Writes every key of the round; callers open a batch around it and the balance.
void writeSavedRound(Preferences& p, const SavedRound& round);

}  // namespace velmor
