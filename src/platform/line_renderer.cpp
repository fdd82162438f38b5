/*
 * Gives the line's points in world space, copied unchanged or passed through the object's matrix.
 */
#include "platform/line_renderer.h"

namespace velmor {

std::vector<Vec3> LineRenderer::worldPoints() const {
    if (useWorldSpace) return points;
    Mat4 m = object().localToWorld();
    std::vector<Vec3> out;
    out.reserve(points.size());
    for (Vec3 p : points) out.push_back(m.transformPoint(p));
    return out;
}

}  // namespace velmor
