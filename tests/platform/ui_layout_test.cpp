/*
 * Checks how layoutUi turns nested UiRects, object scales and the screen size into screen
 * rectangles. Each rectOf call lays out the world afresh, so a scale change shows in the next
 * check without a frame being run.
 */
#include "platform/ui_layout.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace velmor {
namespace {

using testing::EngineTest;

class UiLayoutTest : public EngineTest {
protected:
    // The default size gives a screen scale of 1, so expected values read in the rects' own units.
    // An object without an item fails the test rather than passing as an empty rect.
    Rect rectOf(GameObject o, int screenWidth = 600, int screenHeight = 1024) {
        for (const UiItem& item : layoutUi(engine().world(), screenWidth, screenHeight))
            if (item.object == o) return item.screenRect;
        ADD_FAILURE() << "no layout item for " << o.name();
        return {};
    }
};

TEST_F(UiLayoutTest, LocalScaleStretchesTheRectFromItsTopLeftCorner) {
    GameObject panel = engine().create("Panel");
    panel.add<UiRect>(Rect{100, 50, 200, 60});
    GameObject bar = engine().create("Bar", panel);
    bar.add<UiRect>(Rect{10, 12, 6, 28});
    GameObject mark = engine().create("Mark", bar);
    mark.add<UiRect>(Rect{2, 3, 4, 5});

    // Offsets add up from the panel: 100 + 10 and 50 + 12.
    EXPECT_EQ(rectOf(bar), (Rect{110, 62, 6, 28}));
    bar.setLocalScale({42, 1, 1});
    // Only the width changes, 6 * 42 = 252; the corner stays put.
    EXPECT_EQ(rectOf(bar), (Rect{110, 62, 252, 28}));
    bar.setLocalScale({0.5f, 2, 1});
    EXPECT_EQ(rectOf(bar), (Rect{110, 62, 3, 56}));
    // Children are placed from the (unmoved) corner and keep their own size.
    EXPECT_EQ(rectOf(mark), (Rect{112, 65, 4, 5}));
    // The screen scale applies on top: a 1200-pixel-wide screen doubles everything.
    EXPECT_EQ(rectOf(bar, 1200, 2048), (Rect{220, 124, 6, 112}));
}

TEST_F(UiLayoutTest, NegativeOrZeroScaleGivesAnEmptyRect) {
    GameObject bar = engine().create("Bar");
    bar.add<UiRect>(Rect{0, 0, 50, 10});
    bar.setLocalScale({-3, 1, 1});
    // A plain product would be -150; the width stops at 0 instead.
    EXPECT_EQ(rectOf(bar).width, 0);
    bar.setLocalScale({0, 1, 1});
    EXPECT_EQ(rectOf(bar).width, 0);
    // The axes are handled separately, so a zero x scale leaves the height alone.
    EXPECT_EQ(rectOf(bar).height, 10);
}

}  // namespace
}  // namespace velmor
