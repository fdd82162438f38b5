/*
 * Builds the camera, sprites and texts of a scene laid out in reference pixels. portraitPoint and
 * addPortraitCamera share the same scale and centre, so a point converted by the first appears at
 * its pixel position in the second's view; changing one alone would shift the layout. The builders
 * take world positions, so pixel coordinates go through portraitPoint first.
 */
#include "platform/portrait_scene.h"

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/sprite_renderer.h"
#include "platform/ui.h"

namespace velmor {

Vec3 portraitPoint(float x, float y, float z) {
    // Pixel y grows downwards and world y upwards, hence the swapped subtraction: pixel (0, 0) of
    // the 600 x 1024 screen becomes (-3, 5.12).
    return {(x - kReferenceWidth / 2) / kPortraitPixelsPerUnit, (kReferenceHeight / 2 - y) / kPortraitPixelsPerUnit, z};
}

Camera& addPortraitCamera(Engine& engine, Color background) {
    GameObject o = engine.create("Main Camera");
    o.setTag("MainCamera");
    o.setPosition({0, 0, -10});
    auto& camera = o.add<Camera>();
    // Half the visible height in world units: 1024 / 2 / 100 = 5.12.
    camera.orthographicSize = kReferenceHeight / 2 / kPortraitPixelsPerUnit;
    camera.aspect = kReferenceWidth / kReferenceHeight;
    camera.background = background;
    return camera;
}

GameObject addSprite(Engine& engine, const std::string& name, Vec3 at, SpriteId sprite, int sortingOrder,
                     GameObject parent) {
    GameObject o = engine.create(name, parent);
    o.setPosition(at);
    auto& r = o.add<SpriteRenderer>();
    r.sprite = sprite;
    r.sortingOrder = sortingOrder;
    return o;
}

TextMesh& addText(Engine& engine, const std::string& name, Vec3 at, const std::string& text, float height, Color color,
                  TextAnchor anchor, float outline, int sortingOrder) {
    GameObject o = engine.create(name);
    o.setPosition(at);
    auto& t = o.add<TextMesh>();
    t.text = text;
    t.characterSize = height;
    t.color = color;
    t.anchor = anchor;
    // Anchors on neither side, such as the default MiddleCenter, fall through to Center.
    t.alignment =
        anchor == TextAnchor::MiddleLeft || anchor == TextAnchor::UpperLeft || anchor == TextAnchor::LowerLeft
            ? TextAlign::Left
        : anchor == TextAnchor::MiddleRight || anchor == TextAnchor::UpperRight || anchor == TextAnchor::LowerRight
            ? TextAlign::Right
            : TextAlign::Center;
    t.outline = outline;
    t.sortingOrder = sortingOrder;
    return t;
}

}  // namespace velmor
