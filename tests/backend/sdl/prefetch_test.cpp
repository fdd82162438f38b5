// The painter makes the pictures asked for ahead in slices, oldest first.
#include <gtest/gtest.h>

#include "backend/sdl/offscreen.h"
#include "platform/sprite_prefetch.h"

namespace velmor {
namespace {

TEST(PainterPrefetch, TakesRequestsOldestFirstAtLeastOneASlice) {
    Assets assets;
    auto square = [&](const char* name) {
        SpriteDesc d{name, 16, 16, 100};
        d.layers.push_back({ArtShape::Fill, {0, 0, 1, 1}, Color::white()});
        return assets.addSprite(d);
    };
    const SpriteId a = square("a"), b = square("b"), c = square("c");
    OffscreenRenderer screen(32, 32);
    Painter& painter = screen.painter();
    SpritePrefetch asked;
    const SpriteId order[] = {c, a};
    asked.request(order);

    EXPECT_EQ(painter.prepare(assets, asked, 0), 1u) << "a slice with no time still makes one";
    EXPECT_EQ(painter.artStats().sprites, 1u);
    EXPECT_EQ(asked.front(), a);
    EXPECT_EQ(painter.prepare(assets, asked, 1), 0u);
    EXPECT_EQ(painter.artStats().sprites, 2u);

    // Asking again for made pictures costs nothing; the rest come from the general warm-up.
    const SpriteId again[] = {c, a};
    asked.request(again);
    EXPECT_EQ(painter.prepare(assets, asked, 1), 0u);
    EXPECT_EQ(painter.artStats().sprites, 2u);
    EXPECT_EQ(painter.prepare(assets), 0u);
    EXPECT_EQ(painter.artStats().sprites, 3u);
    EXPECT_NE(painter.texture(assets, b), nullptr);
}

}  // namespace
}  // namespace velmor
