/*
 * Plays the horse race many times without a window and turns the tallies into a text or JSON
 * report. The command entry point runs the visits first; they fill one RaceVisits and the path of
 * the race file, and both report builders read these without changing them. Nothing is printed
 * until the whole run has succeeded. The theoretical mean uses the same pay function as the
 * simulated one, so the two figures can be compared directly.
 */
#include "sim_bonus_race.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "bonus/race/race_model.h"
#include "bonus/race/race_rules.h"
#include "platform/random.h"

namespace velmor::sim {

using namespace velmor::race;

namespace {

// The even share each place would have. RaceVisits sizes its arrays at 6 while the loops here run
// to kHorseCount, so the horse count must not exceed 6.
constexpr double kSixth = 1.0 / kHorseCount;

// A fraction, not a percentage: 15,000 of 60,000 gives 0.25. A total of zero gives 0 instead of a
// division by zero.
double share(uint64_t count, uint64_t of) {
    return of ? static_cast<double>(count) / static_cast<double>(of) : 0;
}

// The pay a backed horse's place brings: the game's own stake and multiplier.
float payFor(int32_t place) {
    return stakeFor(false, 0) * static_cast<float>(payMultiplier(place, false));
}

std::string placeName(int place) {
    return std::to_string(place) + ordinalSuffix(place);
}

}  // namespace

double expectedRacePay() {
    double sum = 0;
    // Places count from 1, as payFor expects, so the loop includes kHorseCount itself.
    for (int p = 1; p <= kHorseCount; ++p) sum += payFor(p);
    return sum / kHorseCount;
}

bool playRaceVisits(const Options& o, RaceVisits& v, std::string& racePath, std::string& error) {
    int fixed = -1;
    if (!o.horse.empty()) {
        // A negative index marks an unknown colour. With no --horse, fixed stays at -1, which
        // makes the loop below draw a colour each visit.
        fixed = colourIndex(o.horse);
        if (fixed < 0) {
            error = "--horse must be Blue, Cyan, Green, Pink, Red or Yellow, not '" + o.horse + "'";
            return false;
        }
    }
    racePath = defaultRacePath();
    RaceLoad load = loadRaceDefinition(racePath);
    if (!load.ok()) {
        // Only the first error is shown, to keep the message on one line: three errors give the
        // first followed by "(and 2 more)". The empty case is tested first because front() needs
        // an element.
        error = load.errors.empty() ? racePath + ": not a race file" : load.errors.front();
        if (load.errors.size() > 1) error += " (and " + std::to_string(load.errors.size() - 1) + " more)";
        return false;
    }
    // Refers into load, which therefore has to stay alive until the last visit.
    const RaceDefinition& race = *load.race;
    // The race draws from the game's source; the player's taps come from a stream of their own.
    Random random(o.seed), player(o.seed);
    // Both generators start from the same seed, so without the jump the choice of horse would be
    // tied to the numbers that decide the race.
    player.jump();
    // At 60 frames a second each step is about 0.0167 s. The option parser keeps fps between 10
    // and 240, so the divisor is not zero.
    const float frameTime = 1.0f / static_cast<float>(o.fps);
    for (uint64_t visit = 0; visit < o.visits; ++visit) {
        // The choice never touches the race's generator, so one seed gives the same races
        // whichever horse is backed.
        const int backed = fixed >= 0 ? fixed : player.range(0, kHorseCount);
        const RaceOutcome r = runRace(race, random, frameTime);
        ++v.visits;
        ++v.backedByColour[backed];
        const int32_t place = r.place[static_cast<size_t>(backed)];
        // The check keeps the index into placeCounts in range. An unplaced horse adds no pay, yet
        // its visit still counts in the divisor of the mean.
        if (place >= 1 && place <= kHorseCount) {
            ++v.placeCounts[place - 1];
            v.paySum += payFor(place);
        } else {
            ++v.unfinished;
        }
        // Looks at every horse, not just the backed one. With six horses the two time sums take
        // the horses placed 5 and 6; a visit without such a placing adds nothing to its sum.
        for (int c = 0; c < kHorseCount; ++c) {
            const int32_t p = r.place[static_cast<size_t>(c)];
            if (p == 1) ++v.winsByColour[c];
            if (p == kHorseCount - 1) v.fifthPlacingSeconds += r.finishTime[static_cast<size_t>(c)];
            if (p == kHorseCount) v.lastPlacingSeconds += r.finishTime[static_cast<size_t>(c)];
        }
    }
    return true;
}

nlohmann::json raceJson(const Options& o, const RaceVisits& v, const std::string& racePath) {
    nlohmann::json places = nlohmann::json::array();
    double largest = 0;
    for (int p = 1; p <= kHorseCount; ++p) {
        const double s = share(v.placeCounts[p - 1], v.visits);
        // Measures the distance from an even share in either direction: a share of 0.17 lies about
        // 0.0033 from 1/6. The largest of the six is reported.
        largest = std::max(largest, std::fabs(s - kSixth));
        places.push_back(
            {{"place", p}, {"name", placeName(p)}, {"count", v.placeCounts[p - 1]}, {"share", s}, {"pays", payFor(p)}});
    }
    nlohmann::json colours = nlohmann::json::object();
    for (int c = 0; c < kHorseCount; ++c)
        colours[std::string(kColours[static_cast<size_t>(c)])] = {{"backed", v.backedByColour[c]},
                                                                  {"winShare", share(v.winsByColour[c], v.visits)}};
    // With no visits the sums are zero, so dividing by 1 reports means of 0 instead of NaN.
    const double n = v.visits ? static_cast<double>(v.visits) : 1;
    return {{"game", "race"},
            {"race", racePath},
            {"visits", v.visits},
            {"seed", o.seed},
            {"fps", o.fps},
            {"backed", o.horse.empty() ? "random" : o.horse},
            {"stake", stakeFor(false, 0)},
            {"places", places},
            {"largestDeviationFromSixth", largest},
            {"unfinished", v.unfinished},
            {"meanPay", v.paySum / n},
            {"expectedPay", expectedRacePay()},
            {"meanSecondsToFifthPlacing", v.fifthPlacingSeconds / n},
            {"meanSecondsToLastPlacing", v.lastPlacingSeconds / n},
            {"colours", colours}};
}

std::string raceText(const Options& o, const RaceVisits& v, const std::string& racePath) {
    std::ostringstream out;
    char line[160];
    out << "velmor-sim bonus race: " << v.visits << " visits of " << racePath << ", seed " << o.seed << ", " << o.fps
        << " frames a second\n";
    out << "backed: " << (o.horse.empty() ? "a colour at random each visit" : o.horse + " every visit") << "; stake "
        << decimal(stakeFor(false, 0)) << "\n\n";
    out << "place of the backed horse      visits     share   from 1/6    pays\n";
    double largest = 0;
    for (int p = 1; p <= kHorseCount; ++p) {
        const double s = share(v.placeCounts[p - 1], v.visits);
        largest = std::max(largest, std::fabs(s - kSixth));
        // The deviation is in percentage points: a share of 0.17 prints as 17.000 % and +0.333 pp.
        std::snprintf(line, sizeof line, "  %-26s %9llu  %7.3f %%  %+7.3f pp  %6s\n", placeName(p).c_str(),
                      static_cast<unsigned long long>(v.placeCounts[p - 1]), 100 * s, 100 * (s - kSixth),
                      decimal(payFor(p)).c_str());
        out << line;
    }
    const double n = v.visits ? static_cast<double>(v.visits) : 1;
    // Gives the same deviation twice, absolute and relative to 1/6: 0.00333 prints as 0.333 points
    // and 2.00 %.
    std::snprintf(line, sizeof line, "largest deviation from 1/6: %.3f percentage points (%.2f %% of 1/6)\n",
                  100 * largest, 100 * largest / kSixth);
    out << line;
    if (v.unfinished) out << "visits whose backed horse never finished: " << v.unfinished << "\n";
    std::snprintf(line, sizeof line, "mean pay: %.1f coins a visit (by symmetry %.1f)\n", v.paySum / n,
                  expectedRacePay());
    out << line;
    std::snprintf(line, sizeof line,
                  "race length: %.2f s from the press to the fifth placing (the board comes 3 s later), %.2f s to the "
                  "last\n",
                  v.fifthPlacingSeconds / n, v.lastPlacingSeconds / n);
    out << line;
    out << "wins by colour:";
    for (int c = 0; c < kHorseCount; ++c) {
        std::snprintf(line, sizeof line, " %s %.2f %%", std::string(kColours[static_cast<size_t>(c)]).c_str(),
                      100 * share(v.winsByColour[c], v.visits));
        out << line;
    }
    out << "\n";
    return out.str();
}

int runBonusRace(const Options& o) {
    RaceVisits v;
    std::string path, error;
    // A failure goes to standard error, which leaves standard output empty for a program reading
    // the JSON.
    if (!playRaceVisits(o, v, path, error)) {
        std::fprintf(stderr, "velmor-sim: %s\n", error.c_str());
        return 2;
    }
    if (o.json)
        std::cout << raceJson(o, v, path).dump(2) << '\n';
    else
        std::cout << raceText(o, v, path);
    return 0;
}

}  // namespace velmor::sim
