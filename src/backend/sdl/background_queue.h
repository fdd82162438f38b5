// BackgroundQueue: one thread of the backend working through jobs while the
// frame loop goes on. The loop submits jobs (plain data, nothing shared with
// the logic) and, between frames, takes the results; taking never waits for
// the thread. Urgent jobs go before the others, and a queued job can be
// hurried to the front.
//
// The work function is made on the thread itself, so whatever it holds
// (fonts, a rasteriser) is used by that thread alone.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace velmor {

template <class Job, class Result>
class BackgroundQueue {
public:
    using Work = std::function<Result(Job&)>;
    // Called on the thread before the first job; what it returns does the jobs.
    using MakeWork = std::function<Work()>;

    explicit BackgroundQueue(MakeWork makeWork) : thread_([this, makeWork] { run(makeWork); }) {}

    // Jobs not started are dropped; one under way is finished first. Results not taken are
    // kept: take them with takeFinished(true) afterwards to release what they hold.
    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }
    ~BackgroundQueue() { stop(); }
    BackgroundQueue(const BackgroundQueue&) = delete;
    BackgroundQueue& operator=(const BackgroundQueue&) = delete;

    void submit(Job job, bool urgent = false) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (urgent)
                queue_.push_front(std::move(job));
            else
                queue_.push_back(std::move(job));
        }
        wake_.notify_one();
    }

    // Moves the first queued job `matches` picks to the front.
    template <class Matches>
    void hurry(Matches matches) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = std::find_if(queue_.begin(), queue_.end(), matches);
        if (it == queue_.end() || it == queue_.begin()) return;
        Job job = std::move(*it);
        queue_.erase(it);
        queue_.push_front(std::move(job));
    }

    // The results finished since the last call. Unless told to wait, never blocks: while the
    // thread holds the queue (a moment) it returns none.
    std::vector<Result> takeFinished(bool wait = false) {
        std::vector<Result> out;
        std::unique_lock<std::mutex> lock(mutex_, std::defer_lock);
        if (wait)
            lock.lock();
        else
            (void)lock.try_lock();
        if (lock.owns_lock()) out.swap(done_);
        return out;
    }

    // Blocks until every job submitted so far is done.
    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [&] { return (queue_.empty() && !busy_) || stopped_; });
    }

private:
    void run(const MakeWork& makeWork) {
        Work work = makeWork();
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
            if (stop_) break;
            Job job = std::move(queue_.front());
            queue_.pop_front();
            busy_ = true;
            lock.unlock();
            Result result = work(job);
            lock.lock();
            done_.push_back(std::move(result));
            busy_ = false;
            if (queue_.empty()) idle_.notify_all();
        }
        stopped_ = true;
        idle_.notify_all();
        lock.unlock();
        work = nullptr;  // what it holds goes on this thread
    }

    mutable std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> queue_;
    std::vector<Result> done_;
    bool busy_ = false;
    bool stop_ = false;
    bool stopped_ = false;
    std::thread thread_;  // last: it starts once everything above is made
};

}  // namespace velmor
