#include "effects/timed_destroy.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"

namespace velmor {

namespace {
Routine destroyAfter(Behavior& self, float seconds) {
    co_await self.waitSeconds(seconds);
    self.engine().destroy(self.object());
}
}  // namespace

void DelayDestroy::onStart() {
    startRoutine(destroyAfter(*this, std::max(0.0f, delay)));  // max also turns NaN into 0
}

void DestroyParticle::onFrame() {
    std::vector<ParticleEmitter*> emitters = object().getAllInChildren<ParticleEmitter>();
    if (emitters.empty()) {
        // Nothing to wait for is a mistake in the scene; the object stays where the maker can see it.
        if (!warned_) log::warning("DestroyParticle on '", object().name(), "' has no particle emitter");
        warned_ = true;
        return;
    }
    if (std::none_of(emitters.begin(), emitters.end(), [](const ParticleEmitter* e) { return e->isAlive(); }))
        engine().destroy(object());
}

}  // namespace velmor
