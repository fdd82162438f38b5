#include "backend/sdl/layer_plan.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace velmor {

namespace {

constexpr int kCell = 16;  // pixels a side
// A layer of fewer commands saves less than it costs to keep.
constexpr size_t kSmallestLayer = 4;
// A run of fewer commands is drawn as they are.
constexpr size_t kShortestRun = 8;

}  // namespace

void LayerPlan::forget() {
    haveLayer_ = false;
    layer_.clear();
    run_.clear();
}

void LayerPlan::resetGrid(int width, int height) {
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        columns_ = (std::max(0, width) + kCell - 1) / kCell;
        rows_ = (std::max(0, height) + kCell - 1) / kCell;
        cells_.assign(static_cast<size_t>(columns_) * rows_, -1);
        entries_.clear();
        forget();
        return;
    }
    std::fill(cells_.begin(), cells_.end(), -1);
    entries_.clear();
}

void LayerPlan::track(const std::vector<LayerItem>& items) {
    placeOf_.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) {
        const LayerItem& item = items[i];
        // Commands drawn in one place (lines that share a stretch) are told apart by their turn there.
        uint64_t key = item.place;
        for (uint64_t turn = 1;; ++turn) {
            auto [it, added] = places_.try_emplace(key);
            Place& p = it->second;
            if (!added && p.seen == frame_ && turn < kTurns) {
                key = (item.place ^ turn) * 0x9E3779B97F4A7C15ull + turn;
                continue;
            }
            if (added || p.seen + 1 != frame_ || p.hash != item.hash) p.changed = frame_;
            p.hash = item.hash;
            p.seen = frame_;
            placeOf_[i] = &p;
            break;
        }
    }
    if (frame_ % kSteadyFrames == 0) {
        std::erase_if(places_, [&](const auto& e) { return frame_ - e.second.seen > kSteadyFrames; });
        std::erase_if(lastOverlap_, [&](const auto& e) { return frame_ - e.second.frame > 2 * outFor(e.second); });
    }
}

void LayerPlan::overlapped(uint64_t hash) {
    auto [it, added] = lastOverlap_.try_emplace(hash);
    Overlap& o = it->second;
    if (!added && frame_ - o.frame > outFor(o)) ++o.strikes;
    o.frame = frame_;
}

bool LayerPlan::unchanged(size_t index) const {
    return frame_ - placeOf_[index]->changed >= kSteadyFrames;
}

bool LayerPlan::steady(size_t index, const LayerItem& item) const {
    if (!item.ready || !unchanged(index)) return false;
    auto o = lastOverlap_.find(item.hash);
    return o == lastOverlap_.end() || frame_ - o->second.frame > outFor(o->second);
}

bool LayerPlan::overlaps(const LayerItem& item, const std::vector<CellRect>& rects) const {
    for (uint32_t r = item.firstRect; r < item.firstRect + item.rectCount; ++r) {
        const CellRect& c = rects[r];
        const int cx0 = std::max(0, c.x0 / kCell), cx1 = std::min(columns_, (c.x1 + kCell - 1) / kCell);
        const int cy0 = std::max(0, c.y0 / kCell), cy1 = std::min(rows_, (c.y1 + kCell - 1) / kCell);
        for (int y = cy0; y < cy1; ++y)
            for (int x = cx0; x < cx1; ++x)
                for (int32_t e = cells_[static_cast<size_t>(y) * columns_ + x]; e >= 0; e = entries_[e].next) {
                    const CellRect& o = rects[entries_[e].rect];
                    if (o.x0 < c.x1 && c.x0 < o.x1 && o.y0 < c.y1 && c.y0 < o.y1) return true;
                }
    }
    return false;
}

void LayerPlan::mark(const LayerItem& item, const std::vector<CellRect>& rects) {
    for (uint32_t r = item.firstRect; r < item.firstRect + item.rectCount; ++r) {
        const CellRect& c = rects[r];
        const int cx0 = std::max(0, c.x0 / kCell), cx1 = std::min(columns_, (c.x1 + kCell - 1) / kCell);
        const int cy0 = std::max(0, c.y0 / kCell), cy1 = std::min(rows_, (c.y1 + kCell - 1) / kCell);
        for (int y = cy0; y < cy1; ++y)
            for (int x = cx0; x < cx1; ++x) {
                int32_t& head = cells_[static_cast<size_t>(y) * columns_ + x];
                entries_.push_back({r, head});
                head = static_cast<int32_t>(entries_.size()) - 1;
            }
    }
}

