/*
 * Answers circle questions in the plane: containment, overlap, crossing by a segment, nearest edge
 * point and signed distance. These queries change nothing in the circle; Draw alone writes to it,
 * through the scratch vector.
 */
#include "bonus/race/sphere2.h"

#include <cmath>

namespace velmor::race {

namespace {
float length2(Vec2 v) {
    return std::sqrt(v.x * v.x + v.y * v.y);
}
float dot2(Vec2 a, Vec2 b) {
    return a.x * b.x + a.y * b.y;
}
}  // namespace

bool Sphere2::IsInside(Vec2 point) const {
    const Vec2 d = point - Center;
    return dot2(d, d) <= Radius * Radius;
}

bool Sphere2::IsIntersectsAnotherSphere(const Sphere2& otherSphere) const {
    return length2(otherSphere.Center - Center) <= Radius + otherSphere.Radius;
}

bool Sphere2::IsLineIntersects(Vec2 p1, Vec2 p2, Vec3& ip) const {
    // |p1 + t (p2 - p1) - Center| = Radius, a quadratic in t.
    const Vec2 d = p2 - p1, f = p1 - Center;
    const float a = dot2(d, d), b = 2 * dot2(f, d), c = dot2(f, f) - Radius * Radius;
    const float discriminant = b * b - 4 * a * c;
    // A zero-length segment has a = 0 and is turned away here, before the division by 2a.
    if (a > 0 && discriminant >= 0) {
        const float root = std::sqrt(discriminant);
        const float t1 = (-b - root) / (2 * a), t2 = (-b + root) / (2 * a);
        // The smaller root is tried first, so the entry point wins; a segment that starts inside
        // has a negative t1 and yields its exit.
        for (float t : {t1, t2}) {
            if (t >= 0 && t <= 1) {
                const Vec2 p = p1 + d * t;
                ip = {p.x, p.y, 0};
                return true;
            }
        }
    }
    ip = {-1000, -1000, 0};
    return false;
}

void Sphere2::ClosestSurfacePoint(Vec2 point, Vec2& ret, float& sign) const {
    const Vec2 d = point - Center;
    const float distance = length2(d);
    // At the centre no direction is nearest and the division below would break down, so the top of
    // the circle is the answer.
    if (distance < 0.00001f) {
        ret = Center + Vec2{0, Radius};
        sign = -1;
        return;
    }
    // For Radius 2 and a point 5 away, 3/5 of d is taken off, which leaves the result 2 from the
    // centre.
    ret = point - d * ((distance - Radius) / distance);
    sign = distance > Radius ? 1.0f : -1.0f;
}

float Sphere2::SignedDistance(Vec2 point) const {
    return length2(point - Center) - Radius;
}

std::array<Sphere2::Segment, 15> Sphere2::Draw() {
    constexpr float kStep = 24 * kDegToRad;
    std::array<Segment, 15> out{};
    auto at = [&](int k) {
        // Turning about the screen's back axis: clockwise as the player looks at it.
        tmpVector = {Center.x + Radius * std::sin(k * kStep), Center.y + Radius * std::cos(k * kStep), 0.5f};
        return tmpVector;
    };
    for (int k = 0; k < 15; ++k) out[static_cast<size_t>(k)] = {at(k), at(k + 1)};
    return out;
}

}  // namespace velmor::race
