/*
 * Runs the game frame by frame and resolves names to scenes, templates and operations. A frame
 * moves the clock, takes in input and replies, then runs starts, presses, triggers, onFrame,
 * routines, animations, particles and audio in that order. A scene load asked for on the way is
 * held until these are done. Callbacks can create and destroy objects, so the loops over
 * behaviours go by index and allow for null entries.
 */
#include "platform/engine.h"

#include <algorithm>
#include <cmath>

#include "platform/gui.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor {

// ---- subsystems -----------------------------------------------------------

void AudioSystem::record(const AudioSource& source, ClipId clip, bool oneShot, float volume) {
    // A clip that the store does not know is recorded by its id number.
    std::string clipName = assets_ && assets_->valid(clip) ? assets_->clip(clip).name : std::to_string(clip.value);
    plays_.push_back({frame_, source.object().alive() ? source.object().name() : std::string(), clipName, oneShot,
                      volume});
    // Keep the record bounded on long runs.
    if (plays_.size() > 4096) plays_.erase(plays_.begin(), plays_.begin() + 2048);
}

void AudioSystem::setGroupVolume(AudioGroup g, float v) {
    // std::clamp would let NaN through, so a value that is not finite becomes full volume.
    volume_[static_cast<int>(g)] = std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f;
}

void AudioSystem::duck(AudioGroup g, float level) {
    float& wanted = duckWanted_[static_cast<int>(g)];
    // The lowest request before the next audio step wins: 0.5 and then 0.3 gives 0.3.
    wanted = std::min(wanted, std::isfinite(level) ? std::clamp(level, 0.0f, 1.0f) : 1.0f);
}

void AudioSystem::advance(float dt, const Assets& assets, uint64_t frame) {
    // Kept for record(), which is given neither the store nor the frame number.
    assets_ = &assets;
    frame_ = frame;
    // A duck takes hold within a few frames and lets go over about half a second.
    constexpr float kDuckDownPerSecond = 6, kDuckUpPerSecond = 1.5f;
    for (int g = 0; g < 2; ++g) {
        const float wanted = duckWanted_[g];
        float& level = duck_[g];
        // The level moves at a limited rate and stops at the wanted value. At 60 frames a second
        // it falls by 0.1 a frame; from 0.25 back to 1 takes half a second.
        level = wanted < level ? std::max(wanted, level - kDuckDownPerSecond * dt)
                               : std::min(wanted, level + kDuckUpPerSecond * dt);
        // A request lasts for one step, so a caller must repeat duck() each frame to hold the
        // level down.
        duckWanted_[g] = 1;
    }
    // A source made to play as soon as it exists starts in its first frame.
    for (AudioSource* s : items()) s->startIfPlayOnCreate();
    // Ducking and first plays are still handled while paused; only the playback positions stand
    // still.
    if (paused_) return;
    for (AudioSource* s : items()) s->advance(dt, assets);
}

void AnimationSystem::advance(float dt, Engine& engine) {
    // Copy: an end message may create or destroy animations.
    std::vector<Animation*> items = this->items();
    for (Animation* a : items) {
        // An earlier message may have destroyed this animation, so the pointer is looked up in the
        // live list before it is used.
        if (std::find(this->items().begin(), this->items().end(), a) == this->items().end()) continue;
        if (!a->object().activeInHierarchy()) continue;
        std::string message = a->advance(dt);
        if (!message.empty()) engine.sendMessage(a->object(), message);
    }
}

void ParticleSystem::advance(float dt) {
    for (ParticleEmitter* p : items()) p->simulate(dt, random_);
}

// ---- engine ---------------------------------------------------------------

Engine::Engine(EngineConfig config)
    : config_(config),
      world_(std::make_unique<World>(this)),
      random_(config.seed),
      prefs_(&defaultPrefs_),
      http_(&defaultHttp_),
      notifications_(&defaultNotifications_),
      system_(&defaultSystem_),
      screenWidth_(config.screenWidth),
      screenHeight_(config.screenHeight) {
    world_->setRethrow(config.rethrowErrors);
    // Hands over the store before the first frame, so clips played by a scene loaded earlier are
    // recorded by name.
    audio_.advance(0, assets_, 0);
}

