// LineRenderer: a polyline with a width that runs from start to end.
#pragma once

#include <vector>

#include "platform/component.h"
#include "platform/material.h"

namespace velmor {

class LineRenderer : public Component {
public:
    std::vector<Vec3> points;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white();
    Material material{};
    bool useWorldSpace = true;  // false: points are in the object's local space
    int sortingOrder = 20;

    void setPosition(size_t index, Vec3 p) {
        if (index >= points.size()) points.resize(index + 1);
        points[index] = p;
    }
    Vec3 getPosition(size_t index) const { return index < points.size() ? points[index] : Vec3{}; }
    void setWidth(float start, float end) {
        startWidth = start;
        endWidth = end;
    }
    // Points in world space.
    std::vector<Vec3> worldPoints() const;
};

}  // namespace velmor
