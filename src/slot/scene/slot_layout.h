// How the slot scene places things: reference pixels of the 600 x 1024
// portrait screen (top-left origin) turned into world units seen through
// the slot camera, and the two object makers every part of the scene uses.
#pragma once

#include <string>

#include "platform/engine.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace velmor {

struct SlotLayout {
    Vec2 camera;
    float ppu;  // reference pixels per world unit

    Vec3 world(Vec2 ref, float z = 0) const {
        return {camera.x + (ref.x - kReferenceWidth / 2) / ppu, camera.y + (kReferenceHeight / 2 - ref.y) / ppu, z};
    }
    Vec3 centre(Rect r, float z = 0) const { return world(r.center(), z); }
    Vec2 size(Rect r) const { return {r.width / ppu, r.height / ppu}; }
    float units(float refPixels) const { return refPixels / ppu; }
};

// Textures are drawn at twice the reference resolution, so they stay sharp
// on screens larger than the reference.
inline constexpr float kSlotTextureScale = 2;

inline GameObject slotSprite(Engine& e, const std::string& name, GameObject parent, Vec3 at, SpriteId id, int order) {
    GameObject o = e.create(name, parent);
    o.setPosition(at);
    auto& r = o.add<SpriteRenderer>();
    r.sprite = id;
    r.sortingOrder = order;
    return o;
}

inline TextMesh& slotLabel(Engine& e, const std::string& name, GameObject parent, Vec3 at, const std::string& text,
                           float height, Color color, int order = 30) {
    GameObject o = e.create(name, parent);
    o.setPosition(at);
    auto& t = o.add<TextMesh>();
    t.text = text;
    t.characterSize = height;
    t.color = color;
    t.outline = 2;
    t.sortingOrder = order;
    return t;
}

}  // namespace velmor