namespace {

CellRect boundsOf(const LayerItem& item, const std::vector<CellRect>& rects) {
    CellRect b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (uint32_t r = item.firstRect; r < item.firstRect + item.rectCount; ++r) {
        const CellRect& c = rects[r];
        if (c.x1 <= c.x0 || c.y1 <= c.y0) continue;
        b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
    }
    return b.x1 > b.x0 ? b : CellRect{};
}

bool meet(const CellRect& a, const CellRect& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

long area(const CellRect& r) {
    return static_cast<long>(std::max(0, r.x1 - r.x0)) * std::max(0, r.y1 - r.y0);
}

// A layer drawn again over more than this share of the screen is made anew instead.
constexpr double kMostOfTheScreen = 0.3;

}  // namespace

bool LayerPlan::updateLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects) {
    plan_.repairs.clear();
    // Only hashes of the last layer are kept: those of commands long gone would pile up.
    std::erase_if(where_, [](const auto& w) { return w.second.first.empty(); });
    for (auto& [hash, w] : where_) w.first.clear(), w.second = 0;
    for (uint32_t e = 0; e < layer_.size(); ++e) where_[layer_[e].hash].first.push_back(e);
    std::vector<uint8_t> kept(layer_.size(), 0);
    std::vector<Member> next;
    next.reserve(layer_.size());
    int64_t last = -1;
    for (size_t i = 0; i < items.size(); ++i) {
        const LayerItem& item = items[i];
        // Its entry in the layer, after the last one met, if it has one.
        int64_t entry = -1;
        auto w = where_.find(item.hash);
        if (w != where_.end()) {
            auto& [entries, at] = w->second;
            while (at < entries.size() && static_cast<int64_t>(entries[at]) <= last) ++at;
            if (at < entries.size()) entry = entries[at];
        }
        // Drawn before everything, a layer command must not lie under what came before it.
        const bool overlapping = overlaps(item, rects);
        if (entry >= 0 && !overlapping && item.ready) {
            ++w->second.second;
            kept[static_cast<size_t>(entry)] = 1;
            last = entry;
            plan_.inLayer[i] = 1;
            next.push_back(layer_[static_cast<size_t>(entry)]);
            continue;
        }
        const bool isSteady = steady(i, item);
        if ((entry >= 0 || isSteady) && overlapping) overlapped(item.hash);
        if (isSteady && !overlapping) {
            // It joins where it stands.
            const CellRect b = boundsOf(item, rects);
            plan_.inLayer[i] = 1;
            next.push_back({item.hash, b, item.clipSafe});
            if (area(b) > 0) plan_.repairs.push_back(b);
            continue;
        }
        mark(item, rects);
    }
    for (size_t e = 0; e < layer_.size(); ++e)
        if (!kept[e] && area(layer_[e].bounds) > 0) plan_.repairs.push_back(layer_[e].bounds);
    layer_ = std::move(next);
    expandRepairs();
    long repaired = 0;
    for (const CellRect& r : plan_.repairs) repaired += area(r);
    return repaired <= kMostOfTheScreen * width_ * height_ && layer_.size() >= kSmallestLayer;
}

void LayerPlan::expandRepairs() {
    // A rectangle drawn again takes in whole any command that would draw otherwise clipped.
    for (CellRect& r : plan_.repairs) {
        for (bool grown = true; grown;) {
            grown = false;
            for (const Member& e : layer_) {
                if (e.clipSafe || !meet(e.bounds, r)) continue;
                const CellRect u{std::min(r.x0, e.bounds.x0), std::min(r.y0, e.bounds.y0), std::max(r.x1, e.bounds.x1),
                                 std::max(r.y1, e.bounds.y1)};
                if (area(u) > area(r)) r = u, grown = true;
            }
        }
    }
}

