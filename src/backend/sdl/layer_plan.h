// LayerPlan: which commands of a frame can be drawn from pictures kept from
// earlier frames (layers), so that what does not change (backdrop, frames,
// idle buttons, labels, paylines) is not drawn again every frame.
//
// A command is known by a hash of everything it draws with, and its place by
// a hash of where it draws (its kind, clip and corners, or its text box);
// commands in one place (lines that share a stretch) are told apart by their
// turn there. A place whose command has not changed, gone or come for a
// second is steady:
// an animated symbol, a blinking line, a count-up are not. The layer holds
// steady commands in their order; it is drawn first, then every other
// command in its order.
// That moves a layer command before the others that came ahead of it, which
// changes no pixel as long as none of those overlaps it: the plan checks it
// every frame, rectangle against rectangle (a grid of screen cells finds the
// ones to test), and a command that overlapped lately
// is kept out of the layer for a while, so a busy area does not churn it.
// When a command of the layer changes, goes or comes to lie under something,
// it leaves the layer, and when a steady one may join, it joins: either way
// only the rectangle it covers is drawn again in the layer (the layer's other
// commands there, clipped to it). Only when that is most of the screen is the
// layer made anew.
//
// Steady commands that must stay after something that moves (paylines over
// an animated symbol) may still come from a second layer, the run: a run of
// consecutive commands outside the layer (those in it stepped over), each
// unchanged and covering what it touches fully and opaquely. Its picture is clear or opaque in every pixel, so copying
// it in their place gives exactly what drawing them would.
//
// It knows nothing of drawing: the painter gives each command's hash, the
// screen rectangles it may touch and whether it is solid, and draws what the
// plan says.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmor {

struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, x1 and y1 excluded
};

struct LayerItem {
    uint64_t hash = 0;                      // what it draws
    uint64_t place = 0;                     // where
    uint32_t firstRect = 0, rectCount = 0;  // into the frame's rectangles
    bool solid = false;                     // every pixel it draws it covers opaquely, whatever lies beneath
    // Drawn clipped, it gives the very pixels it gives unclipped (a copy at another size does not).
    bool clipSafe = true;
    // Its own picture is made. One still on its way is drawn every frame, never kept: what a kept
    // copy showed would lack it, and nothing would ask for it again.
    bool ready = true;
};

struct LayerStats {
    uint64_t frames = 0;       // frames planned
    uint64_t layerFrames = 0;  // drawn over a layer
    uint64_t builds = 0;       // layers made
    uint64_t repairs = 0;      // frames that drew part of the layer again
    uint64_t runBuilds = 0;    // runs made
};

class LayerPlan {
public:
    // Frames a place must keep its command before it may go into the layer, and into the run,
    // which costs no more to make again than to draw its commands once.
    static constexpr uint64_t kSteadyFrames = 60;
    static constexpr uint64_t kRunSteadyFrames = 10;
    // Frames (two seconds) after an overlap before a command may go into the layer again; doubled each
    // time it is overlapped once back (an area where things keep passing now and then).
    static constexpr uint64_t kOverlapMemory = 120;

    struct Plan {
        bool useLayer = false;         // draw the layer, then the commands not in it
        bool rebuild = false;          // make the layer from the commands in it first
        std::vector<uint8_t> inLayer;  // per command
        // Per command: the frames its place has kept it (up to 255; what is drawn from a picture of
        // its own may make one).
        std::vector<uint8_t> stillFor;
        // Else, first draw these rectangles of the layer again from the commands in it there.
        std::vector<CellRect> repairs;
        // The run: the commands from runFirst to runEnd (excluded) that are not in the layer
        // are drawn as one picture, covering runBounds.
        bool useRun = false;
        bool rebuildRun = false;
        size_t runFirst = 0, runEnd = 0;
        CellRect runBounds;
    };

    const Plan& plan(int screenWidth, int screenHeight, const std::vector<LayerItem>& items,
                     const std::vector<CellRect>& rects);
    // The layer's picture is lost (or was never made): the next plan makes one anew.
    void forget();

    const LayerStats& stats() const { return stats_; }

private:
    // Its place kept its command long enough; steady: that, and nothing overlapped it lately.
    bool unchanged(size_t index) const;
    bool steady(size_t index, const LayerItem& item) const;
    void track(const std::vector<LayerItem>& items);
    bool overlaps(const LayerItem& item, const std::vector<CellRect>& rects) const;
    void mark(const LayerItem& item, const std::vector<CellRect>& rects);
    bool updateLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects);
    void expandRepairs();
    void chooseLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects);
    void planRun(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects);
    void resetGrid(int width, int height);

    Plan plan_;
    LayerStats stats_;
    uint64_t frame_ = 0;
    struct Place {
        uint64_t hash = 0;     // the command seen there last
        uint64_t seen = 0;     // in which frame
        uint64_t changed = 0;  // the last frame its command changed, came or (before) went
    };
    std::unordered_map<uint64_t, Place> places_;
    std::vector<const Place*> placeOf_;  // this frame's commands' (its nodes stay where they are)
    // How many commands one place tells apart.
    static constexpr uint64_t kTurns = 64;
    struct Overlap {
        uint64_t frame = 0;    // the last one
        uint32_t strikes = 0;  // overlaps after a time out of the layer, each doubling the next
    };
    uint64_t outFor(const Overlap& o) const { return kOverlapMemory << std::min<uint32_t>(o.strikes, 6); }
    void overlapped(uint64_t hash);
    std::unordered_map<uint64_t, Overlap> lastOverlap_;
    struct Member {
        uint64_t hash;
        CellRect bounds;
        bool clipSafe;
    };
    std::vector<Member> layer_;  // the commands in the layer, in order
    std::vector<uint64_t> run_;  // ... in the run
    bool haveLayer_ = false;
    std::unordered_map<uint64_t, std::pair<std::vector<uint32_t>, size_t>> where_;  // hash: entries, next one
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    // The rectangles of this frame's commands outside the layer, listed in each cell they touch.
    struct Entry {
        uint32_t rect;
        int32_t next;
    };
    std::vector<int32_t> cells_;  // the latest entry of each cell, -1: none
    std::vector<Entry> entries_;
};

}  // namespace velmor
