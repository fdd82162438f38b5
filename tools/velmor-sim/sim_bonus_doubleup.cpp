/*
 * Plays the double-up for a player who guesses at random and one who counts cards, and reports how
 * often they were right and what a guess did to the stake. playDoubleUp refills and shuffles one
 * reused pile for each visit, draws until a wrong guess or a limit ends it, and adds each guess to
 * the tallies. The JSON and text writers only read those tallies. Decks and players draw from
 * separate streams of one seed, so the same seed and guess count repeat the same run.
 */
#include "sim_bonus_doubleup.h"

#include <cmath>
#include <cstdio>
#include <iostream>
#include <vector>

#include "bonus/cards/deck_rules.h"
#include "bonus/doubleup/guess_rules.h"
#include "platform/random.h"
#include "sim_run.h"

namespace velmor::sim {

namespace {

// The normal distribution's two-sided 95 % point.
constexpr double kZ95 = 1.959963984540054;
constexpr const char* kColours[] = {"red", "black"};
constexpr const char* kSuits[] = {"Spade", "Heart", "Diamond", "Club"};

// The deck's records, held as plain pointers: a visit's pile is refilled a
// million times, and the records are the same ones the deck shares.
using Pile = std::vector<const CardDef*>;

// A visit's deck as the game makes it at the first guess: refilled in its
// fixed order, then shuffled.
void freshDeck(const Pile& standard, Random& game, Pile& pile) {
    // Puts back the cards drawn in the last visit and reuses the pile's storage. Starting from the
    // same order makes each deck depend on the random stream alone.
    pile = standard;
    shufflePile(pile, game);
}

bool isRed(const CardDef& card) {
    return std::string_view(cardColour(card.Symbol)) == "red";
}

nlohmann::ordered_json tallyJson(const GuessTally& t, double fair) {
    return {{"guesses", t.guesses},
            {"right", t.right},
            {"rightShare", t.rightShare()},
            {"fairShare", fair},
            {"meanFactor", t.meanFactor()},
            {"meanFactorInterval95", {t.meanFactor() - t.halfInterval(), t.meanFactor() + t.halfInterval()}}};
}

// `fair`: the share of right guesses a fair game gives, or nothing for a mix of kinds.
std::string tallyLine(const char* name, const GuessTally& t, const char* fair = "") {
    char line[200];
    std::snprintf(line, sizeof line, "  %-34s %10s  %8.4f %%  %-6s  x%.4f +/- %.4f\n", name, grouped(t.guesses).c_str(),
                  100 * t.rightShare(), fair, t.meanFactor(), t.halfInterval());
    return line;
}

}  // namespace

// A wrong guess adds 0 to the sums but still counts, so the mean is the stake's average over all
// guesses. One right and one wrong colour guess at x2 give sum 2, squares 4 and mean 1.
void GuessTally::add(bool won, double factor) {
    ++guesses;
    right += won;
    const double f = won ? factor : 0;
    factorSum += f;
    factorSquares += f * f;
}

double GuessTally::rightShare() const {
    return guesses ? static_cast<double>(right) / static_cast<double>(guesses) : 0;
}

double GuessTally::meanFactor() const {
    return guesses ? factorSum / static_cast<double>(guesses) : 0;
}

double GuessTally::halfInterval() const {
    if (guesses < 2) return 0;
    const double n = static_cast<double>(guesses), mean = factorSum / n;
    // The sample variance from the running sums, with no need to keep the guesses. For sum 2 and
    // squares 4 over two guesses it is (4 - 1 x 2) / 1 = 2.
    const double var = (factorSquares - mean * factorSum) / (n - 1);
    // Rounding can leave a variance of equal factors slightly below zero, which sqrt must not see.
    return var > 0 ? kZ95 * std::sqrt(var / n) : 0;
}

DoubleUpRun playDoubleUp(uint64_t guesses, uint64_t seed) {
    DoubleUpRun run;
    const std::vector<CardRef> records = standardCards();
    Pile standard, pile;
    // The piles hold bare pointers, so `records` must outlive them both.
    for (const CardRef& c : records) standard.push_back(c.get());
    // The deck draws from the game's source; the players decide on streams of their own.
    Random game(seed), player(seed);
    // Both sources start from the same seed. Without the jump the player's guesses would come from
    // the very numbers that shuffled the deck.
    player.jump();
    while (run.all.guesses < guesses) {
        ++run.visits;
        freshDeck(standard, game, pile);
        // The guess total is tested here as well, so the run stops at exactly `guesses`, even in
        // the middle of a visit.
        for (int k = 0; k < kGuessesPerVisit && run.all.guesses < guesses; ++k) {
            const CardDef& card = *drawTop(pile);
            bool won;
            // The upper bound is exclusive: 0 or 1, so colour and suit are each chosen half the
            // time.
            if (player.range(0, 2) == 0) {
                won = colourRight(kColours[player.range(0, 2)], card);
                run.colour.add(won, kColourWin);
                run.all.add(won, kColourWin);
                (k == 0 ? run.firstCards : run.laterCards).add(won, kColourWin);
            } else {
                won = suitRight(kSuits[player.range(0, 4)], card);
                run.suit.add(won, kSuitWin);
                run.all.add(won, kSuitWin);
                (k == 0 ? run.firstCards : run.laterCards).add(won, kSuitWin);
            }
            if (!won) break;  // the stake is gone and the visit over
        }
    }
    // The counting player's visits, on streams of their own.
    Random countingGame(seed), counter(seed);
    // Two and three jumps keep these streams apart from each other and from the two above, which
    // stand at none and one.
    for (int j = 0; j < 2; ++j) countingGame.jump();
    for (int j = 0; j < 3; ++j) counter.jump();
    while (run.counting.guesses < guesses) {
        freshDeck(standard, countingGame, pile);
        // The counts start even with each fresh deck. After a red first card they stand at 25 red
        // and 26 black, so the next call is black, right 26 times in 51. The call is made before
        // the draw, and the card is taken off the count only afterwards.
        int red = kStandardDeckSize / 2, black = kStandardDeckSize / 2;
        for (int k = 0; k < kGuessesPerVisit && run.counting.guesses < guesses; ++k) {
            // The colour with more cards left; at random when they are even.
            const char* call = red != black ? (red > black ? "red" : "black") : kColours[counter.range(0, 2)];
            const CardDef& card = *drawTop(pile);
            (isRed(card) ? red : black) -= 1;
            const bool won = colourRight(call, card);
            run.counting.add(won, kColourWin);
            if (!won) break;
        }
    }
    return run;
}

nlohmann::ordered_json doubleUpJson(const DoubleUpRun& run, uint64_t seed) {
    nlohmann::ordered_json j;
    j["game"] = "doubleup";
    j["guesses"] = run.all.guesses;
    j["seed"] = seed;
    j["visits"] = run.visits;
    j["guessesPerVisit"] = kGuessesPerVisit;
    j["colour"] = tallyJson(run.colour, 0.5);
    j["suit"] = tallyJson(run.suit, 0.25);
    // The tallies that mix colour and suit guesses have no single fair share, so they are given 0.
    j["all"] = tallyJson(run.all, 0);
    j["firstCard"] = tallyJson(run.firstCards, 0);
    j["laterCards"] = tallyJson(run.laterCards, 0);
    j["countingPlayer"] = tallyJson(run.counting, 0.5);
    j["jokerFactor"] = kJokerWin;
    return j;
}

std::string doubleUpText(const DoubleUpRun& run, uint64_t seed) {
    std::string out = "double-up: " + grouped(run.all.guesses) + " guesses in " + grouped(run.visits) +
                      " visits, seed " + std::to_string(seed) + "; up to " + std::to_string(kGuessesPerVisit) +
                      " guesses a visit, the deck shuffled at the first\n\n";
    out += "  a player who guesses at random        guesses      right    fair    stake per guess (95 %)\n";
    out += tallyLine("colour (x2)", run.colour, "50 %");
    out += tallyLine("suit (x4)", run.suit, "25 %");
    out += tallyLine("every guess", run.all);
    out += tallyLine("  on a visit's first card", run.firstCards);
    out += tallyLine("  on the cards after it", run.laterCards);
    out += "\n  a player who counts the visit's cards\n";
    out += tallyLine("colour with more cards left (x2)", run.counting, "50 %");
    char line[160];
    std::snprintf(line, sizeof line, "\nA joker doubles the stake whatever the card (x%.0f, five a visit at most).\n",
                  static_cast<double>(kJokerWin));
    out += line;
    return out;
}

int runDoubleUpBonus(const Options& o) {
    const DoubleUpRun run = playDoubleUp(o.guesses, o.seed);
    if (o.json)
        std::cout << doubleUpJson(run, o.seed).dump(2) << '\n';
    else
        std::cout << doubleUpText(run, o.seed);
    return 0;
}

}  // namespace velmor::sim
