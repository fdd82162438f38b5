#include "platform/scene_art.h"

#include <exception>
#include <functional>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"

namespace velmor {

namespace {

std::vector<SpriteId> rehearse(Engine& engine, std::string_view what, const std::function<void(Engine&)>& build) {
    EngineConfig config;
    config.screenWidth = engine.screenWidth();
    config.screenHeight = engine.screenHeight();
    Engine scratch(config);
    scratch.setPreferences(&engine.prefs());
    // Never closed: the components made in it are never created, and the
    // throwaway world is dropped without calling any of them.
    scratch.world().beginBatch();
    try {
        build(scratch);
    } catch (const std::exception& e) {
        log::warning("the art of ", what, " is only partly known: its builder failed: ", e.what());
    }
    return engine.assets().addSprites(scratch.assets());
}

}  // namespace

std::vector<SpriteId> sceneSprites(Engine& engine, std::string_view scene) {
    const SceneBuilder* builder = engine.sceneBuilder(scene);
    if (!builder) return {};
    return rehearse(engine, "the scene '" + std::string(scene) + "'", *builder);
}

std::vector<SpriteId> templateSprites(Engine& engine, std::string_view templateName) {
    const TemplateBuilder* builder = engine.templateBuilder(templateName);
    if (!builder) return {};
    const std::string name(templateName);
    return rehearse(engine, "the template '" + name + "'",
                    [&](Engine& e) { (*builder)(e, e.create(name + "(Clone)")); });
}

}  // namespace velmor
