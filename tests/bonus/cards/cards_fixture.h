// An engine with a card atlas of plain shapes on chosen textures, a stock
// and a standard deck on one object, for the deck and card-mesh tests.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "bonus/cards/card.h"
#include "bonus/cards/card_atlas.h"
#include "bonus/cards/card_deck.h"
#include "bonus/cards/card_stock.h"
#include "support/engine_fixture.h"

namespace velmor::testing {

class CardsTest : public EngineTest {
protected:
    CardsTest() : EngineTest(0.05f) {
        holder = engine().create("CardsAtlas");
        atlas = &holder.add<CardAtlas>();
        stock = &holder.add<CardStock>();
        stock->Paper = "Paper";
        stock->Back = "Back";
        stock->DefaultMaterial = std::make_shared<Material>();
        stock->DefaultMaterial->shader = "card";
        deck = &holder.add<DeckStandard>();
        deck->Atlas = atlas;
        deck->Stock = stock;
        Card::LastMat = nullptr;
    }
    ~CardsTest() override { Card::LastMat = nullptr; }

    // Shapes on one texture, each over the whole of it.
    void addShapes(SpriteId texture, std::initializer_list<const char*> ids) {
        for (const char* id : ids) atlas->ShapeList.push_back({id, texture, {0, 0}, {1, 1}});
    }
    // Every shape a standard card looks up, on one texture.
    void addEverything(SpriteId texture) {
        addShapes(texture, {"Paper", "Back", "Heart", "Spade", "Diamond", "Club"});
        addShapes(texture, {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"});
        for (const char* suit : {"H-", "S-", "D-", "C-"})
            for (const char* court : {"Jack", "Queen", "King"})
                atlas->ShapeList.push_back({std::string(suit) + court, texture, {0, 0}, {1, 1}});
    }

    CardRef card(const std::string& text, const std::string& symbol, int pattern, const std::string& image = "") {
        auto c = std::make_shared<CardDef>(atlas, stock, text, symbol, pattern);
        c->Image = image;
        return c;
    }

    static constexpr SpriteId X{1}, Y{2}, Z{3};

    GameObject holder;
    CardAtlas* atlas = nullptr;
    CardStock* stock = nullptr;
    DeckStandard* deck = nullptr;
};

}  // namespace velmor::testing
