// The geometry of one card, built from its record and atlas as plain lists
// (vertices, texture coordinates, colours, triangles), one sub-mesh per
// texture used. Pure computation: only the Card component hands the result
// to a mesh renderer.
//
// Card space: x to the right, y up, the face seen from negative z; a
// triangle faces the camera when its corners run clockwise on screen. The
// face has a border strip with curved corners, the rank label and a small
// suit symbol in two opposite corners, and in the middle the pips of the
// rank, a court picture as two halves (the lower one turned by 180°) or
// one full picture; a two-sided stock adds the back, wound the other way.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "bonus/cards/card_def.h"
#include "platform/material.h"
#include "platform/math.h"
#include "platform/mesh.h"

namespace velmor {

struct SubMesh {
    std::vector<Vec3> VertexList;
    std::vector<int32_t> IndexList;  // three per triangle, local to this sub-mesh
    std::vector<Vec2> TexCoords;
    std::vector<Color> Colors;

    void AddVertex(Vec3 v, Vec2 uv, Color color) {
        VertexList.push_back(v);
        TexCoords.push_back(uv);
        Colors.push_back(color);
    }
    void AddTriangle(int32_t a, int32_t b, int32_t c) {
        IndexList.push_back(a);
        IndexList.push_back(b);
        IndexList.push_back(c);
    }
    int32_t vertexCount() const { return static_cast<int32_t>(VertexList.size()); }
    size_t triangleCount() const { return IndexList.size() / 3; }
};

struct CardMesh {
    // Parallel lists: material k belongs to sub-mesh k.
    std::vector<std::shared_ptr<Material>> Materials;
    std::vector<SubMesh> MeshList;

    SubMesh& NewSubMesh(std::shared_ptr<Material> mat);
    std::vector<Vec3> GetCombinedVertices() const;
    std::vector<Vec2> GetCombinedTexCoords() const;
    std::vector<Color> GetCombinedColors() const;
    // The engine's mesh: combined lists, sub-mesh k's indices offset by the
    // vertices of the sub-meshes before it; bounds recomputed.
    Mesh toMesh() const;
};

// Pips per pattern (bit i set: a pip at patternPos[i]); pattern 0 is a court card.
inline constexpr std::array<int32_t, 11> patternBits = {0,     128,   8194,  8322,  20485, 20613,
                                                        20805, 20821, 21845, 23213, 121389};
// Pip positions over the inner area, x across and y down, 0 to 1.
inline constexpr std::array<Vec2, 17> patternPos = {
    Vec2{0.25f, 0.1f}, Vec2{0.5f, 0.1f}, Vec2{0.75f, 0.1f}, Vec2{0.25f, 0.4f}, Vec2{0.5f, 0.3f}, Vec2{0.75f, 0.4f},
    Vec2{0.25f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0.75f, 0.5f}, Vec2{0.25f, 0.6f}, Vec2{0.5f, 0.7f}, Vec2{0.75f, 0.6f},
    Vec2{0.25f, 0.9f}, Vec2{0.5f, 0.9f}, Vec2{0.75f, 0.9f}, Vec2{0.5f, 0.25f}, Vec2{0.5f, 0.75f}};

// Half-sizes of a card's marks, in card units.
inline constexpr float kLabelHalfSize = 0.175f;
inline constexpr float kPipHalfSize = 0.25f;
inline constexpr float kAcePipScale = 2.5f;
inline constexpr float kSmallSymbolHalfSize = 0.125f;

// Red for "Heart" and "Diamond", black for anything else.
Color GetSymbolColor(std::string_view shape);

// Builds a card's geometry (the record's atlas and stock must be set). The
// stock is validated, and so corrected, first. Every problem is logged; a
// missing paper shape yields no mesh. A sub-mesh reuses `lastMat` when it
// has the shape's texture and the stock's shader, else it gets a copy of the
// stock's material that becomes `lastMat`.
std::optional<CardMesh> BuildCardMesh(const CardDef& card, std::shared_ptr<Material>& lastMat);

}  // namespace velmor
