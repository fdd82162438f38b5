/*
 * Owns the frames of started coroutines and resumes them from tick, one entry per routine.
 * Starting and stopping may happen from inside a running routine, so executing_ records which
 * handles are on the stack now. While it is not empty, entries are appended, marked or emptied but
 * not erased, and an error to be rethrown waits in pendingError_. Once it is empty again, sweep
 * may erase and the error may be thrown.
 */
#include "platform/routine.h"

#include <algorithm>

#include "platform/log.h"

namespace velmor {

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_) {
        if (e.handle && !isExecuting(e.handle)) e.handle.destroy();
    }
}

bool RoutineScheduler::isExecuting(Routine::Handle h) const {
    return std::find(executing_.begin(), executing_.end(), h) != executing_.end();
}

bool RoutineScheduler::resume(Entry& e) {
    // Copy the handle: starting routines inside may reallocate entries_.
    Routine::Handle h = e.handle;
    executing_.push_back(h);
    h.resume();
    executing_.pop_back();
    // An escaped exception counts as finished. With rethrow_ set it is only stored here, so that
    // the caller can destroy the frame before throwing.
    if (h.promise().error) {
        std::exception_ptr err = h.promise().error;
        h.promise().error = nullptr;
        if (rethrow_) {
            pendingError_ = err;
        } else {
            try {
                std::rethrow_exception(err);
            } catch (const std::exception& ex) {
                log::error("routine failed: ", ex.what());
            } catch (...) {
                log::error("routine failed with an unknown exception");
            }
        }
        return true;
    }
    return h.done();
}

RoutineId RoutineScheduler::start(Routine routine) {
    Routine::Handle h = routine.release();
    if (!h) return 0;
    RoutineId id = nextId_++;
    // Entered before the first run, so that a stopAll from inside the routine reaches it too.
    entries_.push_back({id, h});
    bool finished = resume(entries_.back());
    // entries_ may have grown; find ours again by id.
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
    if (finished || it->cancelled) {
        it->handle.destroy();
        it->handle = {};
        if (executing_.empty()) sweep();
        if (pendingError_ && executing_.empty()) std::rethrow_exception(std::exchange(pendingError_, nullptr));
        // A routine stopped during its first run still gets its id, though running() is already
        // false for it; 0 stands for one that finished or failed.
        return finished ? 0 : id;
    }
    return id;
}

void RoutineScheduler::tick(uint64_t frame) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.handle || e.cancelled) continue;
        WaitCondition& w = e.handle.promise().wait;
        if (frame < w.notBeforeFrame) continue;
        if (w.ready && !w.ready()) continue;
        w.ready = nullptr;
        RoutineId id = e.id;
        bool finished = resume(entries_[i]);
        Entry& again = entries_[i];  // reference may have moved
        if (again.id == id && (finished || again.cancelled) && again.handle) {
            again.handle.destroy();
            again.handle = {};
        }
    }
    if (executing_.empty()) sweep();
    // Thrown after the loop, so one failing routine does not cost the others their turn; when
    // several fail, the last error is the one thrown.
    if (pendingError_ && executing_.empty()) std::rethrow_exception(std::exchange(pendingError_, nullptr));
}

void RoutineScheduler::cancel(Entry& e) {
    // A routine that is on the stack right now (it stopped itself, or a
    // routine it awaits did) is destroyed when it next yields control.
    if (isExecuting(e.handle)) {
        e.cancelled = true;
    } else {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::stop(RoutineId id) {
    // cancel may empty a handle but leaves its entry in place, so this loop's iterators stay valid
    // until the sweep.
    for (auto& e : entries_)
        if (e.id == id && e.handle) cancel(e);
    if (executing_.empty()) sweep();
}

void RoutineScheduler::stopAll() {
    for (auto& e : entries_)
        if (e.handle) cancel(e);
    if (executing_.empty()) sweep();
}

// remove_if keeps the order of what stays, which tick needs to resume in start order.
void RoutineScheduler::sweep() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.handle; }),
                   entries_.end());
}

bool RoutineScheduler::running(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == id && e.handle && !e.cancelled; });
}

size_t RoutineScheduler::count() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.handle && !e.cancelled; }));
}

}  // namespace velmor
