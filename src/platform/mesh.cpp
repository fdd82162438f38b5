/*
 * Reduces a mesh's vertices to a box stored as midpoint and half-size; changing vertices leaves
 * bounds stale until recalculateBounds runs again.
 */
#include "platform/mesh.h"

#include <algorithm>

namespace velmor {

void Mesh::recalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    Vec3 lo = vertices[0], hi = vertices[0];
    for (Vec3 v : vertices) {
        lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
        hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
    }
    bounds = {(lo + hi) / 2, (hi - lo) / 2};
}

}  // namespace velmor
