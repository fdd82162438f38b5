#include "bonus/cards/card_deck.h"

#include <utility>

#include "bonus/cards/card_atlas.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

void CardDeck::Reset() {
    m_cards.clear();
    for (const DeckItem& item : m_itemList)
        for (int32_t i = 0; i < item.Count; ++i) m_cards.push_back(item.Card);
}

void CardDeck::Shuffle() {
    Shuffle(engine().random());
}

void CardDeck::Shuffle(Random& random) {
    // Every position swaps with any card of the pile, itself included: n draws
    // for n cards, so a seed replays a visit card for card.
    const int n = static_cast<int>(m_cards.size());
    for (int index = 0; index < n; ++index) {
        int j = random.range(0, n);
        if (j != index) std::swap(m_cards[static_cast<size_t>(index)], m_cards[static_cast<size_t>(j)]);
    }
}

CardRef CardDeck::Pop() {
    if (m_cards.empty()) return nullptr;
    CardRef top = std::move(m_cards.back());
    m_cards.pop_back();
    return top;
}

void DeckStandard::Initialize() {
    log::info("Atlas = ", Atlas ? Atlas->name() : std::string("(none)"));
    struct Suit {
        const char* symbol;
        const char* prefix;
    };
    static constexpr Suit kSuits[] = {{"Heart", "H-"}, {"Spade", "S-"}, {"Diamond", "D-"}, {"Club", "C-"}};
    static constexpr const char* kNumbers[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10"};
    struct Court {
        const char* text;
        const char* picture;
    };
    static constexpr Court kCourts[] = {{"J", "Jack"}, {"Q", "Queen"}, {"K", "King"}};

    m_itemList.clear();
    m_itemList.reserve(52);
    auto add = [&](CardRef card) { m_itemList.push_back({1, std::move(card)}); };
    for (const Suit& suit : kSuits) {
        add(std::make_shared<CardDef>(Atlas, Stock, "A", suit.symbol, 1));
        for (int32_t pattern = 2; pattern <= 10; ++pattern)
            add(std::make_shared<CardDef>(Atlas, Stock, kNumbers[pattern - 2], suit.symbol, pattern));
        for (const Court& court : kCourts) {
            auto card = std::make_shared<CardDef>(Atlas, Stock, court.text, suit.symbol, 0);
            card->Image = std::string(suit.prefix) + court.picture;
            add(std::move(card));
        }
    }
}

}  // namespace velmor
