// The atlas: shapes found by id, a description packed into one texture
// whose rectangles never overlap, and the generated look of a standard deck
// holding every shape that deck looks up.
#include <gtest/gtest.h>

#include "bonus/cards/card_art.h"
#include "cards_fixture.h"
#include "platform/log.h"

namespace velmor::testing {
namespace {

using CardAtlasTest = CardsTest;

// The list ends up as Heart on X, heart on X, Heart on Y. Looking up "Heart" must stop at the
// first entry, so the later one on Y is never returned, and "heart" must reach index 1, which
// shows that case counts. "Hear" finds nothing because a prefix is not a match.
TEST_F(CardAtlasTest, FindByIdTakesTheFirstExactMatch) {
    addShapes(X, {"Heart", "heart"});
    addShapes(Y, {"Heart"});
    ASSERT_NE(atlas->FindById("Heart"), nullptr);
    EXPECT_EQ(atlas->FindById("Heart")->Image, X);
    EXPECT_EQ(atlas->FindById("heart"), &atlas->ShapeList[1]);
    EXPECT_EQ(atlas->FindById("Hear"), nullptr);
    EXPECT_EQ(atlas->FindById(""), nullptr);
}

// Validate answers with a message, and an empty one means valid. The atlas is checked before the
// list, so a fresh description reports only the missing atlas. PackAtlas runs the same check, logs
// the message behind the name it was given and returns a null id.
TEST_F(CardAtlasTest, ADescriptionNeedsAnAtlasAndShapes) {
    AtlasDesc desc;
    EXPECT_EQ(desc.Validate(), "Atlas property is not set.");
    desc.Atlas = atlas;
    EXPECT_EQ(desc.Validate(), "List of shapes is empty.");
    LogCapture log;
    EXPECT_FALSE(PackAtlas(engine().assets(), desc, "empty atlas"));
    EXPECT_TRUE(log.contains("empty atlas: List of shapes is empty."));
    // One entry is enough, even with a default sprite id: Validate does not look into the entries.
    desc.List.push_back({"Paper", SpriteId{}, 0});
    EXPECT_EQ(desc.Validate(), "");
}

TEST_F(CardAtlasTest, PackingLaysEveryPictureInItsOwnInsetRectangle) {
    Assets& assets = engine().assets();
    AtlasDesc desc;
    desc.Atlas = atlas;
    desc.Padding = 2;
    // Wide, tall, square and tiny pictures together, so that a layout assuming equal sizes would
    // overlap.
    const int sizes[][2] = {{64, 32}, {10, 10}, {30, 90}, {64, 64}, {5, 40}};
    for (int i = 0; i < 5; ++i) {
        SpriteDesc d{"picture " + std::to_string(i), sizes[i][0], sizes[i][1], 100};
        desc.List.push_back({"shape " + std::to_string(i), assets.addSprite(d), 1});
    }
    const SpriteId texture = PackAtlas(assets, desc, "packed");
    ASSERT_TRUE(texture);
    EXPECT_EQ(desc.Target, texture);
    const SpriteDesc& packed = assets.sprite(texture);
    ASSERT_EQ(packed.parts.size(), 5u);
    ASSERT_EQ(atlas->ShapeList.size(), 5u);
    const float W = static_cast<float>(packed.width), H = static_cast<float>(packed.height);
    // Shapes and parts keep the order of the description's list, so index i means the same picture
    // in all three. The 64 by 32 picture must yield a shape of 62 by 30 texture pixels.
    for (size_t i = 0; i < 5; ++i) {
        const CardShape& s = atlas->ShapeList[i];
        EXPECT_EQ(s.Id, "shape " + std::to_string(i));
        EXPECT_EQ(s.Image, texture);
        EXPECT_EQ(packed.parts[i].sprite, desc.List[i].Image);
        // The rectangle is the picture's, less one border pixel on every side.
        EXPECT_NEAR((s.Max.x - s.Min.x) * W, sizes[i][0] - 2.0f, 1e-3f) << i;
        EXPECT_NEAR((s.Max.y - s.Min.y) * H, sizes[i][1] - 2.0f, 1e-3f) << i;
        EXPECT_GE(s.Min.x, 0);
        EXPECT_GE(s.Min.y, 0);
        EXPECT_LE(s.Max.x, 1);
        EXPECT_LE(s.Max.y, 1);
        // The part sits where the shape says, top-left origin against bottom-left.
        const Rect a = packed.parts[i].area;
        EXPECT_NEAR(a.x, s.Min.x - 1 / W, 1e-5f);
        // Shape rectangles measure y from the top and parts from the bottom, so the part's top
        // edge, a.y + a.height, is flipped before comparing. The part covers the whole picture and
        // therefore starts one pixel before the shape.
        EXPECT_NEAR(1 - (a.y + a.height), s.Min.y - 1 / H, 1e-5f);
        // Compares each of the ten pairs once. Rectangles that only touch count as apart.
        for (size_t j = 0; j < i; ++j) {
            const Rect b = packed.parts[j].area;
            const bool apart =
                a.x >= b.x + b.width || b.x >= a.x + a.width || a.y >= b.y + b.height || b.y >= a.y + a.height;
            EXPECT_TRUE(apart) << i << " overlaps " << j;
        }
    }
}

TEST_F(CardAtlasTest, TheStandardLookHoldsEveryShapeTheDeckLooksUp) {
    const SpriteId texture = buildStandardCardAtlas(engine().assets(), *atlas, *stock);
    ASSERT_TRUE(texture);
    EXPECT_EQ(stock->Paper, kPaperShape);
    EXPECT_EQ(stock->Back, kBackShape);
    ASSERT_TRUE(stock->DefaultMaterial);
    EXPECT_NE(atlas->FindById(stock->Paper), nullptr);
    EXPECT_NE(atlas->FindById(stock->Back), nullptr);
    deck->Initialize();
    for (const DeckItem& item : deck->m_itemList) {
        const CardDef& c = *item.Card;
        EXPECT_NE(atlas->FindById(c.Text), nullptr) << c.Text;
        EXPECT_NE(atlas->FindById(c.Symbol), nullptr) << c.Symbol;
        if (!c.Image.empty()) {
            EXPECT_NE(atlas->FindById(c.Image), nullptr) << c.Image;
        }
    }
    for (const CardShape& s : atlas->ShapeList) EXPECT_EQ(s.Image, texture) << s.Id << ": one texture for all";
    // Paper and back, four suits, thirteen ranks and twelve court pictures make 31, so an extra or
    // doubled shape fails too.
    EXPECT_EQ(atlas->ShapeList.size(), 2u + 4 + 13 + 12);
}

}  // namespace
}  // namespace velmor::testing
