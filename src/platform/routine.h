// Routines: C++20 coroutines resumed by the frame loop.
//
// A routine is a member function returning Routine that co_awaits waits:
//
//     Routine Blink() {
//         while (lit) {
//             toggle();
//             co_await waitSeconds(0.3f);
//         }
//     }
//
// Every wait is a "wait until": a predicate checked once per frame, never
// before the frame after the one that suspended. Waiting seconds, a frame or
// a web request are predicates over the engine's clock or the request.
// Routines belong to one owner's RoutineScheduler and die with it.
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace velmor {

struct WaitCondition {
    std::function<bool()> ready;  // empty: ready as soon as the frame allows
    uint64_t notBeforeFrame = 0;
};

class [[nodiscard]] Routine {
public:
    struct promise_type {
        WaitCondition wait;
        std::exception_ptr error;

        Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { reset(); }

    explicit operator bool() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

private:
    void reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// The awaitable behind every wait.
struct WaitUntil {
    WaitCondition condition;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(condition); }
    void await_resume() const noexcept {}
};

// Identifies one started routine within its scheduler; 0 is "none".
using RoutineId = uint64_t;

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. Returns 0 if it already finished.
    RoutineId start(Routine routine);
    // Resumes, in start order, every routine whose wait is over. Routines
    // started during the pass are not resumed again in it.
    void tick(uint64_t frame);
    void stop(RoutineId id);
    void stopAll();
    bool running(RoutineId id) const;
    size_t count() const;

    // When set, an exception escaping a routine is rethrown from tick/start
    // after the routine is discarded; otherwise it is logged.
    void setRethrow(bool rethrow) { rethrow_ = rethrow; }

private:
    struct Entry {
        RoutineId id;
        Routine::Handle handle;
        bool cancelled = false;
    };

    bool resume(Entry& e);  // true when the entry is finished
    void cancel(Entry& e);
    void sweep();
    bool isExecuting(Routine::Handle h) const;

    std::vector<Entry> entries_;
    std::vector<Routine::Handle> executing_;
    RoutineId nextId_ = 1;
    bool rethrow_ = false;
    std::exception_ptr pendingError_;
};

}  // namespace velmor
