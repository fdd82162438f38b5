#include "effects/strobe_light.h"

#include <algorithm>

#include "platform/light.h"
#include "platform/log.h"
#include "platform/world.h"

namespace velmor {

void StrobeLight::onStart() {
    startRoutine("Flicker");
}

Routine StrobeLight::Flicker() {
    if (!object().get<Light>()) {
        log::warning("StrobeLight on '", object().name(), "' has no light");
        co_return;
    }
    for (bool on = false;; on = !on) {
        // Looked up each time: the light may be taken off while the routine waits.
        Light* light = object().get<Light>();
        if (!light) co_return;
        light->setEnabled(on);
        co_await waitSeconds(std::max(0.0f, time));  // max also turns NaN into 0
    }
}

void StrobeLight::declareOperations(Operations& ops) {
    ops.addRoutine("Flicker", [this] { return Flicker(); });
}

}  // namespace velmor
