// What the layer plan puts into the layer of what stays the same, and when
// it draws part of it again.
#include "backend/sdl/layer_plan.h"

#include <gtest/gtest.h>

namespace velmor {
namespace {

constexpr int kW = 200, kH = 200;

// A frame of commands, each one rectangle; `hash` tells what it draws, `place` where.
struct Frame {
    std::vector<LayerItem> items;
    std::vector<CellRect> rects;

    Frame& add(uint64_t hash, CellRect r, bool solid = false) {
        LayerItem item;
        item.hash = hash;
        item.place = (static_cast<uint64_t>(r.x0) << 48) ^ (static_cast<uint64_t>(r.y0) << 32) ^
                     (static_cast<uint64_t>(r.x1) << 16) ^ static_cast<uint64_t>(r.y1);
        item.firstRect = static_cast<uint32_t>(rects.size());
        item.rectCount = 1;
        item.solid = solid;
        rects.push_back(r);
        items.push_back(item);
        return *this;
    }
};

const LayerPlan::Plan& run(LayerPlan& plan, const Frame& f, uint64_t frames) {
    const LayerPlan::Plan* last = nullptr;
    for (uint64_t i = 0; i < frames; ++i) last = &plan.plan(kW, kH, f.items, f.rects);
    return *last;
}

TEST(LayerPlan, WhatStaysTheSameGoesIntoTheLayerBeforeWhatMovesUnlessWhatMovesLiesUnderIt) {
    LayerPlan plan;
    const CellRect screen{0, 0, kW, kH};
    uint64_t tick = 0;
    auto frame = [&] {
        Frame f;
        f.add(1, screen);                         // the backdrop
        f.add(100 + tick % 2, {10, 10, 50, 50});  // a symbol that animates
        f.add(2, {60, 10, 100, 50});              // its neighbour, apart from it
        f.add(3, {40, 40, 80, 80});               // a frame over both
        f.add(200 + tick++, {0, 150, 30, 180});   // a counter
        f.add(4, {100, 150, 200, 200});           // two buttons
        f.add(5, {0, 180, 90, 200});
        return f;
    };
    for (uint64_t i = 0; i < LayerPlan::kSteadyFrames; ++i) {
        const Frame f = frame();
        EXPECT_FALSE(plan.plan(kW, kH, f.items, f.rects).useLayer) << "nothing has kept still long enough";
    }
    Frame f = frame();
    const LayerPlan::Plan& p = plan.plan(kW, kH, f.items, f.rects);
    ASSERT_TRUE(p.useLayer);
    EXPECT_TRUE(p.rebuild);
    EXPECT_EQ(p.inLayer, (std::vector<uint8_t>{1, 0, 1, 0, 0, 1, 1}))
        << "the neighbour moves ahead of the animated symbol; the frame over it must stay after it";
    f = frame();
    const LayerPlan::Plan& next = plan.plan(kW, kH, f.items, f.rects);
    EXPECT_TRUE(next.useLayer);
    EXPECT_FALSE(next.rebuild);
    EXPECT_TRUE(next.repairs.empty());
}

TEST(LayerPlan, AMemberThatChangesLeavesAndOnlyItsRectangleIsDrawnAgain) {
    LayerPlan plan;
    Frame f;
    f.add(1, {0, 0, kW, kH}).add(2, {10, 10, 30, 30}).add(3, {100, 100, 150, 120}).add(4, {0, 180, 200, 200});
    f.add(5, {150, 0, 200, 20});
    ASSERT_TRUE(run(plan, f, LayerPlan::kSteadyFrames + 1).useLayer);
    Frame changed;
    changed.add(1, {0, 0, kW, kH}).add(2, {10, 10, 30, 30}).add(33, {100, 100, 150, 120}).add(4, {0, 180, 200, 200});
    changed.add(5, {150, 0, 200, 20});
    const LayerPlan::Plan& p = plan.plan(kW, kH, changed.items, changed.rects);
    ASSERT_TRUE(p.useLayer);
    EXPECT_FALSE(p.rebuild);
    ASSERT_EQ(p.repairs.size(), 1u);
    EXPECT_EQ(p.repairs[0].x0, 100);
    EXPECT_EQ(p.repairs[0].y1, 120);
    EXPECT_EQ(p.inLayer, (std::vector<uint8_t>{1, 1, 0, 1, 1}));
    // Once it has kept still as long, it joins again, drawn into its rectangle.
    const LayerPlan::Plan& again = run(plan, changed, LayerPlan::kSteadyFrames + 1);
    EXPECT_EQ(again.inLayer, (std::vector<uint8_t>{1, 1, 1, 1, 1}));
    EXPECT_EQ(plan.stats().builds, 1u);
    EXPECT_EQ(plan.stats().repairs, 2u);
    // Most of the screen changing at once makes the layer anew.
    Frame moved;
    moved.add(11, {0, 0, kW, kH}).add(2, {10, 10, 30, 30});
    plan.plan(kW, kH, moved.items, moved.rects);
    EXPECT_EQ(plan.stats().builds, 1u) << "nothing steady to make it of yet";
    EXPECT_FALSE(plan.plan(kW, kH, moved.items, moved.rects).useLayer);
}

TEST(LayerPlan, OpaqueCommandsKeptAfterWhatMovesComeFromARun) {
    LayerPlan plan;
    uint64_t tick = 0;
    auto frame = [&] {
        Frame f;
        f.add(1, {0, 0, kW, kH});
        f.add(100 + tick++ % 3, {20, 20, 180, 60});  // animated cells
        for (uint64_t line = 0; line < 10; ++line)   // paylines across them, opaque
            f.add(10 + line, {10, static_cast<int>(15 + 4 * line), 190, static_cast<int>(18 + 4 * line)}, true);
        f.add(50, {0, 30, 20, 40});  // a label over a line, not opaque
        return f;
    };
    const LayerPlan::Plan* p = nullptr;
    for (uint64_t i = 0; i < LayerPlan::kSteadyFrames + 1; ++i) {
        Frame f = frame();
        p = &plan.plan(kW, kH, f.items, f.rects);
    }
    ASSERT_TRUE(p->useRun);
    EXPECT_EQ(p->runFirst, 2u);
    EXPECT_EQ(p->runEnd, 12u);
    EXPECT_EQ(p->runBounds.x0, 10);
    EXPECT_EQ(p->runBounds.y1, 54);
    for (size_t i = 2; i < 12; ++i) EXPECT_EQ(p->inLayer[i], 0) << "they lie on what moves";
    Frame f = frame();
    const LayerPlan::Plan& next = plan.plan(kW, kH, f.items, f.rects);
    EXPECT_TRUE(next.useRun);
    EXPECT_FALSE(next.rebuildRun) << "kept from the frame before";
}

TEST(LayerPlan, LinesThatShareAPlaceAndLinesShownLaterJoinTheRun) {
    LayerPlan plan;
    uint64_t tick = 0;
    size_t shown = 10;
    auto frame = [&] {
        Frame f;
        f.add(1, {0, 0, kW, kH});
        f.add(100 + tick++ % 3, {20, 20, 180, 60});  // animated cells
        // Lines of different colours over the same stretch: each pair in one place.
        for (uint64_t line = 0; line < shown; ++line)
            f.add(10 + line, {10, static_cast<int>(15 + 4 * (line / 2)), 190, static_cast<int>(18 + 4 * (line / 2))},
                  true);
        return f;
    };
    const LayerPlan::Plan* p = nullptr;
    auto frames = [&](uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            Frame f = frame();
            p = &plan.plan(kW, kH, f.items, f.rects);
        }
    };
    frames(LayerPlan::kRunSteadyFrames + 1);
    ASSERT_TRUE(p->useRun) << "told apart by their turn in their place, each keeps still";
    EXPECT_EQ(p->runFirst, 2u);
    EXPECT_EQ(p->runEnd, 12u);
    for (size_t i = 2; i < 12; ++i) EXPECT_GE(p->stillFor[i], LayerPlan::kRunSteadyFrames) << i;
    EXPECT_EQ(p->stillFor[1], 0) << "the cells animate";
    // Four more lines: not yet twice as many, so they are drawn as they are and the run stays.
    shown = 14;
    frames(LayerPlan::kRunSteadyFrames + 1);
    EXPECT_EQ(p->runEnd, 12u);
    EXPECT_FALSE(p->rebuildRun);
    // All the lines shown at last: the run is made again over them all, once.
    shown = 24;
    const uint64_t builds = plan.stats().runBuilds;
    frames(LayerPlan::kRunSteadyFrames + 5);
    EXPECT_EQ(p->runFirst, 2u);
    EXPECT_EQ(p->runEnd, 26u);
    EXPECT_FALSE(p->rebuildRun);
    EXPECT_EQ(plan.stats().runBuilds, builds + 1);
}

}  // namespace
}  // namespace velmor
