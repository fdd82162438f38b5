// GameObject: a checked handle to a scene object.
//
// A handle is a world pointer plus an id whose generation must match the
// live object's. Once the object is destroyed every handle to it turns
// false; using one anyway throws DeadObjectError, so a stale handle is loud
// and never touches freed memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace velmor {

class World;
struct Node;
class Component;

struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live object

    constexpr bool operator==(const ObjectId&) const = default;
    constexpr explicit operator bool() const { return generation != 0; }
};

class DeadObjectError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

class GameObject {
public:
    GameObject() = default;
    GameObject(World* world, ObjectId id) : world_(world), id_(id) {}

    bool alive() const;
    explicit operator bool() const { return alive(); }
    bool operator==(const GameObject& o) const { return world_ == o.world_ && id_ == o.id_; }

    ObjectId id() const { return id_; }
    World* world() const { return world_; }

    const std::string& name() const;
    void setName(std::string name);
    const std::string& tag() const;
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const;
    // Drawing layer, 0..31 (camera.h's cullingMask); this object only, not its children.
    int layer() const;
    void setLayer(int layer);
    // The same layer for the object and everything below it.
    void setLayerRecursively(int layer);

    bool activeSelf() const;
    bool activeInHierarchy() const;
    void setActive(bool active);

    // Hierarchy. setParent keeps the world position by default.
    GameObject parent() const;
    void setParent(GameObject parent, bool keepWorldPosition = true);
    size_t childCount() const;
    GameObject child(size_t index) const;
    std::vector<GameObject> children() const;
    // Direct child by name, or a "a/b/c" path; inactive children are found too.
    GameObject findChild(std::string_view nameOrPath) const;

    // Transform. Rotation is Euler degrees (z, then x, then y).
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 degrees);
    Vec3 localScale() const;
    void setLocalScale(Vec3 s);
    Vec3 position() const;  // world
    void setPosition(Vec3 world);
    // World rotation as the sum of the chain; exact for rotations about one axis.
    Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    Vec3 lossyScale() const;
    Mat4 localToWorld() const;
    Mat4 worldToLocal() const { return localToWorld().inverse(); }

    // Survives scene loads (applies to the object's root).
    void markPersistent();
    bool persistent() const;

    // Components. add<T> constructs T in place; get<T> finds the first
    // component that is a T (derived types count).
    template <class T, class... Args>
    T& add(Args&&... args);
    template <class T>
    T* get() const;
    template <class T>
    T* getInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const;
    std::vector<Component*> components() const;

private:
    Node& node() const;  // throws DeadObjectError

    World* world_ = nullptr;
    ObjectId id_{};
};

}  // namespace velmor
