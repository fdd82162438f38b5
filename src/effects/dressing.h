// Ready-made uses of the effects, for scenes to dress themselves with: a
// backdrop fitted to the camera, a marquee of strobing bulbs, buttons that
// click, a burst of sparks and a floating word that both clear themselves away.
#pragma once

#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/operations.h"

namespace velmor {

class ColliderButton;
class Engine;

// A sprite behind everything at depth z, scaled and placed to cover the main camera's view.
GameObject addFittedBackdrop(Engine& engine, const std::string& name, SpriteId sprite, float z = 8,
                             int sortingOrder = -20);

struct MarqueeStyle {
    Color glow = Color::rgb8(255, 200, 40);
    float bulbSize = 0.16f;  // world units
    float glowRange = 0.3f;
    // Every other bulb keeps the second period, so the row twinkles instead of blinking as one.
    float period = 0.45f, otherPeriod = 0.6f;
    int sortingOrder = 5;  // the bulbs' own pictures; their glow comes over everything
};

// `count` bulbs evenly from `from` to `to` (the ends included), each with a
// strobing light. The bulbs are children of `parent` when it is given.
std::vector<GameObject> addMarquee(Engine& engine, GameObject parent, Vec3 from, Vec3 to, int count,
                                   const MarqueeStyle& style = {});

// The object whose audio source plays the game's button click, for ButtonClick to sound.
GameObject addClickSound(Engine& engine);

// A sprite button in the world at `at`, pressable where its `up` look is drawn;
// a press and release sends `operation` (with `argument`) to `target`, and
// the press plays `clickSound` (see addClickSound) when one is given.
ColliderButton& addClickButton(Engine& engine, const std::string& name, Vec3 at, SpriteId up, SpriteId down,
                               GameObject target, const std::string& operation, GameObject clickSound,
                               const Value& argument = {}, int sortingOrder = 20);

// A one-off burst of `count` sparks thrown up from `at`, destroyed once the
// last has fallen; `look` draws each (a spark when unset).
GameObject addSparkBurst(Engine& engine, Vec3 at, Color color, int count, SpriteId look = {});

// A word that rises by `rise` and fades over `seconds`, drawn above the
// sprites, then destroyed with the holder returned (the word is its child).
GameObject addFloatingText(Engine& engine, Vec3 at, const std::string& text, Color color, float height,
                           float seconds = 1.2f, float rise = 0.8f);

}  // namespace velmor