void LayerPlan::chooseLayer(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects) {
    layer_.clear();
    std::fill(cells_.begin(), cells_.end(), -1);
    entries_.clear();
    std::fill(plan_.inLayer.begin(), plan_.inLayer.end(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
        const LayerItem& item = items[i];
        bool into = steady(i, item);
        if (into && overlaps(item, rects)) {
            overlapped(item.hash);
            into = false;
        }
        if (into) {
            plan_.inLayer[i] = 1;
            layer_.push_back({item.hash, boundsOf(item, rects), item.clipSafe});
        } else {
            mark(item, rects);
        }
    }
    if (layer_.size() < kSmallestLayer) {
        haveLayer_ = false;
        layer_.clear();
        std::fill(plan_.inLayer.begin(), plan_.inLayer.end(), 0);
        return;
    }
    haveLayer_ = true;
}

void LayerPlan::planRun(const std::vector<LayerItem>& items, const std::vector<CellRect>& rects) {
    plan_.useRun = plan_.rebuildRun = false;
    // Commands in the layer are not drawn here: a run steps over them.
    auto inLayer = [&](size_t i) { return plan_.inLayer[i] != 0; };
    // Overlapping what moves before them is why they are not in the layer: it does not matter here.
    auto eligible = [&](size_t i) {
        return items[i].solid && items[i].ready && plan_.stillFor[i] >= kRunSteadyFrames;
    };
    auto take = [&](size_t first, size_t end) {
        plan_.useRun = true;
        plan_.runFirst = first;
        plan_.runEnd = end;
        CellRect b{INT32_MAX, INT32_MAX, 0, 0};
        for (size_t i = first; i < end; ++i) {
            if (inLayer(i)) continue;
            for (uint32_t r = items[i].firstRect; r < items[i].firstRect + items[i].rectCount; ++r) {
                const CellRect& c = rects[r];
                if (c.x1 <= c.x0 || c.y1 <= c.y0) continue;
                b = {std::min(b.x0, c.x0), std::min(b.y0, c.y0), std::max(b.x1, c.x1), std::max(b.y1, c.y1)};
            }
        }
        plan_.runBounds = b.x1 > b.x0 ? b : CellRect{};
    };
    // The run made before, if its commands still come one after another (layer ones aside) as they were.
    bool kept = false;
    size_t keptFirst = 0, keptEnd = 0;
    if (!run_.empty()) {
        for (size_t i = 0; i < items.size(); ++i) {
            if (inLayer(i) || items[i].hash != run_.front()) continue;
            size_t k = 0, end = i;
            for (; end < items.size() && k < run_.size(); ++end) {
                if (inLayer(end)) continue;
                if (items[end].hash != run_[k]) break;
                ++k;
            }
            if (k == run_.size()) kept = true, keptFirst = i, keptEnd = end;
            break;
        }
    }
    // The longest such stretch: what settled after the run was made (lines shown one by one, then all at
    // once) joins it.
    size_t best = 0, bestEnd = 0, bestCount = 0;
    for (size_t i = 0; i < items.size();) {
        if (inLayer(i) || !eligible(i)) {
            ++i;
            continue;
        }
        size_t end = i, count = 0;
        for (; end < items.size(); ++end) {
            if (inLayer(end)) continue;
            if (!eligible(end)) break;
            ++count;
        }
        if (count > bestCount) best = i, bestEnd = end, bestCount = count;
        i = end;
    }
    // Only a run twice as long replaces it: a command at its end that changes now and then (a framed
    // cell's outline) is drawn as it is rather than making the run again each time.
    if (kept && bestCount < 2 * run_.size()) {
        take(keptFirst, keptEnd);
        return;
    }
    run_.clear();
    if (bestCount < kShortestRun) return;
    for (size_t i = best; i < bestEnd; ++i)
        if (!inLayer(i)) run_.push_back(items[i].hash);
    take(best, bestEnd);
    plan_.rebuildRun = true;
    ++stats_.runBuilds;
}

const LayerPlan::Plan& LayerPlan::plan(int screenWidth, int screenHeight, const std::vector<LayerItem>& items,
                                       const std::vector<CellRect>& rects) {
    ++frame_;
    ++stats_.frames;
    track(items);
    resetGrid(screenWidth, screenHeight);
    plan_.inLayer.assign(items.size(), 0);
    plan_.stillFor.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        plan_.stillFor[i] = static_cast<uint8_t>(std::min<uint64_t>(255, frame_ - placeOf_[i]->changed));
    plan_.useLayer = plan_.rebuild = false;
    if (haveLayer_ && updateLayer(items, rects)) {
        plan_.useLayer = true;
        ++stats_.layerFrames;
        if (!plan_.repairs.empty()) ++stats_.repairs;
    } else {
        plan_.repairs.clear();
        chooseLayer(items, rects);
        if (haveLayer_) {
            plan_.useLayer = plan_.rebuild = true;
            ++stats_.layerFrames;
            ++stats_.builds;
        }
    }
    planRun(items, rects);
    return plan_;
}

}  // namespace velmor
