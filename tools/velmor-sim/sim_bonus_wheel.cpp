/*
 * Spins the wheel of fortune a given number of times and compares what it paid with what its setup
 * promises. The command loads a setup, plays all turns into a WheelRun and then formats that run
 * as text or JSON. Each turn asks the game's own planSpin for a slice and coinReward for its
 * worth, so the statistics rest on the game's rules. The report builders need the same setup the
 * run was made with, since they pair landings with rewards by index.
 */
#include "sim_bonus_wheel.h"

#include <cmath>
#include <cstdio>
#include <iostream>

#include "bonus/wheel/wheel_rules.h"
#include "platform/random.h"

namespace velmor::sim {

using namespace velmor::Quillon;

namespace {

constexpr double kZ95 = 1.959963984540054;  // two-sided 95 %

std::string fixed(double v, int decimals) {
    char b[64];
    // The length limit cuts a number too long for the buffer instead of writing past its end.
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

std::string rewardName(const RewardItem& r) {
    if (r.rewardType == RewardType::Coin) return std::to_string(r.rewardQuantity) + " coins";
    return std::to_string(r.rewardQuantity) + " " + std::string(enumName(r.rewardType)) + " (pays no coins)";
}

}  // namespace

// A slice without a coin reward adds 0 but still counts in the divisor: rewards of 100, 50, 50 and
// one that pays no coins average 50. An empty setup gives 0.
double expectedWheelReward(const SpinWheelSetup& setup) {
    const auto count = static_cast<int32_t>(setup.rewarItem.size());
    double sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += coinReward(setup, i).value_or(0);
    return count > 0 ? sum / count : 0;
}

bool readWheelSetup(const std::string& path, SpinWheelSetup& setup, std::string& error) {
    const WheelSetupLoad load = loadWheelSetup(path);
    if (load.missing || !load.ok()) {
        error = load.missing ? path + ": no such file" : load.errors.front();
        // The count covers the errors not shown: two errors end in "(and 1 more fault)", three in
        // "(and 2 more faults)".
        if (load.errors.size() > 1)
            error += " (and " + std::to_string(load.errors.size() - 1) + " more " +
                     (load.errors.size() == 2 ? "fault" : "faults") + ")";
        return false;
    }
    // Assigned only after the checks, so a failed load leaves the caller's setup as it was.
    setup = load.setup;
    return true;
}

WheelRun runWheel(const SpinWheelSetup& setup, uint64_t turns, uint64_t seed) {
    WheelRun run;
    run.turns = turns;
    const auto count = static_cast<int32_t>(setup.rewarItem.size());
    // The width of one slice in degrees, 45 for eight slices. The setup needs at least one slice,
    // as the count is the divisor.
    const float step = 360.0f / static_cast<float>(count);
    run.slices.assign(setup.rewarItem.size(), 0);
    Random random(seed);
    // Welford's running mean and spread: exact enough for any number of turns.
    double mean = 0, m2 = 0;
    for (uint64_t n = 1; n <= turns; ++n) {
        const SpinPlan plan = planSpin(random, setup.speed, step, count);
        // The drawn slice indexes the tally directly, so it must lie from 0 to count - 1.
        ++run.slices[static_cast<size_t>(plan.slice)];
        const double reward = coinReward(setup, plan.slice).value_or(0);
        // The distance to the old mean is kept because the spread needs both: it is multiplied by
        // the distance to the updated mean. Rewards 10 and 20 move the mean from 10 to 15 and add
        // 10 * 5 = 50 to m2, so the order of these three lines matters.
        const double d = reward - mean;
        mean += d / static_cast<double>(n);
        m2 += d * (reward - mean);
    }
    run.meanReward = mean;
    // Divides by turns - 1, the sample form, so a single turn has no spread and gets 0. For
    // rewards 10 and 20 this is the root of 50, about 7.07.
    run.rewardSd = turns > 1 ? std::sqrt(m2 / static_cast<double>(turns - 1)) : 0;
    // The interval narrows with the root of the turns: a spread of 100 over 10,000 turns gives
    // 1.96 * 100 / 100 = 1.96 coins on each side.
    run.halfInterval = turns > 0 ? kZ95 * run.rewardSd / std::sqrt(static_cast<double>(turns)) : 0;
    run.expectedReward = expectedWheelReward(setup);
    run.fit = chiSquareUniform(run.slices);
    return run;
}

nlohmann::ordered_json wheelJson(const WheelRun& run, const SpinWheelSetup& setup, const std::string& path,
                                 uint64_t seed) {
    // The ordered type keeps keys in the order they are added; plain nlohmann::json would sort
    // them by name.
    nlohmann::ordered_json j;
    j["game"] = "wheel";
    j["setup"] = path;
    j["turns"] = run.turns;
    j["seed"] = seed;
    nlohmann::ordered_json slices = nlohmann::ordered_json::array();
    for (size_t i = 0; i < run.slices.size(); ++i) {
        const RewardItem& r = setup.rewarItem[i];
        slices.push_back({{"slice", i},
                          {"rewardType", std::string(enumName(r.rewardType))},
                          {"rewardQuantity", r.rewardQuantity},
                          {"count", run.slices[i]}});
    }
    j["slices"] = slices;
    j["meanReward"] = run.meanReward;
    j["meanRewardInterval95"] = {run.meanReward - run.halfInterval, run.meanReward + run.halfInterval};
    j["rewardSd"] = run.rewardSd;
    j["expectedReward"] = run.expectedReward;
    j["chiSquare"] = {{"statistic", run.fit.statistic},
                      {"degreesOfFreedom", run.fit.degreesOfFreedom},
                      {"pValue", run.fit.pValue}};
    return j;
}

std::string wheelText(const WheelRun& run, const SpinWheelSetup& setup, const std::string& path, uint64_t seed) {
    std::string out = "wheel of fortune: " + path + "\n";
    out += std::to_string(run.turns) + " turns, seed " + std::to_string(seed) + "\n\n";
    out += "slice  reward                      landings   share\n";
    for (size_t i = 0; i < run.slices.size(); ++i) {
        char line[160];
        // Divides by the number of turns, which must not be zero; the option parser refuses
        // --spins 0.
        std::snprintf(line, sizeof line, "%5zu  %-26s %9llu  %6.3f %%\n", i, rewardName(setup.rewarItem[i]).c_str(),
                      static_cast<unsigned long long>(run.slices[i]),
                      100.0 * static_cast<double>(run.slices[i]) / static_cast<double>(run.turns));
        out += line;
    }
    out += "\nmean coin reward   " + fixed(run.meanReward, 2) + " per turn (95 % interval " +
           fixed(run.meanReward - run.halfInterval, 2) + " to " + fixed(run.meanReward + run.halfInterval, 2) + ")\n";
    out += "setup's own mean   " + fixed(run.expectedReward, 2) + " (every slice equally likely)\n";
    out += "chi-square         " + fixed(run.fit.statistic, 3) + " with " + std::to_string(run.fit.degreesOfFreedom) +
           " degrees of freedom: p = " + fixed(run.fit.pValue, 4) + " against equal chances\n";
    return out;
}

int runWheelBonus(const Options& o) {
    // Resolved before loading, so that error messages and the report name the file really used.
    const std::string path = o.setup.empty() ? defaultWheelSetupPath() : o.setup;
    SpinWheelSetup setup;
    std::string error;
    if (!readWheelSetup(path, setup, error)) {
        std::fprintf(stderr, "velmor-sim: %s\n", error.c_str());
        return 2;
    }
    const WheelRun run = runWheel(setup, o.spins, o.seed);
    if (o.json)
        std::cout << wheelJson(run, setup, path, o.seed).dump(2) << '\n';
    else
        std::cout << wheelText(run, setup, path, o.seed);
    return 0;
}

}  // namespace velmor::sim
