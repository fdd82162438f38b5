// RandomLook: gives its object a look drawn at random when it first becomes
// active — a material, a texture and a colour, each from a list set in the
// scene (a colour may also be any opaque one).
//
// It works on the object's mesh renderer (its first material), or else on
// its sprite renderer, whose texture is the sprite it shows. Draws come from
// the effects' own random stream, so a look never shifts the game's draws.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/behavior.h"
#include "platform/material.h"

namespace velmor {

class RandomLook : public Behavior {
public:
    bool randommaterial = false;
    bool randomtexture = false;
    bool randomcolor = false;
    std::vector<Material> materials;
    std::vector<SpriteId> textures;
    std::vector<Color> colors;

    void onStart() override;
    // Each draws once; an empty list leaves that part of the look alone.
    void RandomMaterial();
    void RandomTexture();
    // preset: one of `colors`; otherwise each channel in [0, 1] and alpha 1.
    void RandomColor(bool preset);

protected:
    void declareOperations(Operations& ops) override;

private:
    Material* material();
};

}  // namespace velmor
