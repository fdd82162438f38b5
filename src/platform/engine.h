// Engine: the frame loop and everything the logic reaches through it.
//
// One frame, in this order (runFrame):
//   1. the clock and input advance; web transfers and the store's retries are polled;
//   2. behaviours created since the last frame get onStart (creation order);
//   3. UI buttons and pointer presses on colliders are routed; then
//      character controllers entering or leaving trigger boxes are told;
//   4. onFrame of every active behaviour (creation order);
//   5. routines of every active behaviour resume (creation order);
//   6. animations, particles and audio playback advance;
//   7. a requested scene load takes effect;
//   8. destroyed objects are freed.
// runGui then runs the GUI pass. There are no threads. While the application
// is paused, a frame only does the polling of step 1 (see pause()).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation.h"
#include "platform/assets.h"
#include "platform/audio_source.h"
#include "platform/behavior.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/http.h"
#include "platform/input.h"
#include "platform/notifications.h"
#include "platform/particles.h"
#include "platform/preferences.h"
#include "platform/random.h"
#include "platform/sprite_prefetch.h"
#include "platform/system.h"
#include "platform/triggers.h"
#include "platform/world.h"

namespace velmor {

class Gui;
class Engine;

template <class T>
class Registry {
public:
    void add(T* item) { items_.push_back(item); }
    void remove(T* item) { std::erase(items_, item); }
    const std::vector<T*>& items() const { return items_; }

private:
    std::vector<T*> items_;
};

class AudioSystem : public Registry<AudioSource> {
public:
    // The global pause (the game's mute): every source stops advancing and is silent.
    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    bool groupMuted(AudioGroup g) const { return muted_[static_cast<int>(g)]; }
    void setGroupMuted(AudioGroup g, bool m) { muted_[static_cast<int>(g)] = m; }
    // The player's level for a group, 0..1 (a muted group is silent whatever its level).
    float groupVolume(AudioGroup g) const { return volume_[static_cast<int>(g)]; }
    void setGroupVolume(AudioGroup g, float v);
    // Ducking: a request that holds a group at `level` (0..1) for this frame.
    // Whoever wants the music low under a banner asks every frame it shows;
    // the group glides down at once and back up once nobody asks, so a scene
    // that goes away cannot leave the music ducked.
    void duck(AudioGroup g, float level);
    float duckLevel(AudioGroup g) const { return duck_[static_cast<int>(g)]; }
    // What a source of the group is multiplied by in the mix: 0 when muted.
    float groupGain(AudioGroup g) const { return groupMuted(g) ? 0.0f : groupVolume(g) * duckLevel(g); }
    // Whether a source is heard right now.
    bool audible(const AudioSource& s) const { return !paused_ && groupGain(s.group) > 0; }

    void record(const AudioSource& source, ClipId clip, bool oneShot, float volume);
    const std::vector<AudioPlay>& plays() const { return plays_; }
    void clearPlays() { plays_.clear(); }
    uint64_t nextSerial() { return ++serial_; }

    void advance(float dt, const Assets& assets, uint64_t frame);

private:
    bool paused_ = false;
    bool muted_[2] = {false, false};
    float volume_[2] = {1, 1};
    float duck_[2] = {1, 1};
    float duckWanted_[2] = {1, 1};
    std::vector<AudioPlay> plays_;
    uint64_t serial_ = 0;
    uint64_t frame_ = 0;
    const Assets* assets_ = nullptr;
};

class AnimationSystem : public Registry<Animation> {
public:
    void advance(float dt, Engine& engine);
};

class ParticleSystem : public Registry<ParticleEmitter> {
public:
    void advance(float dt);
    Random& random() { return random_; }

private:
    Random random_{0xF00D};
};

using SceneBuilder = std::function<void(Engine&)>;
using TemplateBuilder = std::function<void(Engine&, GameObject root)>;

struct EngineConfig {
    uint64_t seed = 1;
    bool rethrowErrors = false;  // tests: let exceptions from entry points escape
    int screenWidth = 600;
    int screenHeight = 1024;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    World& world() { return *world_; }
    const World& world() const { return *world_; }
    Assets& assets() { return assets_; }
    const Assets& assets() const { return assets_; }
    Random& random() { return random_; }
    AudioSystem& audio() { return audio_; }
    const AudioSystem& audio() const { return audio_; }
    AnimationSystem& animations() { return animations_; }
    ParticleSystem& particles() { return particles_; }
    // Sprites to have pictures of ahead of their first use (backends that draw take them).
    SpritePrefetch& spritePrefetch() { return spritePrefetch_; }

