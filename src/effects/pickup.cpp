/*
 * Makes the box collider a trigger, then destroys the whole object when something with a
 * CharacterController enters; other visitors are ignored.
 */
#include "effects/pickup.h"

#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/triggers.h"

namespace velmor {

void Pickup::onStart() {
    if (auto* box = object().get<BoxCollider>())
        box->isTrigger = true;
    else
        log::warning("Pickup on '", object().name(), "' has no box collider");
}

void Pickup::onTriggerEnter(GameObject other) {
    if (other && other.get<CharacterController>()) engine().destroy(object());
}

}  // namespace velmor