Engine::~Engine() {
    // Objects go first: their components unregister from the subsystems.
    world_.reset();
}

void Engine::registerTemplate(std::string name, TemplateBuilder builder) {
    templates_[std::move(name)] = std::move(builder);
}

bool Engine::hasTemplate(std::string_view name) const { return templates_.find(name) != templates_.end(); }

const TemplateBuilder* Engine::templateBuilder(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : &it->second;
}

GameObject Engine::instantiate(std::string_view templateName, Vec3 position, Vec3 eulerDegrees) {
    auto it = templates_.find(templateName);
    if (it == templates_.end()) {
        log::error("no template named '", templateName, "'");
        return {};
    }
    GameObject root = world_->create(std::string(templateName) + "(Clone)");
    // Placed before the builder runs, so the builder can read the root's final position.
    root.setPosition(position);
    root.setLocalEulerAngles(eulerDegrees);
    // onCreate waits for the end of the batch, when every object of the template exists.
    world_->beginBatch();
    try {
        it->second(*this, root);
    } catch (...) {
        // The batch must be closed on a throw too, or later creations would still belong to it.
        world_->endBatch();
        throw;
    }
    world_->endBatch();
    return root;
}

void Engine::registerScene(std::string name, SceneBuilder builder) { scenes_[std::move(name)] = std::move(builder); }

bool Engine::hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

const SceneBuilder* Engine::sceneBuilder(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> out;
    for (auto& [name, builder] : scenes_) out.push_back(name);
    return out;
}

bool Engine::loadScene(std::string_view name) {
    if (!hasScene(name)) {
        log::error("cannot load scene '", name, "': no scene of that name; staying in '", activeScene_, "'");
        return false;
    }
    // Only noted here; a second call before the load happens replaces the first.
    pendingScene_ = std::string(name);
    return true;
}

bool Engine::loadSceneNow(std::string_view name) {
    // The frame's loops may still be using the behaviours that a load destroys.
    if (inFrame_) throw std::logic_error("loadSceneNow called during a frame; use loadScene");
    if (!loadScene(name)) return false;
    applySceneLoad();
    world_->flush();
    return true;
}

void Engine::applySceneLoad() {
    if (pendingScene_.empty()) return;
    // Emptied before the builder runs, so a loadScene made by the builder is kept for the next
    // load and not wiped.
    std::string name = std::exchange(pendingScene_, {});
    auto it = scenes_.find(name);
    world_->destroyScene();
    // Finishes the old scene's destruction before any object of the new one is created.
    world_->flush();
    activeScene_ = name;
    ++sceneLoads_;
    log::debug("scene '", name, "' loaded");
    world_->beginBatch();
    try {
        it->second(*this);
    } catch (...) {
        world_->endBatch();
        throw;
    }
    world_->endBatch();
}

int Engine::sendMessage(GameObject target, std::string_view operation, const Value& arg) {
    if (!target.alive()) {
        log::warning("message '", operation, "' sent to a destroyed object");
        return 0;
    }
    int taken = 0;
    for (Component* c : target.components()) {
        auto* b = dynamic_cast<Behavior*>(c);
        // The name is checked first, so behaviours without the operation are passed over. One that
        // refuses the argument logs it and is not counted.
        if (b && b->hasOperation(operation) && b->tryInvoke(operation, arg)) ++taken;
    }
    if (taken == 0) log::warning("no operation '", operation, "' on '", target.name(), "'");
    return taken;
}

int Engine::broadcastMessage(GameObject target, std::string_view operation, const Value& arg) {
    if (!target.alive()) {
        log::warning("broadcast '", operation, "' to a destroyed object");
        return 0;
    }
    int taken = 0;
    std::vector<GameObject> stack{target};
    while (!stack.empty()) {
        GameObject o = stack.back();
        stack.pop_back();
        // An inactive object is skipped along with everything below it, whereas sendMessage
        // reaches an inactive target.
        if (!o.alive() || !o.activeInHierarchy()) continue;
        for (Component* c : o.components()) {
            auto* b = dynamic_cast<Behavior*>(c);
            if (b && b->hasOperation(operation) && b->tryInvoke(operation, arg)) ++taken;
        }
        auto children = o.children();
        // Pushed in reverse so that the first child is popped first: with children A and B, A and
        // all below it come before B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
    }
    if (taken == 0) log::warning("no operation '", operation, "' below '", target.name(), "'");
    return taken;
}