    // Services; never null. Defaults: in-memory store, no network, recorded
    // notifications, a fixed clock. set* attach ones the caller owns.
    Preferences& prefs() { return *prefs_; }
    HttpClient& http() { return *http_; }
    Notifications& notifications() { return *notifications_; }
    SystemServices& system() { return *system_; }
    void setPreferences(Preferences* p) { prefs_ = p ? p : &defaultPrefs_; }
    void setHttp(HttpClient* h) { http_ = h ? h : &defaultHttp_; }
    void setNotifications(Notifications* n) { notifications_ = n ? n : &defaultNotifications_; }
    void setSystem(SystemServices* s) { system_ = s ? s : &defaultSystem_; }

    // Objects.
    GameObject create(std::string name, GameObject parent = {}) { return world_->create(std::move(name), parent); }
    void destroy(GameObject o) { world_->destroy(o); }
    GameObject find(std::string_view name) const { return world_->find(name); }
    GameObject findWithTag(std::string_view tag) const { return world_->findWithTag(tag); }
    std::vector<GameObject> findAllWithTag(std::string_view tag) const { return world_->findAllWithTag(tag); }
    template <class T>
    T* findComponent(bool includeInactive = false) const {
        return world_->findComponent<T>(includeInactive);
    }

    // Templates: a builder fills a new root object named "<template>(Clone)";
    // every component it adds gets onCreate before instantiate returns.
    void registerTemplate(std::string name, TemplateBuilder builder);
    bool hasTemplate(std::string_view name) const;
    const TemplateBuilder* templateBuilder(std::string_view name) const;
    GameObject instantiate(std::string_view templateName, Vec3 position = {}, Vec3 eulerDegrees = {});

    // Scenes. loadScene takes effect at the end of the current frame; an
    // unknown name is logged and the current scene stays.
    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(std::string_view name) const;
    const SceneBuilder* sceneBuilder(std::string_view name) const;
    std::vector<std::string> sceneNames() const;
    bool loadScene(std::string_view name);
    // Builds a scene at once; only outside a frame (start-up, tests).
    bool loadSceneNow(std::string_view name);
    const std::string& activeScene() const { return activeScene_; }
    // The seed the random source started from: with it a run replays exactly.
    uint64_t seed() const { return config_.seed; }
    const std::string& pendingScene() const { return pendingScene_; }
    uint64_t sceneLoads() const { return sceneLoads_; }

    // Messages by name. sendMessage reaches every behaviour of the object
    // that declares the operation; broadcast also reaches active descendants.
    // Both return how many behaviours took it and log when none did.
    int sendMessage(GameObject target, std::string_view operation, const Value& arg = {});
    int broadcastMessage(GameObject target, std::string_view operation, const Value& arg = {});

    // The frame.
    void runFrame(float dt, const InputState& input);
    void runGui(Gui& gui);
    float deltaTime() const { return delta_; }
    double time() const { return time_; }
    uint64_t frame() const { return frame_; }
    bool inFrame() const { return inFrame_; }
    const InputState& input() const { return input_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreenSize(int w, int h);
    // The enabled camera tagged "MainCamera", else the first enabled camera.
    Camera* mainCamera() const;

    // Deliver touches as pointer presses too.
    bool touchesAsPointer = false;
    // Asked of the backend by scenes that must not let the screen dim.
    bool keepScreenOn = false;

    // The application. While it is paused (minimised, sent to the
    // background) frames run no logic at all: no entry points, routines,
    // animations or clocks, and the frame time stands still; only web
    // transfers and the store's retries go on. Behaviours hear each change
    // once (onPause), so the state they save at a pause is the state they
    // find at the resume. Clocks that follow the calendar (SystemServices)
    // go on meanwhile, of course.
    void pause(bool paused);
    bool paused() const { return paused_; }
    void quit();
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    bool quitDone() const { return quitDone_; }

private:
    void runPendingStarts();
    void forEachBehavior(const char* what, const std::function<void(Behavior&)>& fn);
    void routeUi();
    void routeColliders();
    void applySceneLoad();

    EngineConfig config_;
    std::unique_ptr<World> world_;
    Assets assets_;
    Random random_;
    AudioSystem audio_;
    AnimationSystem animations_;
    ParticleSystem particles_;
    SpritePrefetch spritePrefetch_;
    TriggerSystem triggers_;

    MemoryPreferences defaultPrefs_;
    OfflineHttp defaultHttp_;
    RecordingNotifications defaultNotifications_;
    FixedSystem defaultSystem_;
    Preferences* prefs_;
    HttpClient* http_;
    Notifications* notifications_;
    SystemServices* system_;

    std::map<std::string, TemplateBuilder, std::less<>> templates_;
    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string activeScene_;
    std::string pendingScene_;
    uint64_t sceneLoads_ = 0;

    float delta_ = 0;
    double time_ = 0;
    uint64_t frame_ = 0;
    bool inFrame_ = false;
    InputState input_;
    int screenWidth_;
    int screenHeight_;
    GameObject pressedButton_;
    GameObject pressedCollider_;
    bool quitRequested_ = false;
    bool quitDone_ = false;
    bool paused_ = false;
};

}  // namespace velmor
