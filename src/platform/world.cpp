/*
 * Keeps scene objects in reusable slots and implements the handles that reach them. A GameObject
 * holds a world pointer and an id, and its accessors look the node up again on use, so a stale
 * handle is detected instead of reaching a newer object in the same slot. Destruction happens in
 * two stages: destroyRecursive runs the hooks, nulls the list entries and parks the node in the
 * graveyard, then flush frees the memory and compacts the lists. Code that walks order_ or the
 * behaviour list between those stages must skip nulls. World transforms are not cached but
 * computed from the parent chain on request.
 */
#include "platform/world.h"

#include <algorithm>

#include "platform/log.h"

namespace velmor {

// ---- World ----------------------------------------------------------------

World::World(Engine* engine) : engine_(engine) {}

// Only detached() is called here, not onDestroy, and it runs while the slots still own their
// nodes.
World::~World() {
    // Destroy children before parents so detach hooks see live parents.
    for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
        if (!*it) continue;
        for (auto& c : (*it)->components) c->detached();
    }
    behaviors_.clear();
    graveyard_.clear();
    slots_.clear();
}

GameObject World::create(std::string name, GameObject parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        // The slot's generation was already raised when its last object died, so old handles to
        // this index stay dead.
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back({});
    }
    Slot& slot = slots_[index];
    slot.node = std::make_unique<Node>();
    Node& n = *slot.node;
    n.id = {index, slot.generation};
    n.name = std::move(name);
    n.creationOrder = nextCreationOrder_++;
    order_.push_back(&n);
    ++liveCount_;
    GameObject obj(this, n.id);
    // Passing false leaves the new object's local transform at its defaults, so it starts at the
    // parent's origin.
    if (parent) obj.setParent(parent, false);
    return obj;
}

// Generation 0 marks an empty id: slots start at 1 and skip 0 on wrap-around.
bool World::alive(ObjectId id) const {
    return id.generation != 0 && id.index < slots_.size() && slots_[id.index].node &&
           slots_[id.index].generation == id.generation;
}

Node* World::node(ObjectId id) { return alive(id) ? slots_[id.index].node.get() : nullptr; }
const Node* World::node(ObjectId id) const { return alive(id) ? slots_[id.index].node.get() : nullptr; }

Node& World::nodeOrThrow(ObjectId id) {
    if (Node* n = node(id)) return *n;
    throw DeadObjectError("use of a destroyed scene object (slot " + std::to_string(id.index) + ", generation " +
                          std::to_string(id.generation) + ")");
}

const Node& World::nodeOrThrow(ObjectId id) const { return const_cast<World*>(this)->nodeOrThrow(id); }

void World::detachFromParent(Node& n) {
    // A root or an object whose parent is already dead has nothing to unlink, so the lookup may
    // fail harmlessly.
    if (Node* p = node(n.parent)) {
        auto& ch = p->children;
        ch.erase(std::remove(ch.begin(), ch.end(), n.id), ch.end());
    }
    n.parent = {};
}

void World::destroy(GameObject object) {
    if (!object.alive() || object.world() != this) return;
    Node& n = nodeOrThrow(object.id());
    // Only the top object is unlinked from its parent; the links inside the subtree go to the
    // graveyard with their nodes.
    detachFromParent(n);
    destroyRecursive(n.id);
}

void World::destroyRecursive(ObjectId id) {
    Node* n = node(id);
    if (!n) return;
    // Children first, so a behaviour's onDestroy still sees its parent.
    auto children = n->children;
    // Walks a copy, because an onDestroy may change the child list; a child that died meanwhile is
    // skipped by the null check above.
    for (ObjectId c : children) destroyRecursive(c);
    for (auto& c : n->components) {
        if (auto* b = dynamic_cast<Behavior*>(c.get())) {
            guarded("onDestroy", *b, [b] { b->onDestroy(); });
            b->routines_.stopAll();
            // Entries are nulled rather than erased so that indices stay stable for a loop running
            // over these lists; flush or takePendingStarts drops the nulls later.
            std::replace(behaviors_.begin(), behaviors_.end(), b, static_cast<Behavior*>(nullptr));
            std::replace(pendingStart_.begin(), pendingStart_.end(), b, static_cast<Behavior*>(nullptr));
            for (auto& batch : batches_) std::replace(batch.begin(), batch.end(), b, static_cast<Behavior*>(nullptr));
        }
        c->detached();
    }
    Slot& slot = slots_[id.index];
    std::replace(order_.begin(), order_.end(), slot.node.get(), static_cast<Node*>(nullptr));
    // Moving the pointer keeps the node and its components at the same address until flush, so
    // code still running in one of them can return.
    graveyard_.push_back(std::move(slot.node));
    // Raising the generation kills the existing handles. After 4294967295 it wraps to 0, which
    // would read as an empty id, so it becomes 1.
    if (++slot.generation == 0) slot.generation = 1;
    freeSlots_.push_back(id.index);
    --liveCount_;
}

