#include "app/scenes.h"

#include "app/demo_scene.h"
#include "bonus/doubleup/blackjack_scene.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "slot/slot_scene.h"

namespace velmor {

void registerGameScenes(Engine& engine, const AppOptions& /*options*/) {
    // ---- One line per subsystem that brings scenes. ----
    registerDemoScenes(engine);
    registerProfileTemplate(engine);
    registerSlotScene(engine);
    registerDoubleUpScene(engine);
    // ---- end of the scene list ----
}

std::string defaultStartScene(const Engine& engine) {
    // The first of these that exists; the slot scene leads once it is registered.
    for (const char* name : {"ZuzaziDiz", "DemoA"})
        if (engine.hasScene(name)) return name;
    auto names = engine.sceneNames();
    return names.empty() ? std::string() : names.front();
}

}  // namespace velmor
