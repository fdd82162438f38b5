/*
 * Finds bodies entering and leaving trigger boxes by comparing the pairs that overlap now with
 * those of the step before, kept in inside_. A step boxes the enabled character controllers, tests
 * them against the enabled trigger colliders, stores the new pairs and only then calls the
 * handlers. Boxes are aligned to the world axes, so a rotated shape is tested by the larger box
 * around it.
 */
#include "platform/triggers.h"

#include <algorithm>
#include <cmath>

#include "platform/behavior.h"
#include "platform/collider.h"
#include "platform/world.h"

namespace velmor {

namespace {

struct Box {
    Vec3 lo, hi;
    // Boxes that merely touch count as overlapping.
    bool overlaps(const Box& o) const {
        return lo.x <= o.hi.x && o.lo.x <= hi.x && lo.y <= o.hi.y && o.lo.y <= hi.y && lo.z <= o.hi.z && o.lo.z <= hi.z;
    }
};

// The world-space box around a local box (centre and half sizes) carried by `object`.
Box worldBox(GameObject object, Vec3 center, Vec3 half) {
    const Mat4 m = object.localToWorld();
    // Starts inside out, so the first corner sets both ends.
    Box b{{INFINITY, INFINITY, INFINITY}, {-INFINITY, -INFINITY, -INFINITY}};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i pick the signs: i = 5 gives +x, -y, +z.
        Vec3 corner = center + Vec3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y, i & 4 ? half.z : -half.z};
        Vec3 p = m.transformPoint(corner);
        b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
        b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
    }
    return b;
}

void tell(World& world, GameObject trigger, GameObject other, bool entered) {
    for (Component* c : trigger.components()) {
        auto* b = dynamic_cast<Behavior*>(c);
        if (!b || !b->isActiveAndEnabled() || !trigger.alive()) continue;
        if (entered)
            world.guarded("onTriggerEnter", *b, [b, other] { b->onTriggerEnter(other); });
        else
            world.guarded("onTriggerExit", *b, [b, other] { b->onTriggerExit(other); });
    }
}

}  // namespace

void TriggerSystem::step(World& world) {
    std::vector<std::pair<GameObject, Box>> bodies;
    for (CharacterController* c : world.findComponents<CharacterController>())
        if (c->enabled()) {
            // The half height is at least the radius: radius 0.5 with height 0.6 gives 0.5, not
            // 0.3.
            const float r = std::max(0.0f, c->radius), h = std::max(c->height / 2, r);
            bodies.emplace_back(c->object(), worldBox(c->object(), c->center, {r, h, r}));
        }
    std::vector<std::pair<ObjectId, ObjectId>> now;
    std::vector<std::pair<GameObject, GameObject>> entered;
    for (BoxCollider* t : world.findComponents<BoxCollider>()) {
        if (!t->enabled() || !t->isTrigger) continue;
        const Box box = worldBox(t->object(), t->center, t->size / 2);
        for (const auto& [body, bounds] : bodies) {
            if (body == t->object() || !box.overlaps(bounds)) continue;
            std::pair<ObjectId, ObjectId> pair{t->object().id(), body.id()};
            // An object with several trigger boxes makes one pair per body, so moving between its
            // boxes tells it nothing.
            if (std::find(now.begin(), now.end(), pair) != now.end()) continue;
            now.push_back(pair);
            if (std::find(inside_.begin(), inside_.end(), pair) == inside_.end())
                entered.emplace_back(t->object(), body);
        }
    }
    std::vector<std::pair<GameObject, GameObject>> left;
    // A pair also ends when its collider or controller was disabled, as it then never reaches now.
    for (const auto& pair : inside_)
        if (std::find(now.begin(), now.end(), pair) == now.end())
            left.emplace_back(GameObject(&world, pair.first), GameObject(&world, pair.second));
    // Saved before any handler runs, so what a handler moves shows up as a difference in the next
    // step.
    inside_ = std::move(now);
    // Exits first: a body that moves from one trigger into the next leaves before it arrives.
    for (const auto& [trigger, other] : left)
        if (trigger.alive()) tell(world, trigger, other, false);
    for (const auto& [trigger, other] : entered)
        if (trigger.alive()) tell(world, trigger, other, true);
}

}  // namespace velmor
