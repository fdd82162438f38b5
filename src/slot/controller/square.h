// Square: the coloured outline that frames one cell of a winning run, made
// of four edge lines drawn in the outline object's own space; Line is one of
// those edges.
#pragma once

#include <array>
#include <string>

#include "platform/game_object.h"
#include "platform/math.h"

namespace velmor {

class Engine;
class LineRenderer;

// Drawn above the paylines, so a cut line meets the frame's edge cleanly.
inline constexpr int kOutlineSortingOrder = 21;

struct Line {
    static constexpr float kDefaultWidth = 0.04f;

    GameObject object;  // carries a line renderer in local space
    float width = kDefaultWidth;
    float targetPosition = 0;

    // A new edge object with a two-point renderer kDefaultWidth wide.
    static Line make(Engine& engine, std::string name, GameObject parent);
};

class Square {
public:
    GameObject object;  // parent of the four edges; hidden when made
    Vec2 center{};
    std::array<Line, 4> lineObject{};
    std::array<LineRenderer*, 4> line{};
    bool winner = false;
    float size = 0;  // width of the outline
    float targetPosition = 0;
    float z = -2;

    Square() = default;
    // A square with a new hidden object named `name` and no edges yet.
    Square(Engine& engine, std::string name);

    void setActive(bool active);
    void setWiner(bool won);
    // Edges of a w x h box around the object's origin; the square moves to (0, 0, z).
    void setSize(float w, float h);
    void setSize(float w) { setSize(w, w); }
    void setZ(float depth);
    void position(Vec2 p);
    void setColor(Color c);
};

}  // namespace velmor
