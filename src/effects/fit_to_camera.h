// FitToCamera: scales a background so that it covers the main camera's
// view and puts its left edge on the view's left edge (a backdrop wider
// than a portrait screen is cut on the right, never shows a gap).
#pragma once

#include "platform/assets.h"
#include "platform/behavior.h"
#include "platform/math.h"

namespace velmor {

struct ViewFit {
    float scale = 1;     // the object's scale becomes (scale, scale, 1)
    float x = 0, y = 0;  // where its centre goes
};

// A sprite of size `sprite` (world units at scale 1) fitted to an orthographic
// view of half-height `halfHeight` and `aspect` (width / height) around `camera`.
// None when the sprite or the view has no size.
bool fitToView(Vec2 sprite, float halfHeight, float aspect, Vec2 camera, ViewFit& out);

class FitToCamera : public Behavior {
public:
    // The object showing the background's sprite; its own object when unset.
    GameObject BgSprite;

    void onCreate() override;
    // Fits again when the view changes shape (the window resized or turned)
    // or the background is swapped for another picture.
    void onFrame() override;

private:
    void fit();
    SpriteId shownSprite() const;
    float fittedAspect_ = 0, fittedHalfHeight_ = 0;
    SpriteId fittedSprite_{};
};

}  // namespace velmor
