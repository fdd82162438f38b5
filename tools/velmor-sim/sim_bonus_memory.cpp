// velmor-sim bonus memory: visits of the memory game played with its own
// deal and triple rule, by a player who turns the face-down cards in a
// random order, and the figures worked out exactly beside them.
//
// Face-down cards are all alike to the player, so no order of turning
// knows more than another: every picture is equally likely to come up three
// times first, whatever the player does, and the mean prize is the mean of
// the values. The number of cards turned T has P(T > t) = [x^t](1 + 3x +
// 3x^2)^N / C(3N, t): the first t cards show no picture three times.
#include <cmath>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <nlohmann/json.hpp>
#include <numeric>
#include <sstream>
#include <vector>

#include "bonus/memory/memory_deck.h"
#include "bonus/memory/memory_rules.h"
#include "platform/random.h"
#include "sim_bonus.h"

namespace velmor::sim {

namespace {

using namespace velmor::Memory;

struct Visit {
    int32_t picture = -1;
    int32_t turned = 0;
};

// One visit: the game's own shuffle, then random turns until the rule ends it.
Visit playVisit(int pictures, Random& random, std::vector<int32_t>& deck, std::vector<int32_t>& faceDown) {
    deck = orderedPictures(pictures);
    shuffleDeck(deck, random);
    faceDown.resize(deck.size());
    std::iota(faceDown.begin(), faceDown.end(), 0);
    TurnRecord record;
    while (!faceDown.empty()) {
        const size_t k = static_cast<size_t>(random.range(0, static_cast<int>(faceDown.size())));
        const int32_t card = faceDown[k];
        faceDown.erase(faceDown.begin() + static_cast<std::ptrdiff_t>(k));
        if (record.turn(deck[static_cast<size_t>(card)])) return {deck[static_cast<size_t>(card)], record.nroftries};
    }
    return {-1, record.nroftries};
}

// P(T = t) for t = 0 .. 2N + 1.
std::vector<double> exactTurns(int pictures) {
    std::vector<double> poly{1};  // (1 + 3x + 3x^2)^N
    for (int i = 0; i < pictures; ++i) {
        std::vector<double> next(poly.size() + 2, 0);
        for (size_t k = 0; k < poly.size(); ++k) {
            next[k] += poly[k];
            next[k + 1] += 3 * poly[k];
            next[k + 2] += 3 * poly[k];
        }
        poly = std::move(next);
    }
    const int cards = kCopies * pictures;
    auto choose = [](int n, int k) {
        double c = 1;
        for (int i = 1; i <= k; ++i) c = c * (n - k + i) / i;
        return c;
    };
    std::vector<double> above(static_cast<size_t>(2 * pictures + 2), 0);  // P(T > t)
    for (int t = 0; t <= 2 * pictures; ++t)
        above[static_cast<size_t>(t)] = poly[static_cast<size_t>(t)] / choose(cards, t);
    std::vector<double> at(above.size(), 0);
    for (size_t t = 1; t < at.size(); ++t) at[t] = above[t - 1] - above[t];
    return at;
}

std::string fixed(double v, int digits) {
    std::ostringstream os;
    os << std::fixed << std::setprecision(digits) << v;
    return os.str();
}

std::string percent(double share) {
    return fixed(100 * share, 2) + "%";
}

}  // namespace

bool readMemoryDeck(const std::string& path, MemoryDeck& deck, std::string& error) {
    const MemoryDeckLoad load = loadMemoryDeck(path);
    if (!load.ok()) {
        error = load.errors.empty() ? path + ": not a deck file" : load.errors.front();
        if (load.errors.size() > 1) error += " (and " + std::to_string(load.errors.size() - 1) + " more)";
        return false;
    }
    deck = *load.deck;
    return true;
}

int runMemoryBonus(const Options& o) {
    const std::string path = o.deck.empty() ? defaultMemoryDeckPath() : o.deck;
    MemoryDeck deck;
    std::string error;
    if (!readMemoryDeck(path, deck, error)) {
        std::fprintf(stderr, "velmor-sim: %s\n", error.c_str());
        return 2;
    }
    const int n = static_cast<int>(deck.pictures.size());

    Random random(o.seed);
    std::vector<uint64_t> wins(static_cast<size_t>(n), 0), turns(static_cast<size_t>(2 * n + 2), 0);
    std::vector<int32_t> cards, faceDown;
    double prizeSum = 0, turnSum = 0;
    int fewest = 1 << 30, most = 0;
    for (uint64_t v = 0; v < o.visits; ++v) {
        const Visit visit = playVisit(n, random, cards, faceDown);
        if (visit.picture < 0) continue;  // no deck of one picture or more ends without a triple
        wins[static_cast<size_t>(visit.picture)] += 1;
        turns[static_cast<size_t>(visit.turned)] += 1;
        prizeSum += deck.pictures[static_cast<size_t>(visit.picture)].value;
        turnSum += visit.turned;
        fewest = std::min(fewest, visit.turned);
        most = std::max(most, visit.turned);
    }
    const double visits = static_cast<double>(o.visits);
    const std::vector<double> exact = exactTurns(n);
    double exactMeanTurns = 0;
    for (size_t t = 0; t < exact.size(); ++t) exactMeanTurns += static_cast<double>(t) * exact[t];

    if (o.json) {
        nlohmann::ordered_json j;
        j["game"] = "memory";
        j["deck"] = path;
        j["visits"] = o.visits;
        j["seed"] = o.seed;
        j["cards"] = kCopies * n;
        nlohmann::ordered_json pictures = nlohmann::ordered_json::array();
        for (int i = 0; i < n; ++i) {
            const MemoryPicture& p = deck.pictures[static_cast<size_t>(i)];
            pictures.push_back({{"name", p.name},
                                {"value", p.value},
                                {"visits", wins[static_cast<size_t>(i)]},
                                {"share", wins[static_cast<size_t>(i)] / visits},
                                {"exactShare", 1.0 / n}});
        }
        j["prizes"] = pictures;
        j["meanPrize"] = prizeSum / visits;
        j["exactMeanPrize"] = deck.meanValue();
        j["meanTurned"] = turnSum / visits;
        j["exactMeanTurned"] = exactMeanTurns;
        j["fewestTurned"] = fewest;
        j["mostTurned"] = most;
        nlohmann::ordered_json byTurns = nlohmann::ordered_json::array();
        for (size_t t = 0; t < turns.size(); ++t)
            if (exact[t] > 0 || turns[t] > 0)
                byTurns.push_back(
                    {{"turned", t}, {"visits", turns[t]}, {"share", turns[t] / visits}, {"exactShare", exact[t]}});
        j["turnedDistribution"] = byTurns;
        std::cout << j.dump(2) << '\n';
        return 0;
    }

    std::ostringstream out;
    out << "memory game: " << o.visits << " visits, seed " << o.seed << "\n";
    out << "deck: " << path << " (" << n << " pictures, " << kCopies * n << " cards)\n\n";
    out << "picture          coins      visits    share    exact\n";
    for (int i = 0; i < n; ++i) {
        const MemoryPicture& p = deck.pictures[static_cast<size_t>(i)];
        out << std::left << std::setw(14) << p.name << std::right << std::setw(8) << p.value << std::setw(12)
            << wins[static_cast<size_t>(i)] << std::setw(9) << percent(wins[static_cast<size_t>(i)] / visits)
            << std::setw(9) << percent(1.0 / n) << "\n";
    }
    out << "\nmean prize: " << fixed(prizeSum / visits, 2) << " coins (exact " << fixed(deck.meanValue(), 2)
        << ": every picture is equally likely, whatever the order of turning)\n";
    out << "cards turned: mean " << fixed(turnSum / visits, 3) << " (exact " << fixed(exactMeanTurns, 3) << "), fewest "
        << fewest << ", most " << most << " (at most " << 2 * n + 1 << ")\n\n";
    out << "turned      visits    share    exact\n";
    for (size_t t = 0; t < turns.size(); ++t) {
        if (exact[t] <= 0 && turns[t] == 0) continue;
        out << std::setw(6) << t << std::setw(12) << turns[t] << std::setw(9) << percent(turns[t] / visits)
            << std::setw(9) << percent(exact[t]) << "\n";
    }
    std::cout << out.str();
    return 0;
}

}  // namespace velmor::sim
