// Behavior: a component with entry points, routines and named operations.
//
// Entry points, in the order the engine calls them:
//   onCreate   when the component is created (for a scene or a template,
//              after every object of it exists);
//   onStart    once, before the first frame the component is active in;
//   onFrame    every frame while active;
//   onGui      every GUI pass while active;
//   onPointerDown / onPointerUp  a pointer press or release on the
//              object's collider;
//   onTriggerEnter / onTriggerExit  a character controller walks into or
//              out of the object's trigger box (triggers.h);
//   onPause(true/false)  the application is paused / resumed;
//   onQuit     the application quits;
//   onDestroy  the object is being destroyed.
// All behaviours run in creation order.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/component.h"
#include "platform/operations.h"
#include "platform/routine.h"

namespace velmor {

class Gui;
class HttpRequest;

class Behavior : public Component {
public:
    Behavior();
    ~Behavior() override;

    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onFrame() {}
    virtual void onGui(Gui&) {}
    virtual void onPointerDown() {}
    virtual void onPointerUp() {}
    virtual void onTriggerEnter(GameObject /*other*/) {}
    virtual void onTriggerExit(GameObject /*other*/) {}
    virtual void onPause(bool /*paused*/) {}
    virtual void onQuit() {}
    virtual void onDestroy() {}

    // Routines. startRoutine runs the routine at once up to its first wait.
    RoutineId startRoutine(Routine routine);
    // Starts a routine declared with Operations::addRoutine; unknown names
    // are logged and ignored.
    bool startRoutine(std::string_view name, const Value& arg = {});
    void stopRoutine(RoutineId id) { routines_.stop(id); }
    void stopAllRoutines() { routines_.stopAll(); }
    bool routineRunning(RoutineId id) const { return routines_.running(id); }
    size_t routineCount() const { return routines_.count(); }

    // Waits, for use as co_await inside a routine of this behaviour.
    WaitUntil waitSeconds(float seconds) const;
    WaitUntil waitFrame() const;
    // GCC 12 destroys the captures of a lambda written inside a co_await
    // expression twice: capture only plain values there (this, ids), or
    // build the wait in an ordinary function and co_await its result.
    WaitUntil waitUntil(std::function<bool()> ready) const;
    WaitUntil waitRequest(std::shared_ptr<HttpRequest> request) const;

    // Named operations, declared once by declareOperations.
    const Operations& operations();
    bool hasOperation(std::string_view name);
    // Invokes a declared operation (or starts a declared routine) by name.
    // Returns false, with a log line, for an unknown name or a wrong argument.
    bool invoke(std::string_view name, const Value& arg = {});
    // Like invoke, but silent when the name is unknown (used by messages).
    bool tryInvoke(std::string_view name, const Value& arg = {});

    bool started() const { return started_; }

protected:
    virtual void declareOperations(Operations& /*ops*/) {}

private:
    friend class World;
    friend class Engine;

    RoutineScheduler routines_;
    std::unique_ptr<Operations> operations_;
    bool started_ = false;
};

}  // namespace velmor
