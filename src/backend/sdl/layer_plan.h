// LayerPlan: which commands of a frame can be drawn from one picture kept
// from earlier frames (the layer), so that what does not change (backdrop,
// frames, idle buttons, labels) is not drawn again every frame.
//
// A command is known by a hash of everything it draws with, and its place by
// a hash of where it draws (its kind, clip and corners, or its text box). A
// place whose command has not changed, gone or come for a second is steady:
// an animated symbol, a blinking line, a count-up are not. The layer holds
// steady commands in their order; it is drawn first, then every other
// command in its order.
// That moves a layer command before the others that came ahead of it, which
// changes no pixel as long as none of those overlaps it: the plan checks it
// every frame on a grid of screen cells, and a command that overlapped lately
// is kept out of the next layer, so a busy area does not churn it. A layer
// that no longer holds (a command of it changed or went, or something now
// draws under it) is made anew from the frame; new steady commands join it
// only now and then.
//
// It knows nothing of drawing: the painter gives each command's hash and the
// screen rectangles it may touch, and draws what the plan says.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace velmor {

struct CellRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // screen pixels, x1 and y1 excluded
};

struct LayerItem {
    uint64_t hash = 0;   // what it draws
    uint64_t place = 0;  // where
    uint32_t firstRect = 0, rectCount = 0;  // into the frame's rectangles
};

struct LayerStats {
    uint64_t frames = 0;      // frames planned
    uint64_t layerFrames = 0;  // drawn over a layer
    uint64_t builds = 0;      // layers made
};

class LayerPlan {
public:
    // Frames a place must keep its command before it may go into a layer.
    static constexpr uint64_t kSteadyFrames = 60;
    // Frames after an overlap before a command may again.
    static constexpr uint64_t kOverlapMemory = 300;

    struct Plan {
        bool useLayer = false;  // draw the layer, then the commands not in it
        bool rebuild = false;   // make the layer from the commands in it first
        std::vector<uint8_t> inLayer;  // per command
    };

    const Plan& plan(int screenWidth, int screenHeight, const std::vector<LayerItem>& items,
                     const std::vector<CellRect>& rects);
    // The layer's picture is lost (or was never made): the next plan makes one anew.
    void forget();

    const LayerStats& stats() const { return stats_; }

private:
    bool steady(const LayerItem& item) const;
    void track(const std::vector<LayerItem>& items);
    bool overlappedLately(uint64_t hash) const;
    bool overlaps(const LayerItem& item, const std::vector<CellRect>& rects) const;
    void mark(const LayerItem& item, const std::vector<CellRect>& rects);
    bool keepLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects);
    void chooseLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects);
    void resetGrid(int width, int height);

    Plan plan_;
    LayerStats stats_;
    uint64_t frame_ = 0;
    uint64_t lastBuild_ = 0;
    struct Place {
        uint64_t hash = 0;        // the command seen there last
        uint64_t seen = 0;        // in which frame
        uint64_t changed = 0;     // the last frame its command changed, came or (before) went
    };
    std::unordered_map<uint64_t, Place> places_;
    std::unordered_map<uint64_t, uint64_t> lastOverlap_;
    std::vector<uint64_t> layer_;  // the hashes of the commands in the layer, in order
    bool haveLayer_ = false;
    int width_ = 0, height_ = 0;
    int columns_ = 0, rows_ = 0;
    std::vector<uint8_t> cells_;  // drawn by a command not in the layer, this frame
};

}  // namespace velmor