void World::destroyScene() {
    for (GameObject root : roots()) {
        // The roots are a snapshot, and an onDestroy run by an earlier pass may have destroyed
        // this one already.
        if (!root.alive()) continue;
        if (!nodeOrThrow(root.id()).persistent) destroy(root);
    }
}

GameObject World::find(std::string_view name) const {
    for (Node* n : order_)
        if (n && n->name == name && activeInHierarchy(n->id)) return {const_cast<World*>(this), n->id};
    return {};
}

GameObject World::findWithTag(std::string_view tag) const {
    for (Node* n : order_)
        if (n && n->tag == tag && activeInHierarchy(n->id)) return {const_cast<World*>(this), n->id};
    return {};
}

std::vector<GameObject> World::findAllWithTag(std::string_view tag) const {
    std::vector<GameObject> out;
    for (Node* n : order_)
        if (n && n->tag == tag && activeInHierarchy(n->id)) out.emplace_back(const_cast<World*>(this), n->id);
    return out;
}

std::vector<GameObject> World::roots() const {
    std::vector<GameObject> out;
    for (Node* n : order_)
        if (n && !n->parent) out.emplace_back(const_cast<World*>(this), n->id);
    return out;
}

std::vector<GameObject> World::all() const {
    std::vector<GameObject> out;
    for (Node* n : order_)
        if (n) out.emplace_back(const_cast<World*>(this), n->id);
    return out;
}

bool World::activeInHierarchy(ObjectId id) const {
    const Node* n = node(id);
    // One inactive ancestor is enough to answer false. A dead id skips the loop and fails the
    // final test.
    while (n) {
        if (!n->activeSelf) return false;
        n = node(n->parent);
    }
    return alive(id);
}

Mat4 World::localToWorld(ObjectId id) const {
    const Node& n = nodeOrThrow(id);
    Mat4 local = Mat4::trs(n.localPosition, n.localEuler, n.localScale);
    // The parent's matrix goes on the left, so a point passes through the local transform first
    // and then up the chain.
    if (const Node* p = node(n.parent)) return localToWorld(p->id) * local;
    return local;
}

void World::beginBatch() { batches_.emplace_back(); }

// Needs a matching beginBatch, since back() on an empty vector is undefined.
void World::endBatch() {
    std::vector<Behavior*> batch = std::move(batches_.back());
    // The batch is closed before any onCreate runs, so components attached by those calls join the
    // enclosing batch, or are created at once if there is none.
    batches_.pop_back();
    for (Behavior* b : batch) {
        if (!b) continue;
        guarded("onCreate", *b, [b] { b->onCreate(); });
    }
}

Component& World::attach(ObjectId id, std::unique_ptr<Component> component) {
    Node& n = nodeOrThrow(id);
    Component* raw = component.get();
    // The owner and order are set before attached(), so the hook can already use its object. The
    // raw pointer stays valid when the component vector grows, because the component itself does
    // not move.
    raw->object_ = GameObject(this, id);
    raw->creationOrder_ = nextCreationOrder_++;
    n.components.push_back(std::move(component));
    raw->attached();
    if (auto* b = dynamic_cast<Behavior*>(raw)) {
        behaviors_.push_back(b);
        // The start is queued before onCreate runs, so an onCreate that destroys its own object
        // also clears this entry.
        pendingStart_.push_back(b);
        if (!batches_.empty()) {
            batches_.back().push_back(b);
        } else {
            guarded("onCreate", *b, [b] { b->onCreate(); });
        }
    }
    return *raw;
}

