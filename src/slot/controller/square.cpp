/*
 * Frames a cell with four line renderers whose points are relative to one parent object, so moving
 * that object carries the whole frame. setSize and setColor skip edges that are still null, so
 * fill in the edges before calling them. Call position after setSize, which puts the object back
 * at the origin.
 */
#include "slot/controller/square.h"

#include "platform/engine.h"
#include "platform/line_renderer.h"

namespace velmor {

Line Line::make(Engine& engine, std::string name, GameObject parent) {
    Line l;
    l.object = engine.create(std::move(name), parent);
    auto& r = l.object.add<LineRenderer>();
    r.setWidth(kDefaultWidth, kDefaultWidth);
    r.useWorldSpace = false;
    r.sortingOrder = kOutlineSortingOrder;
    // Both ends coincide, so the edge has no length until setSize places them.
    r.points = {Vec3{}, Vec3{}};
    return l;
}

Square::Square(Engine& engine, std::string name) {
    object = engine.create(std::move(name));
    object.setActive(false);
}

void Square::setActive(bool active) {
    if (object) object.setActive(active);
}

void Square::setWiner(bool won) {
    winner = won;
    setActive(won);
}

void Square::setSize(float w, float h) {
    size = w;
    if (object) object.setPosition({0, 0, z});
    const float d = w / 2, e = h / 2;
    // Each edge runs on by half a line width, so the corners close.
    const float t = line[0] ? line[0]->startWidth / 2 : 0;
    const Vec3 ends[4][2] = {{{d + t, e, 0}, {-d - t, e, 0}},
                             {{-d, e + t, 0}, {-d, -e - t, 0}},
                             {{-d - t, -e, 0}, {d + t, -e, 0}},
                             {{d, -e - t, 0}, {d, e + t, 0}}};
    for (int i = 0; i < 4; ++i)
        if (line[i]) line[i]->points = {ends[i][0], ends[i][1]};
}

void Square::setZ(float depth) {
    z = depth;
    if (object) object.setPosition({0, 0, z});
}

void Square::position(Vec2 p) {
    center = p;
    if (object) object.setPosition({p.x, p.y, z});
}

void Square::setColor(Color c) {
    for (LineRenderer* r : line)
        if (r) r->material.color = c;
}

}  // namespace velmor
