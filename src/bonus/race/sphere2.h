// Sphere2: a circle on the x-y plane. Each horse carries one; its front
// edge is what crosses the finish line.
#pragma once

#include <array>

#include "platform/math.h"

namespace velmor::race {

struct Sphere2 {
    Vec2 Center{};
    float Radius = 0;
    Vec3 tmpVector{};  // scratch, kept for the debug drawing

    Sphere2() = default;
    Sphere2(Vec2 center, float radius) : Center(center), Radius(radius) {}

    bool IsInside(Vec2 point) const;
    bool IsIntersectsAnotherSphere(const Sphere2& otherSphere) const;
    // The first point where the segment p1-p2 enters or leaves the circle;
    // without one, ip is (-1000, -1000, 0) and the answer is false.
    bool IsLineIntersects(Vec2 p1, Vec2 p2, Vec3& ip) const;
    // The nearest point of the circle's edge; sign is +1 outside the circle, -1 inside.
    void ClosestSurfacePoint(Vec2 point, Vec2& ret, float& sign) const;
    float SignedDistance(Vec2 point) const;

    struct Segment {
        Vec3 from, to;
    };
    // The debug outline: 15 segments, 24 degrees apart, clockwise from straight up, at depth 0.5.
    std::array<Segment, 15> Draw();
};

}  // namespace velmor::race