std::vector<Behavior*> World::takePendingStarts() {
    std::vector<Behavior*> out;
    // Swapping empties the queue first, so a start queued while the caller works through the
    // result waits for the next call.
    out.swap(pendingStart_);
    out.erase(std::remove(out.begin(), out.end(), nullptr), out.end());
    return out;
}

// Raw pointers to destroyed nodes and components end here, and list positions shift, so no loop
// over these lists may be in progress.
void World::flush() {
    graveyard_.clear();
    behaviors_.erase(std::remove(behaviors_.begin(), behaviors_.end(), nullptr), behaviors_.end());
    order_.erase(std::remove(order_.begin(), order_.end(), nullptr), order_.end());
}

void World::guarded(const char* what, Behavior& b, const std::function<void()>& fn) const {
    // In rethrow mode the call is made bare, so the exception reaches the caller with its type
    // intact.
    if (rethrow_) {
        fn();
        return;
    }
    try {
        fn();
    } catch (const std::exception& ex) {
        // The failed call may have destroyed its own object, and name() would then throw from
        // inside the handler.
        std::string owner = b.object().alive() ? b.object().name() : std::string("(destroyed)");
        log::error(what, " of a component on '", owner, "' failed: ", ex.what());
    }
}

// ---- GameObject -----------------------------------------------------------

Node& GameObject::node() const {
    // An empty handle and a stale one both end in DeadObjectError, so accessors built on this need
    // no check of their own.
    if (!world_) throw DeadObjectError("use of an empty object handle");
    return world_->nodeOrThrow(id_);
}

bool GameObject::alive() const { return world_ && world_->alive(id_); }

const std::string& GameObject::name() const { return node().name; }
void GameObject::setName(std::string name) { node().name = std::move(name); }
const std::string& GameObject::tag() const { return node().tag; }
void GameObject::setTag(std::string tag) { node().tag = std::move(tag); }
int GameObject::layer() const { return node().layer; }
void GameObject::setLayer(int layer) {
    if (layer < 0 || layer > 31) throw std::out_of_range("layer " + std::to_string(layer) + " is not 0..31");
    node().layer = layer;
}
void GameObject::setLayerRecursively(int layer) {
    setLayer(layer);
    for (GameObject c : children()) c.setLayerRecursively(layer);
}
bool GameObject::compareTag(std::string_view tag) const { return alive() && node().tag == tag; }

bool GameObject::activeSelf() const { return node().activeSelf; }
bool GameObject::activeInHierarchy() const { return alive() && world_->activeInHierarchy(id_); }
void GameObject::setActive(bool active) { node().activeSelf = active; }

GameObject GameObject::parent() const {
    ObjectId p = node().parent;
    return world_->alive(p) ? GameObject(world_, p) : GameObject();
}

void GameObject::setParent(GameObject newParent, bool keepWorldPosition) {
    Node& n = node();
    Vec3 worldPos{}, worldEuler{}, worldScale{};
    // World values depend on the current parent chain, so they are read before any link changes.
    if (keepWorldPosition) {
        worldPos = position();
        worldEuler = eulerAngles();
        worldScale = lossyScale();
    }
    // Refuse cycles: the new parent must not be this object or below it.
    for (GameObject p = newParent; p; p = p.parent()) {
        if (p == *this) throw std::logic_error("setParent would make '" + n.name + "' its own ancestor");
    }
    // Links change only after the cycle check, so a refused call leaves the hierarchy as it was.
    Node* old = world_->node(n.parent);
    if (old) {
        auto& ch = old->children;
        ch.erase(std::remove(ch.begin(), ch.end(), id_), ch.end());
    }
    n.parent = {};
    if (newParent) {
        Node& p = newParent.node();
        // Only the id is stored, so both objects must belong to the same world.
        n.parent = p.id;
        p.children.push_back(id_);
    }
    if (keepWorldPosition) {
        // Runs after the new link is in place, because setPosition converts through the current
        // parent.
        setPosition(worldPos);
        GameObject p = parent();
        Vec3 pe = p ? p.eulerAngles() : Vec3{};
        Vec3 ps = p ? p.lossyScale() : Vec3{1, 1, 1};
        // Undoes the sums and products of eulerAngles and lossyScale: world angle 90 under a
        // parent at 30 gives 60, and world scale 6 under 2 gives 3. A zero parent scale cannot be
        // divided out, so the world scale is kept.
        n.localEuler = worldEuler - pe;
        n.localScale = {ps.x != 0 ? worldScale.x / ps.x : worldScale.x, ps.y != 0 ? worldScale.y / ps.y : worldScale.y,
                        ps.z != 0 ? worldScale.z / ps.z : worldScale.z};
    }
}

