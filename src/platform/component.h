// Component: a piece of data or behaviour attached to one scene object.
//
// Plain data components (renderers, texts, colliders...) derive from
// Component directly; the backends read them. Components with entry points
// and routines derive from Behavior (behavior.h).
#pragma once

#include "platform/game_object.h"

namespace velmor {

class Engine;

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject object() const { return object_; }
    Engine& engine() const;
    World& world() const { return *object_.world(); }

    bool enabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    // Enabled and its object active in the hierarchy.
    bool isActiveAndEnabled() const;

    // Stable creation order across the whole world (smaller = older).
    uint64_t creationOrder() const { return creationOrder_; }

protected:
    // Called by the world when the component joins or leaves a live object;
    // subsystems (audio, animation, particles) register their members here.
    virtual void attached() {}
    virtual void detached() {}

private:
    friend class World;
    GameObject object_;
    uint64_t creationOrder_ = 0;
    bool enabled_ = true;
};

}  // namespace velmor
