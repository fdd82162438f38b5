/*
 * Flattens the scene hierarchy into screen rectangles in draw order. layoutUi orders the root
 * objects by canvas and walks their trees depth first, so a parent lands before its children and
 * later entries are drawn over earlier ones. uiButtonPoint runs that same layout afresh and
 * searches the result, so it sees just the objects that layoutUi lists.
 */
#include "platform/ui_layout.h"

#include <algorithm>

#include "platform/ui.h"
#include "platform/world.h"

namespace velmor {

float uiScale(int screenWidth) { return screenWidth / kReferenceWidth; }

namespace {

void walk(GameObject o, Vec2 origin, float k, Rect screen, std::vector<UiItem>& out) {
    // Stopping here drops the whole subtree, so testing activeSelf on the way down amounts to
    // testing the full hierarchy.
    if (!o.activeSelf()) return;
    Vec2 childOrigin = origin;
    if (auto* r = o.get<UiRect>()) {
        // The object's own scale stretches its rect from the top-left corner
        // (a bar filled by scaling); children keep their reference sizes.
        Vec3 scale = o.localScale();
        float w = std::max(0.0f, r->rect.width * scale.x) * k;
        float h = std::max(0.0f, r->rect.height * scale.y) * k;
        Rect s{origin.x + r->rect.x * k, origin.y + r->rect.y * k, w, h};
        out.push_back({o, s, screen});
        childOrigin = {s.x, s.y};
    }
    for (GameObject c : o.children()) walk(c, childOrigin, k, screen, out);
}

}  // namespace

std::vector<UiItem> layoutUi(const World& world, int screenWidth, int screenHeight) {
    float k = uiScale(screenWidth);
    Rect screen{0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
    struct Root {
        GameObject object;
        int order;
        size_t sequence;
    };
    std::vector<Root> roots;
    size_t seq = 0;
    for (GameObject r : world.roots()) {
        int order = 0;
        if (auto* c = r.get<UiCanvas>()) order = c->sortingOrder;
        roots.push_back({r, order, seq++});
    }
    // Roots with equal order keep their creation order; a root without a canvas sorts as 0.
    std::stable_sort(roots.begin(), roots.end(), [](const Root& a, const Root& b) { return a.order < b.order; });
    std::vector<UiItem> out;
    for (auto& r : roots) walk(r.object, {0, 0}, k, screen, out);
    return out;
}

std::optional<Vec2> uiButtonPoint(const World& world, int screenWidth, int screenHeight, GameObject target,
                                  std::string_view operation) {
    std::optional<Vec2> found;
    for (const UiItem& item : layoutUi(world, screenWidth, screenHeight)) {
        const auto* b = item.object.get<UiButton>();
        if (!b || b->operation != operation || !(b->target == target)) continue;
        const Vec2 c = item.screenRect.center();
        // Overwriting earlier matches leaves the topmost one. The flip turns y = 100 on a
        // 1024-pixel-high screen into 924.
        found = Vec2{c.x, static_cast<float>(screenHeight) - c.y};
    }
    return found;
}

}  // namespace velmor
