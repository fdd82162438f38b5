// The scene "Blackjack" with the player's profile, played through the
// pointer on the virtual clock; the slot it returns to is a stand-in.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "bonus/cards/card.h"
#include "bonus/cards/card_deck.h"
#include "bonus/doubleup/blackjack_scene.h"
#include "bonus/doubleup/card_game.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "profile/coin_carriers.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "support/engine_fixture.h"
#include "visit_cards.h"

namespace velmor::testing {

class DoubleUpTest : public EngineTest {
protected:
    DoubleUpTest() : EngineTest(0.05f, 11) {}

    void SetUp() override {
        Card::LastMat = nullptr;
        registerProfileTemplate(engine());
        registerDoubleUpScene(engine());
        engine().registerScene("ZuzaziDiz", [](Engine& e) { e.create("SlotStandIn").add<Camera>(); });
        user = ensureProfile(engine());
        ASSERT_NE(user, nullptr);
        enter(500);
    }
    void TearDown() override { Card::LastMat = nullptr; }

    // Comes to the table with a stake, as the slot sends the player.
    void enter(float stake) {
        BetScore::coins = stake;
        ASSERT_TRUE(engine().loadSceneNow(kDoubleUpSceneName));
        frames(1);
        game = engine().findComponent<CardGame>();
        ASSERT_NE(game, nullptr);
        engine().audio().clearPlays();
    }

    // Presses a control where the player sees it.
    void press(const char* control) {
        auto p = game->controlScreenPoint(control);
        ASSERT_TRUE(p.has_value()) << control;
        runner().click(*p);
    }

    // The card the next guess deals when it is the visit's first.
    CardRef firstCardOfTheVisit() { return cardsOfTheVisit(engine(), *game, 1).front(); }
    // The same record of the game's own deck.
    CardRef record(const std::string& text, const std::string& symbol) const {
        for (const DeckItem& item : game->Deck->m_itemList)
            if (item.Card->Text == text && item.Card->Symbol == symbol) return item.Card;
        return nullptr;
    }
    // Lays a card on top of the pile (once the visit's shuffle has been made).
    void onTop(const std::string& text, const std::string& symbol) {
        game->Deck->m_cards.push_back(record(text, symbol));
    }

    static const char* colourOf(const CardDef& c) {
        return c.Symbol == "Heart" || c.Symbol == "Diamond" ? "red" : "black";
    }
    static const char* otherColour(const CardDef& c) { return std::string(colourOf(c)) == "red" ? "black" : "red"; }

    // A first guess that is right.
    void guessFirstRight() {
        CardRef next = firstCardOfTheVisit();
        press(colourOf(*next));
        ASSERT_EQ(game->m_dealer.size(), 1u);
    }

    std::string text(GameObject o) const {
        if (auto* t = o ? o.get<TextMesh>() : nullptr) return t->text;
        if (auto* t = o ? o.get<UiText>() : nullptr) return t->text;
        return "<none>";
    }
    size_t played(const std::string& object) const {
        size_t n = 0;
        for (const AudioPlay& p : engine_->audio().plays()) n += p.object == object;
        return n;
    }
    const CardDef& last() const { return *game->lastCard.get<Card>()->Definition; }

    UserData* user = nullptr;
    CardGame* game = nullptr;
};

}  // namespace velmor::testing
