// Meshes: a filter holds the geometry, a renderer draws each sub-mesh with
// its material. Vertices are in the object's local space.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/component.h"
#include "platform/material.h"

namespace velmor {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Vec2> uv;
    std::vector<Color> colors;                      // per vertex; empty = white
    std::vector<std::vector<uint32_t>> submeshes;  // triangle index lists
    Bounds bounds{};

    void recalculateBounds();
};

class MeshFilter : public Component {
public:
    Mesh mesh;
};

class MeshRenderer : public Component {
public:
    std::vector<Material> materials;  // one per sub-mesh; the last repeats
    int sortingOrder = 0;
};

}  // namespace velmor
