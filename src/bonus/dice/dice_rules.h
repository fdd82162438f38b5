// The dice table's game: before each roll of two dice the player calls how
// it will fall — LOW (a total of 2 to 6), SEVEN, HIGH (8 to 12) or DOUBLES —
// and a right call scores points (more for the long shots). Ten rolls make
// a round; the best round is kept. Points are only points: no coins move.
#pragma once

#include <optional>
#include <string_view>

namespace velmor {

enum class DiceGuess { None, Low, Seven, High, Doubles };

inline constexpr DiceGuess kDiceGuesses[] = {DiceGuess::Low, DiceGuess::Seven, DiceGuess::High, DiceGuess::Doubles};

const char* guessName(DiceGuess guess);  // "LOW", "SEVEN", "HIGH", "DOUBLES"; "" for None
std::optional<DiceGuess> parseGuess(std::string_view name);
// What the call covers, as the table prints it ("2 to 6", "7", "8 to 12", "a pair").
const char* guessRange(DiceGuess guess);
// Whether the dice (1..6 each) fall as called.
bool guessHolds(DiceGuess guess, int a, int b);
// Points for a right call: 1 for LOW and HIGH (15 of 36 falls), 3 for SEVEN and DOUBLES (6 of 36).
int guessPoints(DiceGuess guess);
// The name of a total's band: "LOW", "SEVEN" or "HIGH".
const char* totalBand(int total);

struct DiceTally {
    static constexpr int kRollsPerRound = 10;

    int round = 1;        // the round being played (or just finished)
    int roundRoll = 0;    // rolls made in it, 0..10
    int roundPoints = 0;  // points scored in it
    int bestRound = 0;    // the most points of any finished round
    int rolls = 0;        // every roll of this visit
    int right = 0;        // every right call of this visit
    int streak = 0;       // right calls in a row, now
    int bestStreak = 0;   // the longest run of this visit
};

struct RollOutcome {
    bool right = false;
    int points = 0;  // scored by this roll
    bool roundOver = false;
    bool newBest = false;  // the round just over beat the best round
};

// Counts one roll. The roll after a finished round opens the next one.
// A roll without a call counts for nothing and changes nothing.
RollOutcome recordRoll(DiceTally& tally, DiceGuess guess, int a, int b);

}  // namespace velmor
