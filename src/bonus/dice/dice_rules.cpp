/*
 * Judges a called roll of two dice and keeps the running tally. recordRoll asks guessHolds whether
 * the call came true and guessPoints what it pays, then updates counters that the caller owns. A
 * finished round stays in the tally until the next called roll, so its score can still be read.
 */
#include "bonus/dice/dice_rules.h"

#include <algorithm>

namespace velmor {

const char* guessName(DiceGuess guess) {
    switch (guess) {
        case DiceGuess::Low:
            return "LOW";
        case DiceGuess::Seven:
            return "SEVEN";
        case DiceGuess::High:
            return "HIGH";
        case DiceGuess::Doubles:
            return "DOUBLES";
        case DiceGuess::None:
            break;
    }
    return "";
}

std::optional<DiceGuess> parseGuess(std::string_view name) {
    // Matching is exact, so "low" finds nothing, and None is not in the list and cannot be
    // returned.
    for (DiceGuess g : kDiceGuesses)
        if (name == guessName(g)) return g;
    return std::nullopt;
}

const char* guessRange(DiceGuess guess) {
    switch (guess) {
        case DiceGuess::Low:
            return "2 to 6";
        case DiceGuess::Seven:
            return "7";
        case DiceGuess::High:
            return "8 to 12";
        case DiceGuess::Doubles:
            return "a pair";
        case DiceGuess::None:
            break;
    }
    return "";
}

// Calls can overlap: 3 and 3 satisfies both LOW and DOUBLES. SEVEN never meets DOUBLES, since a
// pair has an even total.
bool guessHolds(DiceGuess guess, int a, int b) {
    const int total = a + b;
    switch (guess) {
        case DiceGuess::Low:
            return total <= 6;
        case DiceGuess::Seven:
            return total == 7;
        case DiceGuess::High:
            return total >= 8;
        case DiceGuess::Doubles:
            return a == b;
        case DiceGuess::None:
            break;
    }
    return false;
}

int guessPoints(DiceGuess guess) {
    // On average a roll earns 15/36 of a point for LOW or HIGH and 18/36 for SEVEN or DOUBLES.
    return guess == DiceGuess::Seven || guess == DiceGuess::Doubles ? 3 : guess == DiceGuess::None ? 0 : 1;
}

const char* totalBand(int total) {
    return total < 7 ? "LOW" : total == 7 ? "SEVEN" : "HIGH";
}

RollOutcome recordRoll(DiceTally& t, DiceGuess guess, int a, int b) {
    RollOutcome out;
    if (guess == DiceGuess::None) return out;
    // Only the round's own counters restart; the streak runs on across rounds.
    if (t.roundRoll >= DiceTally::kRollsPerRound) {
        t.round += 1;
        t.roundRoll = 0;
        t.roundPoints = 0;
    }
    t.roundRoll += 1;
    t.rolls += 1;
    out.right = guessHolds(guess, a, b);
    if (out.right) {
        out.points = guessPoints(guess);
        t.roundPoints += out.points;
        t.right += 1;
        t.streak += 1;
        t.bestStreak = std::max(t.bestStreak, t.streak);
    } else {
        t.streak = 0;
    }
    if (t.roundRoll == DiceTally::kRollsPerRound) {
        out.roundOver = true;
        // This must be compared before bestRound is raised, or it could never be true. Equalling
        // the best is not a new best.
        out.newBest = t.roundPoints > t.bestRound;
        t.bestRound = std::max(t.bestRound, t.roundPoints);
    }
    return out;
}

}  // namespace velmor
