// The horse race's rules that need no scene: the stake, the pay, the
// speed draws, the texts of the results board. The scene's controller and
// the simulator both use these, so what is measured is what is played.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace velmor {
class Random;
}

namespace velmor::race {

inline constexpr int kHorseCount = 6;
// The colour buttons' order; a horse's index in the race is its colour's index here.
inline constexpr std::array<std::string_view, kHorseCount> kColours = {"Blue", "Cyan", "Green",
                                                                       "Pink", "Red",  "Yellow"};
// A horse's place while it has not finished (and its value in the scene).
inline constexpr int32_t kUnplaced = std::numeric_limits<int32_t>::max();
inline constexpr float kStake = 1000;
// Each horse eases towards a speed drawn from this range, redrawn after a
// wait drawn from the other.
inline constexpr float kSpeedMin = 1.75f, kSpeedMax = 4.0f;
inline constexpr float kRedrawMin = 1.15f, kRedrawMax = 3.25f;
// The results board waits this long after the placing that leaves one horse running.
inline constexpr float kResultsDelay = 3;

// The stake when the race first becomes active: its own, or the carried
// amount in bet mode.
float stakeFor(bool betGame, float carried);
// The backed horse's place times the stake: 10, 5, 2 for the first three,
// 1 for any other place; bet mode pays nothing below third.
int32_t payMultiplier(int place, bool betGame);
// English ordinal suffix of a number: 1st, 2nd, 3rd, 4th, 11th..13th, 21st.
std::string ordinalSuffix(int num);
// A board line: "1st Blue Comet"; the backed horse's is wrapped in lime.
std::string placeLine(int32_t place, std::string_view name, bool backed);
// The pay line: the pay in its shortest decimal form, then " COINS ".
std::string payLine(float pay);
// A number as the board writes it: the shortest decimal that reads back the same.
std::string decimal(float value);

// The speed routine's draws, one each per step, from the game's random source.
float drawSpeed(Random& random);
float drawRedrawWait(Random& random);

// The colour's index, or -1 for a name that is not one of the six.
int colourIndex(std::string_view colour);

}  // namespace velmor::race
