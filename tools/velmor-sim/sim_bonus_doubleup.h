// velmor-sim bonus doubleup: guesses of the double-up played with the game's
// own deck (the standard 52, shuffled once a visit at its first guess, drawn
// from the top without putting back) and its rule of a guess.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "sim_options.h"

namespace velmor::sim {

// Guesses and what they did to the stake: a right colour x2, a right suit
// x4, a wrong guess x0.
struct GuessTally {
    uint64_t guesses = 0, right = 0;
    double factorSum = 0, factorSquares = 0;

    void add(bool won, double factor);
    double rightShare() const;
    double meanFactor() const;
    double halfInterval() const;  // of the mean factor, 95 %
};

struct DoubleUpRun {
    uint64_t visits = 0;
    // A player who guesses at random: colour or suit alike, then any of its choices.
    GuessTally colour, suit, all;
    GuessTally firstCards, laterCards;  // all guesses, on a visit's first card and on the cards after it
    // A player who keeps count of the visit's cards and calls the colour with
    // more cards left (at random when they are even), in visits of their own.
    GuessTally counting;
};

// Up to this many guesses a visit; a wrong one ends it sooner.
inline constexpr int kGuessesPerVisit = 5;

// `guesses` guesses of each player, the deck and the players on streams of `seed`.
DoubleUpRun playDoubleUp(uint64_t guesses, uint64_t seed);

nlohmann::ordered_json doubleUpJson(const DoubleUpRun& run, uint64_t seed);
std::string doubleUpText(const DoubleUpRun& run, uint64_t seed);

int runDoubleUpBonus(const Options& o);

}  // namespace velmor::sim