size_t GameObject::childCount() const { return node().children.size(); }

GameObject GameObject::child(size_t index) const {
    const auto& ch = node().children;
    return index < ch.size() ? GameObject(world_, ch[index]) : GameObject();
}

std::vector<GameObject> GameObject::children() const {
    std::vector<GameObject> out;
    for (ObjectId c : node().children) out.emplace_back(world_, c);
    return out;
}

// Descends one name per '/' and takes the first child that matches, active or not. An empty path
// returns this object; a missing part gives an empty handle and ends the loop.
GameObject GameObject::findChild(std::string_view path) const {
    GameObject current = *this;
    while (!path.empty() && current) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        GameObject next;
        for (ObjectId c : current.node().children) {
            if (world_->nodeOrThrow(c).name == part) {
                next = GameObject(world_, c);
                break;
            }
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

Vec3 GameObject::localPosition() const { return node().localPosition; }
void GameObject::setLocalPosition(Vec3 p) { node().localPosition = p; }
Vec3 GameObject::localEulerAngles() const { return node().localEuler; }
void GameObject::setLocalEulerAngles(Vec3 d) { node().localEuler = d; }
Vec3 GameObject::localScale() const { return node().localScale; }
void GameObject::setLocalScale(Vec3 s) { node().localScale = s; }

Mat4 GameObject::localToWorld() const { return world_->localToWorld(node().id); }

Vec3 GameObject::position() const {
    const Node& n = node();
    if (!world_->alive(n.parent)) return n.localPosition;
    return localToWorld().translationPart();
}

void GameObject::setPosition(Vec3 p) {
    Node& n = node();
    if (!world_->alive(n.parent)) {
        n.localPosition = p;
        return;
    }
    // Maps the world point back into the parent's space; the object's own rotation and scale play
    // no part.
    n.localPosition = world_->localToWorld(n.parent).inverse().transformPoint(p);
}

// Adds angles axis by axis up the chain instead of composing rotations: a parent at 30 and a child
// at 20 give 50. setEulerAngles and setParent subtract by the same rule, so the three must change
// together.
Vec3 GameObject::eulerAngles() const {
    Vec3 sum{};
    for (GameObject o = *this; o; o = o.parent()) sum += o.localEulerAngles();
    return sum;
}

void GameObject::setEulerAngles(Vec3 world) {
    GameObject p = parent();
    node().localEuler = world - (p ? p.eulerAngles() : Vec3{});
}

Vec3 GameObject::lossyScale() const {
    Vec3 s{1, 1, 1};
    for (GameObject o = *this; o; o = o.parent()) s = scaled(s, o.localScale());
    return s;
}

void GameObject::markPersistent() {
    GameObject root = *this;
    while (root.parent()) root = root.parent();
    // The flag sits on the root because destroyScene looks only there. An object later moved under
    // another root follows that root's flag.
    root.node().persistent = true;
}

bool GameObject::persistent() const {
    GameObject root = *this;
    while (root.parent()) root = root.parent();
    return root.node().persistent;
}

// The pointers are borrowed; the node keeps ownership.
std::vector<Component*> GameObject::components() const {
    std::vector<Component*> out;
    for (auto& c : node().components) out.push_back(c.get());
    return out;
}

// ---- Component ------------------------------------------------------------

bool Component::isActiveAndEnabled() const { return enabled_ && object_.activeInHierarchy(); }

Engine& Component::engine() const {
    // Also null when the world was built without an engine, which ends in the same logic_error.
    Engine* e = object_.world() ? object_.world()->engine() : nullptr;
    if (!e) throw std::logic_error("component is not attached to an engine world");
    return *e;
}

}  // namespace velmor
