// LightControl: a tester for the light on its own object. Three on-screen
// sliders set its intensity, its colour along a rainbow from red through
// yellow, green, cyan and blue to magenta, and (for a spot light) its cone.
#pragma once

#include "platform/behavior.h"
#include "platform/math.h"
#include "platform/scriptable.h"

namespace velmor {

// The rainbow position c in [0, 5] as a colour: 0 red, 1 yellow, 2 green,
// 3 cyan, 4 blue, 5 magenta, blended linearly between them (c is held to [0, 5]).
Color rainbowColor(float c);

class LightControl : public Behavior, public Scriptable {
public:
    float light_intensity = 0.5f;  // 0..1
    float light_color = 0.5f;      // 0..5, see rainbowColor
    float light_spotangle = 30;    // degrees, 20..50

    // Sets the light's colour from light_color.
    void ColorPick();

    void onFrame() override;
    void onGui(Gui& gui) override;
    void inspect(nlohmann::json& out) const override;

protected:
    void declareOperations(Operations& ops) override;
};

}  // namespace velmor
