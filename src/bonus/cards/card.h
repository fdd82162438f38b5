// Card: a dealt playing card on its scene object. It builds its mesh once
// from its record (card_mesh.h) and flies from the deck to its place: an
// arc towards the camera, showing its back for the first quarter of the
// flight and then turning face up.
#pragma once

#include <memory>

#include "bonus/cards/card_def.h"
#include "bonus/cards/card_mesh.h"
#include "platform/behavior.h"
#include "platform/material.h"
#include "platform/math.h"

namespace velmor {

class Card : public Behavior {
public:
    // The material made last, shared by every card: cards built one after
    // another from the same texture draw with one material.
    static inline std::shared_ptr<Material> LastMat;

    CardRef Definition;
    bool m_built = false;
    bool m_flying = false;
    float m_flyTime = 0;  // engine seconds at which the flight began
    float m_flyDuration = 0;
    Vec3 m_flySource{}, m_flyTarget{};  // world positions
    CardMesh m_mesh;                    // what the last build made

    CardAtlas* Atlas() const { return Definition ? Definition->Atlas : nullptr; }
    CardStock* Stock() const { return Definition ? Definition->Stock : nullptr; }
    // A definition whose atlas, stock and the stock's material are all set.
    bool IsValid() const;

    // Builds the mesh and hands it to the object's mesh filter and renderer
    // (added when missing). Problems are logged; nothing is thrown.
    void Rebuild();
    // Rebuild once; a card that failed stays unbuilt-looking but is never tried again.
    void TryBuild();
    // Starts a flight now; the card takes its first pose at once.
    void SetFlyTarget(Vec3 source, Vec3 target, float duration);

    void onFrame() override;

private:
    void fly();
};

}  // namespace velmor
