/*
 * Builds, shuffles and deals the memory deck, and turns over what is left of the board when the
 * game ends. onStart() fills cardslist and hands over to ShuffleCards(), which tells Logic the
 * number of sets and then calls SpawnCards(). Dealing follows deck order, so a place in cardslist
 * matches the same place in allMemoryCard, and card() and positionOf() convert between place and
 * object.
 */
#include "bonus/memory/shuffle.h"

#include <algorithm>

#include "bonus/memory/logic.h"
#include "bonus/memory/memory_card.h"
#include "bonus/memory/memory_rules.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor::Memory {

namespace {
constexpr float kBeforeReveal = 1;
constexpr float kRevealStep = 0.3f;
constexpr Color kDimmed{0.5f, 0.5f, 0.5f, 0.5f};
}  // namespace

void Shuffle::onStart() {
    // The scene's two lists go together; a picture without a value (or the
    // reverse) is left out rather than dealt with a value read past the end.
    size_t pictures = std::min(cards.size(), value.size());
    if (cards.size() != value.size())
        log::warning("memory game: ", cards.size(), " pictures but ", value.size(), " values; dealing ", pictures);
    if (pictures > static_cast<size_t>(kMaxPictures)) {
        log::warning("memory game: ", pictures, " pictures; the board holds ", kMaxPictures);
        pictures = kMaxPictures;
    }
    cardslist.clear();
    // The picture number indexes both source lists, which is why the count was first cut to the
    // shorter one.
    for (int32_t number : orderedPictures(static_cast<int>(pictures)))
        cardslist.push_back({number, cards[static_cast<size_t>(number)], value[static_cast<size_t>(number)]});
    if (pictures > 0) ShuffleCards();
}

void Shuffle::ShuffleCards() {
    // The deck holds kCopies of each picture, so with three copies 12 cards make 4 sets.
    if (Logic* logic = object().get<Logic>()) logic->SetSetsOfCards(static_cast<int>(cardslist.size()) / kCopies);
    shuffleDeck(cardslist, engine().random());
    SpawnCards();
}

void Shuffle::SpawnCards() {
    const int count = static_cast<int>(cardslist.size());
    for (int p = 0; p < count; ++p) {
        if (!engine().hasTemplate(memorycard)) {
            log::error("memory game: no card template '", memorycard, "'; nothing dealt");
            return;
        }
        GameObject o = engine().instantiate(memorycard, cardPosition(p, count));
        o.setName("Card" + std::to_string(p));
        const Card& c = cardslist[static_cast<size_t>(p)];
        if (auto* mc = o.get<MemoryCard>()) mc->SetMemorycard(c.texture, c.number, c.cardValue);
        allMemoryCard.push_back(o);
    }
}

// Dims the cards that won nothing, then flips the unselected ones one at a time. After the opening
// wait of 1 s, five cards to flip take 5 x 0.3 = 1.5 s more.
Routine Shuffle::ShowAllMemoryCard() {
    co_await waitSeconds(kBeforeReveal);
    for (size_t p = 0; p < allMemoryCard.size(); ++p)
        if (MemoryCard* c = card(p); c && !c->winner) c->setFaceColor(kDimmed);
    for (size_t p = 0; p < allMemoryCard.size(); ++p) {
        // Looked up again after every wait, so a card destroyed meanwhile is passed over. Skipped
        // cards cost no delay.
        MemoryCard* c = card(p);
        if (!c || c->selected) continue;
        c->revealed = true;
        c->playFlip(kFlipShow);
        co_await waitSeconds(kRevealStep);
    }
    // Set only after the last card's wait, so a reader of the flag sees a finished reveal.
    revealDone = true;
}

MemoryCard* Shuffle::card(size_t position) const {
    // The range is tested first, as the second test indexes the list.
    if (position >= allMemoryCard.size() || !allMemoryCard[position].alive()) return nullptr;
    return allMemoryCard[position].get<MemoryCard>();
}

int Shuffle::positionOf(const GameObject& card) const {
    if (!card.alive()) return -1;
    auto it = std::find(allMemoryCard.begin(), allMemoryCard.end(), card);
    return it == allMemoryCard.end() ? -1 : static_cast<int>(it - allMemoryCard.begin());
}

std::string Shuffle::pictureName(int32_t number) const {
    // The sign test must precede the cast, since a negative number would turn into a huge index.
    if (number >= 0 && static_cast<size_t>(number) < names.size()) return names[static_cast<size_t>(number)];
    return "picture " + std::to_string(number);
}

void Shuffle::declareOperations(Operations& ops) {
    ops.add("ShuffleCards", [this] { ShuffleCards(); });
    ops.add("SpawnCards", [this] { SpawnCards(); });
    ops.addRoutine("ShowAllMemoryCard", [this] { return ShowAllMemoryCard(); });
}

}  // namespace velmor::Memory