void Engine::setScreenSize(int w, int h) {
    screenWidth_ = std::max(1, w);
    screenHeight_ = std::max(1, h);
}

Camera* Engine::mainCamera() const {
    Camera* first = nullptr;
    for (Camera* c : world_->findComponents<Camera>()) {
        if (!c->enabled()) continue;
        // A tagged camera wins over untagged ones found earlier; otherwise the first enabled one
        // is used, or null if there is none.
        if (c->object().compareTag("MainCamera")) return c;
        if (!first) first = c;
    }
    return first;
}

void Engine::runPendingStarts() {
    for (Behavior* b : world_->takePendingStarts()) {
        if (!b->isActiveAndEnabled()) {
            // Put back in the queue, so onStart comes in the first frame that finds it active.
            world_->requeueStart(b);
            continue;
        }
        // Set before the call, so started() is already true inside onStart and stays true if that
        // throws.
        b->started_ = true;
        world_->guarded("onStart", *b, [b] { b->onStart(); });
    }
}

void Engine::routeUi() {
    if (!input_.pointerDown && !input_.pointerUp) return;
    // The pointer's y runs up from the bottom and the layout's runs down from the top: on a screen
    // 600 high, 100 becomes 500.
    Vec2 p{input_.pointerPosition.x, screenHeight_ - input_.pointerPosition.y};
    if (input_.pointerDown) {
        pressedButton_ = {};
        auto items = layoutUi(*world_, screenWidth_, screenHeight_);
        // Walked backwards, so where buttons overlap the last in layout order takes the press. A
        // disabled one lets it through to those before it.
        for (auto it = items.rbegin(); it != items.rend(); ++it) {
            auto* button = it->object.get<UiButton>();
            if (!button || !button->enabled() || !button->interactable) continue;
            if (!it->screenRect.contains(p)) continue;
            button->pressed = true;
            pressedButton_ = it->object;
            break;
        }
    }
    if (input_.pointerUp && pressedButton_.alive()) {
        // Forgotten before the message goes out, so one press cannot fire twice.
        GameObject pressed = std::exchange(pressedButton_, {});
        auto* button = pressed.get<UiButton>();
        if (!button) return;
        button->pressed = false;
        if (!pressed.activeInHierarchy() || !button->interactable) return;
        // Laid out again because the button may have moved or changed size since the press.
        auto items = layoutUi(*world_, screenWidth_, screenHeight_);
        for (auto& item : items) {
            if (item.object == pressed && item.screenRect.contains(p)) {
                // An unset or destroyed target falls back to the button's own object.
                GameObject target = button->target.alive() ? button->target : pressed;
                if (!button->operation.empty()) sendMessage(target, button->operation, button->argument);
                break;
            }
        }
    }
}

void Engine::routeColliders() {
    if (input_.pointerDown) {
        pressedCollider_ = {};
        if (Camera* cam = mainCamera()) {
            Ray ray = cam->screenPointToRay(input_.pointerPosition);
            if (auto hit = raycast(*world_, ray, cam->farClip)) {
                pressedCollider_ = hit->object;
                for (Component* c : hit->object.components())
                    if (auto* b = dynamic_cast<Behavior*>(c); b && b->isActiveAndEnabled())
                        world_->guarded("onPointerDown", *b, [b] { b->onPointerDown(); });
            }
        }
    }
    // The release goes to the object that took the press, wherever the pointer is now;
    // ColliderButton checks the position itself.
    if (input_.pointerUp && pressedCollider_.alive()) {
        GameObject o = std::exchange(pressedCollider_, {});
        for (Component* c : o.components())
            if (auto* b = dynamic_cast<Behavior*>(c); b && b->isActiveAndEnabled())
                world_->guarded("onPointerUp", *b, [b] { b->onPointerUp(); });
    }
}

