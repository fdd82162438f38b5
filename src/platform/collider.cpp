/*
 * Finds the nearest box that a ray enters. Each ray is moved into the box's local space, where the
 * sides line up with the axes, and the hit is brought back to world space, so boxes of different
 * scale compare by true distance.
 */
#include "platform/collider.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/world.h"

namespace velmor {

namespace {

// Slab test in the box's local space; returns the entry parameter along the local ray.
std::optional<float> intersect(Vec3 o, Vec3 d, Vec3 lo, Vec3 hi) {
    // Starting at 0 rejects boxes behind the origin and makes a ray that starts inside enter at 0.
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to this pair of sides is either between them all along or misses;
        // dividing by its direction could give NaN.
        if (std::fabs(ds[i]) < 1e-12f) {
            if (os[i] < los[i] || os[i] > his[i]) return std::nullopt;
            continue;
        }
        float t1 = (los[i] - os[i]) / ds[i], t2 = (his[i] - os[i]) / ds[i];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        // Inside x for 2 to 4 and inside y for 5 to 6 gives 5 > 4: the ray is never in both.
        if (tmin > tmax) return std::nullopt;
    }
    return tmin;
}

}  // namespace

std::optional<RaycastHit> raycast(const World& world, const Ray& ray, float maxDistance) {
    std::optional<RaycastHit> best;
    for (BoxCollider* c : world.findComponents<BoxCollider>()) {
        if (!c->enabled()) continue;
        Mat4 toWorld = c->object().localToWorld();
        Mat4 toLocal = toWorld.inverse();
        Vec3 lo = toLocal.transformPoint(ray.origin);
        Vec3 ld = toLocal.transformDirection(ray.direction);
        Vec3 half = c->size / 2;
        auto t = intersect(lo, ld, c->center - half, c->center + half);
        if (!t) continue;
        Vec3 hitWorld = toWorld.transformPoint(lo + ld * *t);
        float distance = length(hitWorld - ray.origin);
        if (distance > maxDistance) continue;
        if (!best || distance < best->distance) best = RaycastHit{c->object(), c, distance, hitWorld};
    }
    return best;
}

}  // namespace velmor
