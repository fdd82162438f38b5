/*
 * Draws a die's six faces into one 3 by 2 atlas, builds the cube that wears it, and relates face
 * values to directions. The value is the common key: kFaces, the atlas cell, the four vertices of
 * a face and its shading block are all found from value - 1. A change of order in one of them must
 * be made in the others. faceTowardsCamera holds the turns that match the normals in kFaces, and
 * faceAlong goes the other way, from an orientation to a value.
 */
#include "bonus/dice/die_mesh.h"

#include <algorithm>
#include <array>

#include "art/layers.h"

namespace velmor {

namespace {

constexpr int kFacePixels = 128;
// Two pixels of a 128-pixel face. The mesh divides it by 3 across and by 2 down, which is again
// two pixels of the whole atlas.
constexpr float kAtlasInset = 2.0f / kFacePixels;  // keeps a face's edge from sampling its neighbour

// up must be perpendicular to normal: dieMesh takes the face's right-hand direction from their
// cross product, and with it the way the drawing sits.
struct Face {
    Vec3 normal;
    Vec3 up;
};

// Indexed by value - 1.
constexpr std::array<Face, 6> kFaces = {{
    {{0, 0, -1}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, 1}},
    {{1, 0, 0}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 1, 0}},
    {{0, -1, 0}, {0, 0, -1}},
    {{0, 0, 1}, {0, 1, 0}},
}};

// Pip centres on a face, as fractions of it.
std::vector<Vec2> pips(int value) {
    constexpr float a = 0.27f, m = 0.5f, b = 0.73f;
    switch (value) {
        case 1:
            return {{m, m}};
        case 2:
            return {{a, a}, {b, b}};
        case 3:
            return {{a, a}, {m, m}, {b, b}};
        case 4:
            return {{a, a}, {b, a}, {a, b}, {b, b}};
        case 5:
            return {{a, a}, {b, a}, {m, m}, {a, b}, {b, b}};
        // Six, and also any value outside 1..5.
        default:
            return {{a, a}, {b, a}, {a, m}, {b, m}, {a, b}, {b, b}};
    }
}

Vec2 cell(int value) {
    // Whole-number division gives the row and the remainder the column: 5 becomes 4 % 3 = 1 and 4
    // / 3 = 1, the middle of the lower row.
    return {static_cast<float>((value - 1) % 3), static_cast<float>((value - 1) / 3)};
}

}  // namespace

SpriteId dieFaces(Assets& assets) {
    // The sprite is found by name after the first call, so the atlas is drawn once for these
    // assets.
    if (SpriteId s = assets.findSprite("dice faces")) return s;
    SpriteDesc d{"dice faces", 3 * kFacePixels, 2 * kFacePixels, 100};
    const Color ivory = Color::rgb8(255, 251, 240), shade = Color::rgb8(226, 216, 196);
    const Color pip = Color::rgb8(28, 24, 44), ace = Color::rgb8(206, 26, 52);
    for (int value = 1; value <= 6; ++value) {
        const Vec2 c = cell(value);
        const Rect area{c.x / 3, c.y / 2, 1.0f / 3, 0.5f};
        // The margins are about 1.5 pixels a side (0.004 of 384 and 0.006 of 256), which leaves a
        // gap between neighbouring faces. The mesh's two-pixel inset starts just inside it.
        ArtLayer body =
            layer(ArtShape::RoundedRect, {area.x + 0.004f, area.y + 0.006f, area.width - 0.008f, area.height - 0.012f},
                  ivory, shade, 0.17f);
        body.outline = 2;
        body.outlineColor = Color::rgb8(190, 176, 150);
        d.layers.push_back(body);
        const float size = value == 1 ? 0.26f : 0.17f;
        for (Vec2 p : pips(value)) {
            // The pip is centred by taking off half its size. The one, at 0.5 with size 0.26,
            // starts at 0.37 of the cell and is about 33 pixels wide.
            const Rect spot{area.x + (p.x - size / 2) * area.width, area.y + (p.y - size / 2) * area.height,
                            size * area.width, size * area.height};
            const Color colour = value == 1 ? ace : pip;
            d.layers.push_back(layer(ArtShape::Ellipse, spot, lighter(colour, 0.15f), darker(colour, 0.7f)));
        }
    }
    return assets.addSprite(std::move(d));
}