void Engine::runFrame(float dt, const InputState& input) {
    // frame_ and time_ do not move here, so a routine with 2 seconds left to wait still has 2
    // seconds left at the resume.
    if (paused_) {
        // Away: the game stands still. Replies and retried writes are only
        // taken in, for the routines and the store to find at the resume.
        delta_ = 0;
        input_ = {};
        http_->poll();
        prefs_->poll();
        return;
    }
    inFrame_ = true;
    // Counted before the routines tick: a wait begun in frame 7 names frame 8 and can end in the
    // very next frame.
    ++frame_;
    delta_ = dt;
    time_ += dt;
    input_ = input;
    // The first touch stands in for the pointer only if the pointer itself reported nothing, so
    // the two do not mix in one frame.
    if (touchesAsPointer && !input_.touches.empty() && !input_.pointerHeld && !input_.pointerDown &&
        !input_.pointerUp) {
        const Touch& t = input_.touches.front();
        input_.pointerPosition = t.position;
        if (t.phase == TouchPhase::Began) {
            input_.pointerDown = input_.pointerHeld = true;
            input_.pressPosition = t.position;
        } else if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) {
            input_.pointerUp = true;
        } else {
            input_.pointerHeld = true;
        }
    }
    // Polled before any callback, so a reply that is in by now can wake its routine in this frame.
    http_->poll();
    prefs_->poll();

    // Starts come before the presses, so an active behaviour has had onStart before it gets a
    // pointer event.
    runPendingStarts();
    routeUi();
    routeColliders();
    triggers_.step(*world_);

    const auto& behaviors = world_->behaviors();
    // The count is fixed up front, so behaviours created by an onFrame get their first one in a
    // later frame. The second bound covers a list that shrinks.
    const size_t n = behaviors.size();
    for (size_t i = 0; i < n && i < behaviors.size(); ++i) {
        Behavior* b = behaviors[i];
        if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
        world_->guarded("onFrame", *b, [b] { b->onFrame(); });
    }
    for (size_t i = 0; i < n && i < behaviors.size(); ++i) {
        Behavior* b = behaviors[i];
        // Unlike onFrame, this asks only for an active object: routines of a disabled or not yet
        // started behaviour go on.
        if (!b || !b->object().activeInHierarchy()) continue;
        b->routines_.setRethrow(world_->rethrow());
        b->routines_.tick(frame_);
    }

    // These follow onFrame and the routines, so an animation or sound begun there already moves on
    // by dt in this frame.
    animations_.advance(dt, *this);
    particles_.advance(dt);
    audio_.advance(dt, assets_, frame_);

    // Done after the loops above, so none of them has the scene replaced under it.
    applySceneLoad();
    world_->flush();
    inFrame_ = false;
}

void Engine::runGui(Gui& gui) {
    const auto& behaviors = world_->behaviors();
    const size_t n = behaviors.size();
    for (size_t i = 0; i < n && i < behaviors.size(); ++i) {
        Behavior* b = behaviors[i];
        if (!b || !b->started_ || !b->isActiveAndEnabled()) continue;
        world_->guarded("onGui", *b, [b, &gui] { b->onGui(gui); });
    }
}

// Enabled and started are not checked, so onPause and onQuit reach inactive behaviours as well.
void Engine::forEachBehavior(const char* what, const std::function<void(Behavior&)>& fn) {
    // By index over the live list: entries destroyed on the way turn null.
    const auto& behaviors = world_->behaviors();
    const size_t n = behaviors.size();
    for (size_t i = 0; i < n && i < behaviors.size(); ++i) {
        if (Behavior* b = behaviors[i]) world_->guarded(what, *b, [&fn, b] { fn(*b); });
    }
}

void Engine::pause(bool paused) {
    if (paused == paused_) return;
    // Set before the callbacks, so a repeated pause call from one of them returns at once.
    paused_ = paused;
    forEachBehavior("onPause", [paused](Behavior& b) { b.onPause(paused); });
}

void Engine::quit() {
    if (quitDone_) return;
    quitDone_ = true;
    forEachBehavior("onQuit", [](Behavior& b) { b.onQuit(); });
    // Comes after onQuit, so requests begun there are cancelled as well.
    http_->cancelAll();
}

}  // namespace velmor
