// Where the wheel scene puts things. World units are 100 reference pixels
// of the 600 x 1024 portrait screen; the camera looks at the screen's middle.
#pragma once

#include "platform/math.h"
#include "platform/ui.h"

namespace velmor::Quillon {

inline constexpr float kRefPixelsPerUnit = 100;
inline constexpr float kCameraSize = kReferenceHeight / 2 / kRefPixelsPerUnit;
// Textures carry twice the reference resolution, so the wheel stays sharp on larger screens.
inline constexpr float kTexturePerUnit = 2 * kRefPixelsPerUnit;

// The wheel, in world units from its centre.
inline constexpr float kSliceRadius = 2.62f;  // the slices reach under the rim
inline constexpr float kSliceInset = 0.45f;   // and start under the hub: nothing nearer is ever seen
inline constexpr float kRimInner = 2.50f;
inline constexpr float kRimOuter = 2.82f;
inline constexpr float kPegRadius = 2.36f;
inline constexpr float kIconRadius = 1.42f;
inline constexpr float kValueRadius = 2.02f;
inline constexpr float kHubRadius = 0.5f;

// A reference-pixel point of the screen in the world.
inline Vec3 worldAt(Vec2 ref, float z = 0) {
    return {(ref.x - kReferenceWidth / 2) / kRefPixelsPerUnit, (kReferenceHeight / 2 - ref.y) / kRefPixelsPerUnit, z};
}

// Place `index` of `count` buttons in the row under the wheel (reference pixels).
inline Rect buttonRow(int count, int index) {
    constexpr float width = 260, gap = 20, top = 850, height = 84;
    const float left = (kReferenceWidth - count * width - (count - 1) * gap) / 2;
    return {left + index * (width + gap), top, width, height};
}

// The wheel's centre on the screen.
inline constexpr Vec2 kWheelCentre{300, 468};

}  // namespace velmor::Quillon
