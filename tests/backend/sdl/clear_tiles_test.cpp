// A large blended picture skips its clear tiles, at its own size or drawn at
// another (from a picture of it scaled once): the frame is the very frame the
// whole copy gives, over what changes beneath it every frame.
#include "backend/sdl/clear_tiles.h"

#include <gtest/gtest.h>

#include <vector>

#include "backend/sdl/painter.h"
#include "backend/sdl/software_screen.h"
#include "platform/assets.h"

namespace velmor {
namespace {

constexpr int kW = 400, kH = 300;

DrawCommand quad(Rect r, Color color, SpriteId texture = {}) {
    DrawCommand c;
    c.texture = texture;
    c.vertices = {{{r.x, r.y}, color, {0, 0}},
                  {{r.x + r.width, r.y}, color, {1, 0}},
                  {{r.x + r.width, r.y + r.height}, color, {1, 1}},
                  {{r.x, r.y + r.height}, color, {0, 1}}};
    c.indices = {0, 1, 2, 0, 2, 3};
    return c;
}

struct Case {
    const char* name;
    Rect at;
    float alpha;
};

class ClearTilesOf : public ::testing::TestWithParam<Case> {};

TEST_P(ClearTilesOf, ALargePictureWithAClearWindowLooksAsItsWholeCopyDoes) {
    // A reel frame: translucent bands and a solid rim around a clear window.
    Assets assets;
    SpriteDesc frame{"frame", 300, 200, 100};
    frame.layers.push_back({ArtShape::Fill, {0, 0, 1, 0.2f}, {0.9f, 0.6f, 0.1f, 0.7f}});
    frame.layers.push_back({ArtShape::Fill, {0, 0.8f, 1, 0.2f}, {0.2f, 0.6f, 0.9f, 0.5f}});
    frame.layers.push_back({ArtShape::Fill, {0, 0, 0.1f, 1}, {1, 1, 1, 1}});
    frame.layers.push_back({ArtShape::RoundedRect, {0.6f, 0.3f, 0.2f, 0.3f}, {0.1f, 0.9f, 0.3f, 0.4f}});
    const SpriteId id = assets.addSprite(frame);
    SoftwareScreen tiled(kW, kH), whole(kW, kH);
    whole.painter.setLayerCaching(false);
    SoftwareScreen::Differences differences;
    for (int f = 0; f < 6; ++f) {
        RenderList list;
        list.screenWidth = kW;
        list.screenHeight = kH;
        for (int s = 0; s < 6; ++s)  // what changes under it
            list.commands.push_back(quad({0, s * kH / 6.0f, static_cast<float>(kW), kH / 6.0f},
                                         {static_cast<float>((f * 41 + s * 60) % 255) / 255, 0.4f, 0.7f, 1}));
        list.commands.push_back(quad(GetParam().at, {1, 1, 1, GetParam().alpha}, id));
        differences.add(tiled.draw(list, assets), whole.draw(list, assets));
    }
    EXPECT_EQ(differences.frames, 0) << "frames; the worst differed in " << differences.worst << " pixels";
    EXPECT_EQ(tiled.painter.clearTiles().held(), 1u) << "its tiles were found";
    EXPECT_EQ(whole.painter.clearTiles().held(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Copies, ClearTilesOf,
                         ::testing::Values(Case{"AtItsOwnSize", {10, 20, 300, 200}, 1},
                                           Case{"AtItsOwnSizeFaded", {37, 50, 300, 200}, 0.6f},
                                           Case{"Smaller", {12.75f, 30.2f, 250.5f, 170.3f}, 1},
                                           Case{"LargerAndFaded", {3.4f, 1.9f, 381.2f, 260.7f}, 0.8f}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmor
