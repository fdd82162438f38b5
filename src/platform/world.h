// World: the store of scene objects and their components.
//
// Objects live in generation-checked slots. Destroying an object removes it
// from every lookup and kills its handles at once; its memory (and any
// routine frame that might still be on the stack) is freed at the end of
// the frame, so a routine may safely destroy its own object.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior.h"
#include "platform/component.h"
#include "platform/game_object.h"

namespace velmor {

class Engine;

struct Node {
    ObjectId id;
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31; cameras draw the layers in their culling mask
    bool activeSelf = true;
    bool persistent = false;
    ObjectId parent{};
    std::vector<ObjectId> children;
    Vec3 localPosition{};
    Vec3 localEuler{};
    Vec3 localScale{1, 1, 1};
    std::vector<std::unique_ptr<Component>> components;
    uint64_t creationOrder = 0;
};

class World {
public:
    explicit World(Engine* engine = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine* engine() const { return engine_; }

    GameObject create(std::string name, GameObject parent = {});
    void destroy(GameObject object);
    // Destroys every object not marked persistent.
    void destroyScene();

    bool alive(ObjectId id) const;
    Node* node(ObjectId id);  // nullptr when dead
    const Node* node(ObjectId id) const;
    Node& nodeOrThrow(ObjectId id);
    const Node& nodeOrThrow(ObjectId id) const;

    // Lookups in creation order. find and findWithTag see active objects only.
    GameObject find(std::string_view name) const;
    GameObject findWithTag(std::string_view tag) const;
    std::vector<GameObject> findAllWithTag(std::string_view tag) const;
    std::vector<GameObject> roots() const;
    std::vector<GameObject> all() const;
    size_t objectCount() const { return liveCount_; }

    template <class T>
    T* findComponent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> findComponents(bool includeInactive = false) const;

    bool activeInHierarchy(ObjectId id) const;
    Mat4 localToWorld(ObjectId id) const;

    // Components join the innermost open creation batch; their onCreate runs
    // when the batch closes. Outside a batch, onCreate runs at once.
    void beginBatch();
    void endBatch();
    Component& attach(ObjectId id, std::unique_ptr<Component> component);

    // Behaviours in creation order; entries of destroyed ones are null until compacted.
    const std::vector<Behavior*>& behaviors() const { return behaviors_; }
    std::vector<Behavior*> takePendingStarts();
    void requeueStart(Behavior* b) { pendingStart_.push_back(b); }

    // Frees destroyed objects; called by the engine at the end of each frame.
    void flush();

    void setRethrow(bool rethrow) { rethrow_ = rethrow; }
    bool rethrow() const { return rethrow_; }
    // Runs an entry point, logging (or, in rethrow mode, rethrowing) what escapes it.
    void guarded(const char* what, Behavior& b, const std::function<void()>& fn) const;

private:
    struct Slot {
        std::unique_ptr<Node> node;
        uint32_t generation = 1;
    };

    void destroyRecursive(ObjectId id);
    void detachFromParent(Node& n);

    Engine* engine_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Node*> order_;  // creation order; null entries are dead
    std::vector<std::unique_ptr<Node>> graveyard_;
    std::vector<Behavior*> behaviors_;
    std::vector<Behavior*> pendingStart_;
    std::vector<std::vector<Behavior*>> batches_;
    size_t liveCount_ = 0;
    uint64_t nextCreationOrder_ = 1;
    bool rethrow_ = false;
};

// ---- GameObject templates -------------------------------------------------

template <class T, class... Args>
T& GameObject::add(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = component.get();
    world_->attach(id_, std::move(component));
    return *raw;
}

template <class T>
T* GameObject::get() const {
    for (auto& c : node().components)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
T* GameObject::getInChildren(bool includeInactive) const {
    if (!alive()) return nullptr;
    if (includeInactive || activeInHierarchy())
        if (T* t = get<T>()) return t;
    for (ObjectId c : node().children) {
        if (T* t = GameObject(world_, c).getInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getAllInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!alive()) return out;
    if (includeInactive || activeInHierarchy()) {
        for (auto& c : node().components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    for (ObjectId c : node().children) {
        auto more = GameObject(world_, c).getAllInChildren<T>(includeInactive);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

template <class T>
T* World::findComponent(bool includeInactive) const {
    for (Node* n : order_) {
        if (!n || (!includeInactive && !activeInHierarchy(n->id))) continue;
        for (auto& c : n->components)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> World::findComponents(bool includeInactive) const {
    std::vector<T*> out;
    for (Node* n : order_) {
        if (!n || (!includeInactive && !activeInHierarchy(n->id))) continue;
        for (auto& c : n->components)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    }
    return out;
}

}  // namespace velmor