// Corners are not shared between faces, because each face needs its own texture coordinates and
// its own shade: 24 vertices and 36 indices. shadeDie counts on four vertices a face, in order of
// value.
Mesh dieMesh() {
    Mesh mesh;
    std::vector<uint32_t> triangles;
    constexpr float h = 0.5f;
    for (int value = 1; value <= 6; ++value) {
        const Face& f = kFaces[static_cast<size_t>(value - 1)];
        // For face 1 the normal (0, 0, -1) and up (0, 1, 0) give (1, 0, 0), which is right for a
        // viewer on the -z side.
        const Vec3 right = cross(f.normal, f.up);
        const Vec3 centre = f.normal * h;
        const uint32_t first = static_cast<uint32_t>(mesh.vertices.size());
        // Top-left, top-right, bottom-right, bottom-left as the face is seen from outside.
        mesh.vertices.push_back(centre - right * h + f.up * h);
        mesh.vertices.push_back(centre + right * h + f.up * h);
        mesh.vertices.push_back(centre + right * h - f.up * h);
        mesh.vertices.push_back(centre - right * h - f.up * h);
        // Texture coordinates run upwards, so the atlas's top row is the upper half.
        const Vec2 c = cell(value);
        // For 5, in cell (1, 1), u runs from about 0.339 to 0.661 and v from about 0.008 to 0.492.
        const float u0 = c.x / 3 + kAtlasInset / 3, u1 = (c.x + 1) / 3 - kAtlasInset / 3;
        const float v1 = 1 - c.y / 2 - kAtlasInset / 2, v0 = 1 - (c.y + 1) / 2 + kAtlasInset / 2;
        mesh.uv.insert(mesh.uv.end(), {{u0, v1}, {u1, v1}, {u1, v0}, {u0, v0}});
        // Both triangles run clockwise as seen from outside. Reversing the order would turn the
        // face inwards.
        triangles.insert(triangles.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }
    mesh.colors.assign(mesh.vertices.size(), Color::white());
    mesh.submeshes.push_back(std::move(triangles));
    mesh.recalculateBounds();
    return mesh;
}

Vec3 faceNormal(int value) {
    // Values out of range are pulled to 1 or 6, which keeps the index inside the table.
    return kFaces[static_cast<size_t>(std::clamp(value, 1, 6) - 1)].normal;
}

Vec3 faceTowardsCamera(int value) {
    // Each turn carries that face's normal in kFaces to -z: for 2, -90 degrees about x takes +y
    // there. A change to either table needs the same change in the other.
    switch (std::clamp(value, 1, 6)) {
        case 2:
            return {-90, 0, 0};
        case 3:
            return {0, 90, 0};
        case 4:
            return {0, -90, 0};
        case 5:
            return {90, 0, 0};
        case 6:
            return {0, 180, 0};
        default:
            return {0, 0, 0};
    }
}

int faceAlong(const Mat4& toWorld, Vec3 direction) {
    int best = 1;
    // Lower than any product of two unit vectors, so the first face is accepted. On a tie the
    // lower value stays.
    float bestDot = -2;
    for (int value = 1; value <= 6; ++value) {
        const float d = dot(normalized(toWorld.transformDirection(faceNormal(value))), direction);
        if (d > bestDot) bestDot = d, best = value;
    }
    return best;
}

void shadeDie(Mesh& mesh, const Mat4& toWorld, Vec3 light) {
    if (mesh.colors.size() != mesh.vertices.size()) mesh.colors.assign(mesh.vertices.size(), Color::white());
    const Vec3 towardsLight = normalized(light);
    for (int value = 1; value <= 6; ++value) {
        const Vec3 n = normalized(toWorld.transformDirection(faceNormal(value)));
        // Faces turned away from the light keep 0.58. Brightness rises with the cosine and reaches
        // the cap of 1 at 0.84, so a face near the light direction is fully lit.
        const float k = std::min(1.0f, 0.58f + 0.5f * std::max(0.0f, dot(n, towardsLight)));
        const size_t first = static_cast<size_t>(value - 1) * 4;
        // The block of four follows dieMesh's vertex order; the second bound protects a mesh with
        // fewer vertices.
        for (size_t i = first; i < first + 4 && i < mesh.colors.size(); ++i) mesh.colors[i] = Color(k, k, k, 1);
    }
}

}  // namespace velmor
