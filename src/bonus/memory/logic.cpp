/*
 * Runs the memory game from the turned cards to the prize. CheckCards records each card, and the
 * one that completes a triple marks the winners, sets the score and ends the game; GameEnd then
 * stops input, starts the reveal, hands the score to the carrier and tells the UI. The ended flag
 * and the dealer's reveal flag together give the state. The rest reports the game as JSON and lets
 * scripts find cards and call the steps by name.
 */
#include "bonus/memory/logic.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "bonus/memory/click_controller.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/shuffle.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor::Memory {

namespace {
constexpr const char* kUiRoot = "UI Root";
constexpr std::string_view kCardControl = "Card";
}  // namespace

const char* stateName(GameState s) {
    switch (s) {
        case GameState::Playing:
            return "Playing";
        case GameState::Revealing:
            return "Revealing";
        // Finished shares the return after the switch, so a value outside the enum gets a name
        // too.
        case GameState::Finished:
            break;
    }
    return "Finished";
}

// A stored card's object may be gone by now, so callers must expect null.
MemoryCard* Logic::turned(size_t i) const {
    const GameObject& o = cards[i];
    return o.alive() ? o.get<MemoryCard>() : nullptr;
}

Shuffle* Logic::dealer() const {
    return object().get<Shuffle>();
}

void Logic::CheckCards(MemoryCard& mc) {
    // Once the game has ended its prize is set: nothing turned later can change it.
    if (ended_ || full()) return;
    // Stored before the triple is judged, because SetWinners reads the cards back from this list.
    cards[static_cast<size_t>(cardsOpen)] = mc.object();
    const bool triple = turn(mc.cardnumber);
    log::info("Broj karata koje se poklapaju: ", numMatchedCards);
    if (!triple) return;
    SetWinners(mc);
    // Must come before GameEnd, which passes winScore on as the prize.
    winScore = mc.cardValue;
    GameEnd();
}

void Logic::CountCards(MemoryCard& mc) {
    numMatchedCards = matching(mc.cardnumber, cardsOpen);
}

void Logic::SetWinners(MemoryCard& mc) {
    for (int32_t i = 0; i < cardsOpen; ++i) {
        MemoryCard* c = turned(static_cast<size_t>(i));
        if (!c || c->cardnumber != mc.cardnumber) continue;
        c->winner = true;
        c->light(true);
    }
}

void Logic::GameEnd() {
    // Set first, so CheckCards ignores cards turned while the reveal below runs.
    ended_ = true;
    // This stops the keyboard as well, since CardCursor rests while the ClickController is
    // disabled.
    if (auto* click = object().get<ClickController>()) click->setEnabled(false);
    if (Shuffle* s = dealer()) s->startRoutine("ShowAllMemoryCard");
    log::info("Game has ended, number of tries: ", nroftries);
    memoryScore.setCoins(static_cast<float>(winScore));
    log::info("dobili ste: ", winScore);
    if (GameObject root = engine().find(kUiRoot)) engine().broadcastMessage(root, "GameFinished");
}

void Logic::CardsMatching() {
    for (size_t i : {0u, 1u})
        if (MemoryCard* c = turned(i)) c->RemoveCard();
    // Only the step from 1 to 0 ends the game: from 2 it goes on, and a further call at 0 counts
    // to -1 without ending it again.
    const int32_t before = setsofcards;
    setsofcards -= 1;
    if (before == 1) GameEnd();
}

void Logic::CardsNotMatching() {
    for (size_t i : {0u, 1u})
        if (MemoryCard* c = turned(i)) c->Hide();
}

GameState Logic::state() const {
    if (!ended_) return GameState::Playing;
    const Shuffle* s = dealer();
    // Without a dealer there is no reveal to wait for, so an ended game counts as finished.
    return s && !s->revealDone ? GameState::Revealing : GameState::Finished;
}

void Logic::inspect(nlohmann::json& out) const {
    nlohmann::json m;
    nlohmann::json deck = nlohmann::json::array(), deckNumbers = nlohmann::json::array();
    nlohmann::json turnedCards = nlohmann::json::array(), winners = nlohmann::json::array();
    if (const Shuffle* s = dealer()) {
        for (const Shuffle::Card& c : s->cardslist) {
            deckNumbers.push_back(c.number);
            deck.push_back(s->pictureName(c.number));
        }
        for (int32_t i = 0; i < cardsOpen; ++i) turnedCards.push_back(s->positionOf(cards[static_cast<size_t>(i)]));
        for (size_t p = 0; p < s->allMemoryCard.size(); ++p)
            if (const MemoryCard* c = s->card(p); c && c->winner) winners.push_back(p);
    }
    m["deck"] = deck;
    m["deckNumbers"] = deckNumbers;
    m["turned"] = turnedCards;
    m["winners"] = winners;
    m["state"] = stateName(state());
    m["setsofcards"] = setsofcards;
    m["nroftries"] = nroftries;
    m["cardsOpen"] = cardsOpen;
    m["numMatchedCards"] = numMatchedCards;
    m["winScore"] = winScore;
    // A static value, reported beside winScore because the two may differ until GameEnd copies the
    // score over.
    m["MemoryScore.coins"] = MemoryScore::coins;
    out["memory"] = std::move(m);
}

std::optional<Vec2> Logic::controlScreenPoint(std::string_view control) const {
    if (!control.starts_with(kCardControl)) return std::nullopt;
    const std::string_view digits = control.substr(kCardControl.size());
    size_t position = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), position);
    // The whole rest must be a number: "Card12" gives position 12, while "Card", "Card1x",
    // "Card-1" and a number too large for size_t are refused.
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    const Shuffle* s = dealer();
    const Camera* cam = object().get<Camera>();
    if (!s || !cam || position >= s->allMemoryCard.size()) return std::nullopt;
    const GameObject& card = s->allMemoryCard[position];
    if (!card.alive() || !card.activeInHierarchy()) return std::nullopt;
    return cam->worldToScreenPoint(card.position()).xy();
}

void Logic::declareOperations(Operations& ops) {
    // Called this way, the game ends with whatever winScore holds at that moment.
    ops.add("GameEnd", [this] { GameEnd(); });
    ops.add("CardsMatching", [this] { CardsMatching(); });
    ops.add("CardsNotMatching", [this] { CardsNotMatching(); });
    ops.add("SetSetsOfCards", [this](int i) { SetSetsOfCards(i); });
}

}  // namespace velmor::Memory
