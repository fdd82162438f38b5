/*
 * Generates the card's slab, its shadow band and the field's outline from one shared helper, which
 * walks a rounded rectangle and gives each point with its outward direction. The meshes join those
 * points into triangles through a small builder that appends vertices and picks the winding, so
 * callers state which way a surface faces instead of ordering its corners. Vertices must be added
 * before the triangles that index them, and the sub-mesh list must be sized first.
 */
#include "bonus/memory/card_mesh.h"

#include <algorithm>
#include <cmath>

namespace velmor::Memory {

namespace {

constexpr float kPi = 3.14159265358979323846f;

struct Builder {
    Mesh& mesh;

    uint32_t vertex(Vec3 p, Vec2 uv, Color c) {
        mesh.vertices.push_back(p);
        mesh.uv.push_back(uv);
        mesh.colors.push_back(c);
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }
    // The renderer shows a triangle whose (b - a) x (c - a) points at the viewer.
    void triangle(int sub, uint32_t a, uint32_t b, uint32_t c, Vec3 outward) {
        // The cross product is the normal of the order given. If it points away from `outward`, b
        // and c are swapped, which reverses it.
        const Vec3 n = cross(mesh.vertices[b] - mesh.vertices[a], mesh.vertices[c] - mesh.vertices[a]);
        auto& list = mesh.submeshes[static_cast<size_t>(sub)];
        if (dot(n, outward) >= 0) {
            list.insert(list.end(), {a, b, c});
        } else {
            list.insert(list.end(), {a, c, b});
        }
    }
};

// The rim of the card in the table plane, with each point's outward direction.
struct RimPoint {
    Vec2 p;  // x, z
    Vec2 n;
};

std::vector<RimPoint> rim(float hw, float hd, float r, int steps) {
    // The radius is held to half the shorter side, or the corner arcs would overlap. Each corner
    // gives steps + 1 points, both ends of its arc included, so 5 steps make 24 points; the
    // straight sides arise where one arc's last point is joined to the next arc's first.
    r = std::clamp(r, 0.0f, std::min(hw, hd));
    const Vec2 centres[4] = {{hw - r, hd - r}, {-hw + r, hd - r}, {-hw + r, -hd + r}, {hw - r, -hd + r}};
    std::vector<RimPoint> out;
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i <= steps; ++i) {
            const float a = (90.0f * corner + 90.0f * i / steps) * kPi / 180;
            const Vec2 n{std::cos(a), std::sin(a)};
            out.push_back({centres[corner] + n * r, n});
        }
    }
    return out;
}

}  // namespace

Mesh cardMesh(float width, float depth, float thickness, float cornerRadius, int cornerSteps) {
    Mesh mesh;
    mesh.submeshes.resize(3);
    Builder b{mesh};
    const float hw = width / 2, hd = depth / 2, ht = thickness / 2;
    // At least one step, because rim divides by the count and 0 would yield 0 / 0.
    const std::vector<RimPoint> edge = rim(hw, hd, cornerRadius, std::max(1, cornerSteps));
    const size_t n = edge.size();

    // Back on top, face below; the face's u runs the other way so the turned card reads upright.
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? ht : -ht;
        // On the face the edge at x = +0.46 of a card 0.92 wide gets u = 0.5 - 0.5 = 0. Half a
        // turn about z carries that edge to the left, where the picture begins.
        const float mirror = side == 0 ? 1.0f : -1.0f;
        const Vec3 outward{0, y > 0 ? 1.0f : -1.0f, 0};
        const int sub = side == 0 ? kBackMaterial : kFaceMaterial;
        const uint32_t centre = b.vertex({0, y, 0}, {0.5f, 0.5f}, Color::white());
        std::vector<uint32_t> ring;
        for (const RimPoint& e : edge)
            ring.push_back(
                b.vertex({e.p.x, y, e.p.y}, {0.5f + mirror * e.p.x / width, 0.5f + e.p.y / depth}, Color::white()));
        // A fan from the centre covers the whole outline because it is convex; the modulo closes
        // the last wedge.
        for (size_t i = 0; i < n; ++i) b.triangle(sub, centre, ring[i], ring[(i + 1) % n], outward);
    }

    // The rim: flat-shaded strips, lit from the upper left of the table.
    const Vec2 light = Vec2{-0.55f, 0.83f};
    const Color paper = Color::rgb8(236, 226, 204);
    for (size_t i = 0; i < n; ++i) {
        const RimPoint &p = edge[i], &q = edge[(i + 1) % n];
        Vec2 mid = p.n + q.n;
        const float len = std::sqrt(mid.x * mid.x + mid.y * mid.y);
        if (len < 1e-6f) continue;
        mid = mid * (1 / len);
        // Brightness runs from 0.62 to about 1: a strip facing +z gets 0.62 + 0.38 x 0.83, about
        // 0.94, and one facing +x, turned from the light, stays at 0.62.
        const float lit = 0.62f + 0.38f * std::max(0.0f, mid.x * light.x + mid.y * light.y);
        const Color c{paper.r * lit, paper.g * lit, paper.b * lit, 1};
        const Vec3 outward{mid.x, 0, mid.y};
        // Each strip has four vertices of its own, since shared ones would blend the colours of
        // neighbouring strips.
        const uint32_t a = b.vertex({p.p.x, ht, p.p.y}, {}, c), bb = b.vertex({q.p.x, ht, q.p.y}, {}, c),
                       cc = b.vertex({q.p.x, -ht, q.p.y}, {}, c), d = b.vertex({p.p.x, -ht, p.p.y}, {}, c);
        b.triangle(kEdgeMaterial, a, bb, cc, outward);
        b.triangle(kEdgeMaterial, a, cc, d, outward);
    }
    mesh.recalculateBounds();
    return mesh;
}

Mesh shadowRing(float width, float depth, float cornerRadius, float blur, Color color) {
    Mesh mesh;
    mesh.submeshes.resize(1);
    Builder b{mesh};
    const std::vector<RimPoint> edge = rim(width / 2, depth / 2, cornerRadius, 4);
    std::vector<uint32_t> inner, outer;
    for (const RimPoint& e : edge) {
        inner.push_back(b.vertex({e.p.x, 0, e.p.y}, {}, color));
        // The outer point has the same colour at zero alpha, so the fade comes from blending
        // across the band. With a width of 0.88 and a blur of 0.11 it reaches 0.44 + 0.11 = 0.55
        // from the centre.
        outer.push_back(b.vertex({e.p.x + e.n.x * blur, 0, e.p.y + e.n.y * blur}, {}, color.withAlpha(0)));
    }
    const size_t n = edge.size();
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        b.triangle(0, inner[i], outer[i], outer[j], {0, 1, 0});
        b.triangle(0, inner[i], outer[j], inner[j], {0, 1, 0});
    }
    mesh.recalculateBounds();
    return mesh;
}

std::vector<Vec3> fieldOutline(float width, float depth, float cornerRadius) {
    std::vector<Vec3> points;
    for (const RimPoint& e : rim(width / 2, depth / 2, cornerRadius, 6)) points.push_back({e.p.x, 0, e.p.y});
    // Repeating the first point closes the loop: 4 x 7 points and one more make 29.
    if (!points.empty()) points.push_back(points.front());
    return points;
}

}  // namespace velmor::Memory
