#include "platform/scene_art.h"

#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <string>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render_list.h"

namespace velmor {

namespace {

// The sizes the scene draws its sprites at, read from a frame of the throwaway world with
// every object shown (panels that open later too). A sprite no object draws (a button's
// pressed look, an animation frame) is expected at the scale of those drawn with a recipe
// of its size, or of its base.
void expectSizes(Engine& engine, Engine& scratch, const std::vector<SpriteId>& ids) {
    for (GameObject o : scratch.world().all()) o.setActive(true);
    const RenderList frame = buildRenderList(scratch);
    const Assets& art = scratch.assets();
    std::map<uint32_t, Vec2> drawn;
    for (const DrawCommand& c : frame.commands) {
        if (!c.texture || !art.valid(c.texture)) continue;
        const Vec2 size = textureSizeOnScreen(c);
        if (size.x <= 0 || size.y <= 0) continue;
        Vec2& d = drawn[c.texture.value];
        d = {std::max(d.x, size.x), std::max(d.y, size.y)};
    }
    std::map<std::pair<int, int>, float> scaleOfShape;
    for (const auto& [id, size] : drawn) {
        const SpriteDesc& d = art.sprite(SpriteId{id});
        float& k = scaleOfShape[{d.width, d.height}];
        k = std::max(k, std::max(size.x / std::max(1, d.width), size.y / std::max(1, d.height)));
    }
    SpritePrefetch& prefetch = engine.spritePrefetch();
    for (uint32_t v = 1; v <= art.spriteCount() && v <= ids.size(); ++v) {
        const SpriteId id = ids[v - 1];
        if (auto it = drawn.find(v); it != drawn.end()) {
            prefetch.expectSize(id, it->second);
            continue;
        }
        // Its own shape, then its bases' shapes.
        SpriteId s{v};
        for (int depth = 0; depth < 8 && art.valid(s); ++depth, s = art.sprite(s).base) {
            const SpriteDesc& d = art.sprite(s);
            if (auto k = scaleOfShape.find({d.width, d.height}); k != scaleOfShape.end()) {
                const SpriteDesc& own = art.sprite(SpriteId{v});
                prefetch.expectSize(id, {own.width * k->second, own.height * k->second});
                break;
            }
        }
    }
}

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
    std::vector<SpriteId> ids = engine.assets().addSprites(scratch.assets());
    expectSizes(engine, scratch, ids);
    return ids;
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
