/*
 * Lets the sliders drive the light through this object's fields: onGui writes them, and onFrame
 * copies them to the light. Because the copy is made each frame, a colour or intensity set on the
 * light elsewhere is soon overwritten.
 */
#include "effects/light_control.h"

#include <nlohmann/json.hpp>

#include "platform/gui.h"
#include "platform/light.h"
#include "platform/world.h"

namespace velmor {

Color rainbowColor(float c) {
    if (!(c > 0)) c = 0;  // also NaN
    if (c > 5) c = 5;
    // Within each unit one channel moves while the other two hold at 0 or 1, so neighbouring
    // branches agree where they meet. For example, 1.25 gives {0.75, 1, 0}.
    if (c <= 1) return {1, c, 0};
    if (c <= 2) return {2 - c, 1, 0};
    if (c <= 3) return {0, 1, c - 2};
    if (c <= 4) return {0, 4 - c, 1};
    return {c - 4, 0, 1};
}

void LightControl::ColorPick() {
    if (auto* light = object().get<Light>()) light->color = rainbowColor(light_color);
}

void LightControl::onFrame() {
    auto* light = object().get<Light>();
    if (!light) return;
    ColorPick();
    light->intensity = light_intensity;
    if (light->kind == LightKind::Spot) light->spotAngle = light_spotangle;
}

void LightControl::onGui(Gui& gui) {
    light_intensity = gui.horizontalSlider({50, 25, 100, 30}, light_intensity, 0, 1);
    light_color = gui.horizontalSlider({50, 75, 100, 30}, light_color, 0, 5);
    const auto* light = object().get<Light>();
    if (light && light->kind == LightKind::Spot)
        light_spotangle = gui.horizontalSlider({50, 125, 100, 30}, light_spotangle, 20, 50);
}

void LightControl::inspect(nlohmann::json& out) const {
    // Computed from the slider position rather than read from the light, so it is reported even
    // without one.
    const Color c = rainbowColor(light_color);
    out["lightControl"] = {{"intensity", light_intensity},
                           {"color", light_color},
                           {"spotAngle", light_spotangle},
                           {"rgb", {c.r, c.g, c.b}}};
}

void LightControl::declareOperations(Operations& ops) {
    ops.add("ColorPick", [this] { ColorPick(); });
}

}  // namespace velmor
