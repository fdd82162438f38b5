/*
 * Drives a dealt card frame by frame. The first frame builds the mesh through BuildCardMesh and
 * passes it to the object's filter and renderer; each later frame only moves the card while a
 * flight is on. LastMat passes through each build, which may reuse or replace it.
 */
#include "bonus/cards/card.h"

#include <algorithm>
#include <cmath>

#include "bonus/cards/card_stock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"

namespace velmor {

bool Card::IsValid() const {
    return Definition && Definition->Atlas && Definition->Stock && Definition->Stock->DefaultMaterial;
}

void Card::Rebuild() {
    if (!IsValid()) {
        log::error("The card definition is not valid.");
        return;
    }
    std::optional<CardMesh> built = BuildCardMesh(*Definition, LastMat);
    if (!built) return;
    m_mesh = std::move(*built);
    GameObject o = object();
    auto* filter = o.get<MeshFilter>();
    if (!filter) filter = &o.add<MeshFilter>();
    auto* renderer = o.get<MeshRenderer>();
    if (!renderer) renderer = &o.add<MeshRenderer>();
    filter->mesh = m_mesh.toMesh();
    renderer->materials.clear();
    for (const auto& mat : m_mesh.Materials) renderer->materials.push_back(*mat);
}

void Card::TryBuild() {
    if (m_built) return;
    Rebuild();
    // Set even when Rebuild failed, so an invalid card logs its error once and not on each frame.
    m_built = true;
}

void Card::SetFlyTarget(Vec3 source, Vec3 target, float duration) {
    m_flySource = source;
    m_flyTarget = target;
    m_flyDuration = duration;
    m_flyTime = static_cast<float>(engine().time());
    m_flying = true;
    fly();  // never a frame face up at the deck
}

void Card::onFrame() {
    TryBuild();
    if (m_flying) fly();
}

void Card::fly() {
    const float e = static_cast<float>(engine().time()) - m_flyTime;
    GameObject o = object();
    // A duration of zero or less lands at once and never reaches the division.
    if (e < m_flyDuration) {
        const float f = e / m_flyDuration;
        Vec3 p = lerp(m_flySource, m_flyTarget, f);
        p.z -= 2 * std::sin(f * 3.14f);  // the arc towards the camera
        o.setPosition(p);
        // Up to f = 0.25 u is 0 and the card stays at -180 degrees; at f = 0.625 u is 0.5, giving
        // -135.
        const float u = std::clamp(f - 0.25f, 0.0f, 1.0f) / 0.75f;
        o.setEulerAngles({0, -180 * (1 - u * u), 0});
    } else {
        m_flying = false;
        o.setPosition(m_flyTarget);
        o.setEulerAngles({});
    }
}

}  // namespace velmor
