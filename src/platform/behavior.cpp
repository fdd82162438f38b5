/*
 * Gives a component its coroutines and its operations called by name. A name is looked up first
 * among the plain operations, then among the routines, in a table filled on first use. The wait
 * functions only build a condition and an earliest frame; the engine's frame loop ticks the
 * scheduler that checks them.
 */
#include "platform/behavior.h"

#include "platform/engine.h"
#include "platform/http.h"
#include "platform/log.h"

namespace velmor {

namespace {
// Tolerance for comparing clock sums with float durations.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

Behavior::Behavior() = default;
Behavior::~Behavior() = default;

RoutineId Behavior::startRoutine(Routine routine) {
    // Copied before starting, because the routine runs at once and may throw before the engine's
    // next tick sets it.
    routines_.setRethrow(world().rethrow());
    return routines_.start(std::move(routine));
}

bool Behavior::startRoutine(std::string_view name, const Value& arg) {
    const Operations::Start* start = operations().findRoutine(name);
    if (!start) {
        log::warning("no routine '", name, "' on '", object().name(), "'");
        return false;
    }
    // An empty result means the argument does not fit, so nothing has been started.
    std::optional<Routine> r = (*start)(arg);
    if (!r) {
        log::warning("routine '", name, "' on '", object().name(), "' cannot take ", describe(arg));
        return false;
    }
    startRoutine(std::move(*r));
    return true;
}

WaitUntil Behavior::waitSeconds(float seconds) const {
    Engine* e = &engine();
    double target = e->time() + seconds;
    // The condition outlives this call, so it captures the engine pointer and the finished target
    // by value. Without the tolerance, a clock sum just under the target would cost another frame.
    // Even a wait of 0 seconds lasts until the next frame.
    return WaitUntil{{[e, target] { return e->time() + kTimeEpsilon >= target; }, e->frame() + 1}};
}

WaitUntil Behavior::waitFrame() const { return WaitUntil{{nullptr, engine().frame() + 1}}; }

WaitUntil Behavior::waitUntil(std::function<bool()> ready) const {
    return WaitUntil{{std::move(ready), engine().frame() + 1}};
}

WaitUntil Behavior::waitRequest(std::shared_ptr<HttpRequest> request) const {
    // A null request counts as done, so the routine goes on in the next frame instead of waiting
    // forever. The captured pointer keeps the request alive meanwhile.
    return WaitUntil{{[request] { return !request || request->done(); }, engine().frame() + 1}};
}

const Operations& Behavior::operations() {
    // Filled here and not in the constructor, where the virtual call would not reach the derived
    // class's declareOperations.
    if (!operations_) {
        operations_ = std::make_unique<Operations>();
        declareOperations(*operations_);
    }
    return *operations_;
}

bool Behavior::hasOperation(std::string_view name) {
    const Operations& ops = operations();
    return ops.find(name) || ops.findRoutine(name);
}

bool Behavior::tryInvoke(std::string_view name, const Value& arg) {
    const Operations& ops = operations();
    if (const Operations::Call* call = ops.find(name)) {
        // A refused argument ends the search: a routine of the same name is not tried.
        if ((*call)(arg)) return true;
        log::warning("operation '", name, "' on '", object().name(), "' cannot take ", describe(arg));
        return false;
    }
    if (ops.findRoutine(name)) return startRoutine(name, arg);
    return false;
}

bool Behavior::invoke(std::string_view name, const Value& arg) {
    if (!hasOperation(name)) {
        log::warning("no operation '", name, "' on '", object().name(), "'");
        return false;
    }
    return tryInvoke(name, arg);
}

std::string describe(const Value& v) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "no argument"; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(int i) const { return "int " + std::to_string(i); }
        std::string operator()(float f) const { return "float " + std::to_string(f); }
        std::string operator()(const std::string& s) const { return "text \"" + s + "\""; }
        std::string operator()(const GameObject& o) const {
            return o.alive() ? "object '" + o.name() + "'" : std::string("a destroyed object");
        }
    };
    return std::visit(Visitor{}, v);
}

}  // namespace velmor
