/*
 * Picks random entries from the lists and writes them into the object's renderer, once at start or
 * later through the declared operations. The three draws share material(), which decides what is
 * written to: a mesh renderer wins over a sprite renderer.
 */
#include "effects/random_look.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/mesh.h"
#include "platform/sprite_renderer.h"

namespace velmor {

namespace {
template <class T>
const T& pick(Engine& engine, const std::vector<T>& from) {
    // The upper bound is excluded, and the list must not be empty; callers check that first.
    return from[static_cast<size_t>(engine.particles().random().range(0, static_cast<int>(from.size())))];
}
}  // namespace

void RandomLook::onStart() {
    // The material goes first because it is copied whole and would overwrite a texture or colour
    // drawn earlier.
    if (randommaterial && !materials.empty()) RandomMaterial();
    if (randomtexture && !textures.empty()) RandomTexture();
    if (randomcolor) RandomColor(!colors.empty());
}

Material* RandomLook::material() {
    if (auto* mesh = object().get<MeshRenderer>()) {
        // A mesh without materials gets a default one, so there is something to write to. The
        // pointer returned lasts only while that list is not resized.
        if (mesh->materials.empty()) mesh->materials.emplace_back();
        return &mesh->materials.front();
    }
    if (auto* sprite = object().get<SpriteRenderer>()) return &sprite->material;
    log::warning("RandomLook on '", object().name(), "' has no renderer");
    return nullptr;
}

void RandomLook::RandomMaterial() {
    if (materials.empty()) return;
    if (Material* m = material()) *m = pick(engine(), materials);
}

void RandomLook::RandomTexture() {
    if (textures.empty()) return;
    const SpriteId texture = pick(engine(), textures);
    if (object().get<MeshRenderer>()) {
        if (Material* m = material()) m->texture = texture;
    } else if (auto* sprite = object().get<SpriteRenderer>()) {
        sprite->sprite = texture;
    }
}

void RandomLook::RandomColor(bool preset) {
    Material* m = material();
    if (!m) return;
    if (preset) {
        if (!colors.empty()) m->color = pick(engine(), colors);
        return;
    }
    Random& random = engine().particles().random();
    // Separate variables fix the order of the draws; the order of evaluating function arguments is
    // not fixed.
    const float r = random.value(), g = random.value(), b = random.value();
    m->color = Color(r, g, b, 1);
}

void RandomLook::declareOperations(Operations& ops) {
    ops.add("RandomMaterial", [this] { RandomMaterial(); });
    ops.add("RandomTexture", [this] { RandomTexture(); });
    ops.add("RandomColor", [this](bool preset) { RandomColor(preset); });
}

}  // namespace velmor
