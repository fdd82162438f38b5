#include "backend/store/background_checkpoint.h"

#include <sqlite3.h>

namespace velmor {

BackgroundCheckpoint::BackgroundCheckpoint(std::string path, int busyTimeoutMs)
    : path_(std::move(path)), busyTimeoutMs_(busyTimeoutMs), worker_([this] { run(); }) {}

BackgroundCheckpoint::~BackgroundCheckpoint() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void BackgroundCheckpoint::request() {
    {
        std::lock_guard lock(mutex_);
        requested_ = true;
    }
    wake_.notify_one();
}

void BackgroundCheckpoint::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !requested_ && !running_; });
}

int BackgroundCheckpoint::completed() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

void BackgroundCheckpoint::run() {
    sqlite3* db = nullptr;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return requested_ || stopping_; });
            if (stopping_) break;
            requested_ = false;
            running_ = true;
        }
        bool done = checkpoint(db);
        {
            std::lock_guard lock(mutex_);
            running_ = false;
            if (done) ++completed_;
        }
        idle_.notify_all();
    }
    sqlite3_close_v2(db);
    // Nobody waits on a stopped worker, but never leave a waiter hanging.
    idle_.notify_all();
}

bool BackgroundCheckpoint::checkpoint(sqlite3*& db) {
    if (!db) {
        // Opened on first use, on this thread, and used by nothing else.
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
            sqlite3_close_v2(db);
            db = nullptr;
            return false;  // the next request tries again; the journal keeps everything meanwhile
        }
        sqlite3_busy_timeout(db, busyTimeoutMs_);
    }
    // A connection learns that the file uses a write-ahead journal only when
    // it reads it; until then a checkpoint does nothing.
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    // Passive: takes no lock that a writer on the frame loop would wait for.
    int journalFrames = -1, folded = -1;
    int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &journalFrames, &folded);
    return rc == SQLITE_OK && folded >= 0;
}

}  // namespace velmor
