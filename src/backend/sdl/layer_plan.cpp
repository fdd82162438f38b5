#include "backend/sdl/layer_plan.h"

#include <algorithm>

namespace velmor {

namespace {

constexpr int kCell = 16;  // pixels a side
// A layer of fewer commands saves less than it costs to keep.
constexpr size_t kSmallestLayer = 4;
// Steady commands outside the layer that make it worth making again, and how often at most.
constexpr size_t kJoinAtOnce = 16;
constexpr uint64_t kJoinEvery = 30;

}  // namespace

void LayerPlan::forget() {
    haveLayer_ = false;
    layer_.clear();
}

void LayerPlan::resetGrid(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        columns_ = (std::max(0, width) + kCell - 1) / kCell;
        rows_ = (std::max(0, height) + kCell - 1) / kCell;
        cells_.assign(static_cast<size_t>(columns_) * rows_, 0);
        forget();
        return;
    }
    std::fill(cells_.begin(), cells_.end(), 0);
}

void LayerPlan::track(const std::vector<LayerItem>& items) {
    for (const LayerItem& item : items) {
        auto [it, added] = places_.try_emplace(item.place);
        Place& p = it->second;
        if (p.seen == frame_) {
            // Two commands in one place: steady only if they are the same every frame.
            if (p.hash != item.hash) p.changed = frame_;
            continue;
        }
        if (added || p.seen + 1 != frame_ || p.hash != item.hash) p.changed = frame_;
        p.hash = item.hash;
        p.seen = frame_;
    }
    if (frame_ % kSteadyFrames == 0) {
        std::erase_if(places_, [&](const auto& e) { return frame_ - e.second.seen > kSteadyFrames; });
        std::erase_if(lastOverlap_, [&](const auto& e) { return frame_ - e.second > kOverlapMemory; });
    }
}

bool LayerPlan::steady(const LayerItem& item) const {
    auto it = places_.find(item.place);
    if (it == places_.end() || frame_ - it->second.changed < kSteadyFrames) return false;
    auto o = lastOverlap_.find(item.hash);
    return o == lastOverlap_.end() || frame_ - o->second > kOverlapMemory;
}

bool LayerPlan::overlaps(const LayerItem& item, const std::vector<CellRect>& rects) const {
    for (uint32_t r = item.firstRect; r < item.firstRect + item.rectCount; ++r) {
        const CellRect& c = rects[r];
        const int cx0 = std::max(0, c.x0 / kCell), cx1 = std::min(columns_, (c.x1 + kCell - 1) / kCell);
        const int cy0 = std::max(0, c.y0 / kCell), cy1 = std::min(rows_, (c.y1 + kCell - 1) / kCell);
        for (int y = cy0; y < cy1; ++y)
            for (int x = cx0; x < cx1; ++x)
                if (cells_[static_cast<size_t>(y) * columns_ + x]) return true;
    }
    return false;
}

void LayerPlan::mark(const LayerItem& item, const std::vector<CellRect>& rects) {
    for (uint32_t r = item.firstRect; r < item.firstRect + item.rectCount; ++r) {
        const CellRect& c = rects[r];
        const int cx0 = std::max(0, c.x0 / kCell), cx1 = std::min(columns_, (c.x1 + kCell - 1) / kCell);
        const int cy0 = std::max(0, c.y0 / kCell), cy1 = std::min(rows_, (c.y1 + kCell - 1) / kCell);
        for (int y = cy0; y < cy1; ++y)
            std::fill_n(cells_.begin() + static_cast<long>(y) * columns_ + cx0, std::max(0, cx1 - cx0), 1);
    }
}

bool LayerPlan::keepLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects) {
    size_t next = 0, joining = 0;
    bool holds = true;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayerItem& item = items[i];
        if (next < layer_.size() && item.hash == layer_[next]) {
            ++next;
            plan_.inLayer[i] = 1;
            // Drawn before everything, it must not lie under what came before it.
            if (overlaps(item, rects)) {
                lastOverlap_[item.hash] = frame_;
                holds = false;
            }
            continue;
        }
        if (steady(item)) {
            if (overlaps(item, rects))
                lastOverlap_[item.hash] = frame_;
            else
                ++joining;
        }
        mark(item, rects);
    }
    if (next != layer_.size()) holds = false;
    return holds && !(joining >= kJoinAtOnce && frame_ - lastBuild_ >= kJoinEvery);
}

void LayerPlan::chooseLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects) {
    layer_.clear();
    std::fill(cells_.begin(), cells_.end(), 0);
    std::fill(plan_.inLayer.begin(), plan_.inLayer.end(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const LayerItem& item = items[i];
        bool into = steady(item);
        if (into && overlaps(item, rects)) {
            lastOverlap_[item.hash] = frame_;
            into = false;
        }
        if (into) {
            plan_.inLayer[i] = 1;
            layer_.push_back(item.hash);
        } else {
            mark(item, rects);
        }
    }
    if (layer_.size() < kSmallestLayer) {
        forget();
        std::fill(plan_.inLayer.begin(), plan_.inLayer.end(), 0);
        return;
    }
    haveLayer_ = true;
    lastBuild_ = frame_;
}

const LayerPlan::Plan& LayerPlan::plan(int screenWidth, int screenHeight, const std::vector<LayerItem>& items,
                                       const std::vector<CellRect>& rects) {
    ++frame_;
    ++stats_.frames;
    track(items);
    resetGrid(screenWidth, screenHeight);
    plan_.inLayer.assign(items.size(), 0);
    plan_.useLayer = plan_.rebuild = false;
    if (haveLayer_ && keepLayer(items, rects)) {
        plan_.useLayer = true;
        ++stats_.layerFrames;
        return plan_;
    }
    chooseLayer(items, rects);
    if (haveLayer_) {
        plan_.useLayer = plan_.rebuild = true;
        ++stats_.layerFrames;
        ++stats_.builds;
    }
    return plan_;
}

}  // namespace velmor
