/*
 * Keeps a background covering the main camera's view by scaling and moving its object. The
 * arithmetic sits in fitToView, which needs no engine; fit() gathers its inputs and applies the
 * result. onCreate fits once, then onFrame compares the view and sprite with the values fit() last
 * recorded and fits again only on a difference.
 */
#include "effects/fit_to_camera.h"

#include <algorithm>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"

namespace velmor {

bool fitToView(Vec2 sprite, float halfHeight, float aspect, Vec2 camera, ViewFit& out) {
    // Written as a negated test so that NaN is refused too; `out` is then left untouched.
    if (!(sprite.x > 0 && sprite.y > 0 && halfHeight > 0 && aspect > 0)) return false;
    const float viewHeight = 2 * halfHeight;
    const float viewWidth = viewHeight * aspect;
    // The larger ratio covers both directions. A sprite of 8 by 10 in a view of 5 by 10 gives
    // max(0.625, 1) = 1.
    out.scale = std::max(viewWidth / sprite.x, viewHeight / sprite.y);
    // Half the scaled sprite minus half the view: in that example the centre goes 4 - 2.5 = 1.5
    // right of the camera, so both left edges lie 2.5 to its left.
    out.x = camera.x + out.scale * sprite.x * 0.5f - halfHeight * aspect;
    out.y = camera.y;
    return true;
}

void FitToCamera::onCreate() {
    fit();
}

SpriteId FitToCamera::shownSprite() const {
    GameObject shown = BgSprite ? BgSprite : object();
    const SpriteRenderer* renderer = shown.get<SpriteRenderer>();
    return renderer ? renderer->sprite : SpriteId{};
}

void FitToCamera::onFrame() {
    const Camera* camera = engine().mainCamera();
    // A camera that merely moves does not cause a new fit; its position is read only inside fit().
    if (camera && (camera->effectiveAspect() != fittedAspect_ || camera->orthographicSize != fittedHalfHeight_ ||
                   !(shownSprite() == fittedSprite_)))
        fit();
}

void FitToCamera::fit() {
    const Camera* camera = engine().mainCamera();
    GameObject shown = BgSprite ? BgSprite : object();
    const SpriteRenderer* renderer = shown.get<SpriteRenderer>();
    if (!camera || !renderer) {
        log::warning("FitToCamera on '", object().name(), "': ", camera ? "no background sprite" : "no main camera");
        // Without a camera both values become 0, which a view with a real size differs from, so
        // onFrame fits once such a camera appears.
        fittedAspect_ = camera ? camera->effectiveAspect() : 0;
        fittedHalfHeight_ = camera ? camera->orthographicSize : 0;
        return;
    }
    // The camera's own aspect when it has one (a fixed-shape view stretched
    // over the screen), else the screen's: the shape the view really has.
    fittedAspect_ = camera->effectiveAspect();
    fittedHalfHeight_ = camera->orthographicSize;
    fittedSprite_ = renderer->sprite;
    ViewFit f;
    if (!fitToView(engine().assets().spriteSize(renderer->sprite), fittedHalfHeight_, fittedAspect_,
                   camera->object().position().xy(), f)) {
        log::warning("FitToCamera on '", object().name(), "': the background or the view has no size");
        return;
    }
    object().setLocalScale({f.scale, f.scale, 1});
    // The depth stays: on the camera's own plane the background would sit before its near clip and vanish.
    object().setPosition({f.x, f.y, object().position().z});
}

}  // namespace velmor
