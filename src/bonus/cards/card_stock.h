// CardStock: the physical card every face is laid out on — its size, the
// border strip and corner radii, which atlas shapes are its paper and its
// back, and the material each of a card's sub-meshes starts from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/component.h"
#include "platform/material.h"
#include "platform/math.h"

namespace velmor {

class CardStock : public Component {
public:
    static constexpr float MinSize = 0.01f;

    int32_t Smooth = 2;  // extra points per curved corner; 0 cuts corners square
    std::string Back;    // atlas id of the back picture
    std::string Paper;   // atlas id of the face background and border
    Vec2 Size{2.5f, 3.5f};
    float CornerSize = 0.25f;                   // read by Validate only
    Vec2 Border{0.25f, 0.25f};                  // border strip widths, and the corner arcs' radii
    std::shared_ptr<Material> DefaultMaterial;  // none: no card of this stock can be built
    bool TwoSided = true;

    // Corrects the stock in place (sizes, smoothing) and logs what cannot be
    // corrected (no paper, no back on a two-sided stock).
    void Validate();
};

}  // namespace velmor
