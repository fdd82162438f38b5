// BackgroundCheckpoint: folds a store's write-ahead journal into its main
// file on a worker thread, with a connection of its own. A checkpoint syncs
// the disk and can take many milliseconds; done on the frame loop it would
// stall a frame every thousand or so writes. Commits on the main connection
// go on meanwhile (the journal allows it), and a crash at any moment loses
// nothing, because the journal holds every commit until it is folded in.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace velmor {

class BackgroundCheckpoint {
public:
    BackgroundCheckpoint(std::string path, int busyTimeoutMs);
    ~BackgroundCheckpoint();  // waits for a running checkpoint to end
    BackgroundCheckpoint(const BackgroundCheckpoint&) = delete;
    BackgroundCheckpoint& operator=(const BackgroundCheckpoint&) = delete;

    // Asks for a checkpoint soon; never blocks.
    void request();
    // Checkpoints finished so far (for tests and diagnostics).
    int completed() const;
    // Blocks until no checkpoint is asked for or running.
    void waitUntilIdle();

private:
    void run();
    bool checkpoint(sqlite3*& db);

    const std::string path_;
    const int busyTimeoutMs_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    bool requested_ = false;
    bool running_ = false;
    bool stopping_ = false;
    int completed_ = 0;
    std::thread worker_;
};

}  // namespace velmor
