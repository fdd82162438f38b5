// SqlitePreferences: the preferences store in one SQLite file, readable by
// anyone with the sqlite3 command:
//
//   prefs(key TEXT PRIMARY KEY,
//         type TEXT NOT NULL CHECK(type IN ('int','float','string')),
//         value)
//
// Every write is committed before the call returns (WAL journal), so a crash
// or kill -9 loses nothing already written; the writes of a batch
// (Preferences::Batch) are committed together as one transaction when it
// ends. flush() also checkpoints the
// journal into the main file, as a worker thread does whenever the journal
// grows long (so no write waits for the disk to sync).
//
// Values are cached in memory, and no write during play ever waits: when the
// file refuses one (disk full, read-only folder, a lock held by another
// program) the change stays in memory, reads see it, health() says why, and
// poll() retries it on later frames. A full disk is first given room by
// folding and truncating the journal. Only closing the store waits, for a
// bounded time; what it still cannot write goes to "<file>.todo", which the
// next start applies (and, failing that, is named in the log).
//
// A file is set aside only when SQLite itself, reading it with its journal,
// finds it no store of ours (not a database, corrupt, another schema), or
// when it is no regular file at all (a FIFO or a device is never waited on):
// it is renamed, with its journal files, to "<file>.bad-YYYYMMDD-HHMMSS[-N]"
// and a fresh store is started. Nothing is ever deleted or overwritten.
#pragma once

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmor {

class BackgroundCheckpoint;

struct SqliteStoreOptions {
    // The only waits for another program holding the file: opening the
    // store, and its last save when it closes. Writes during play never wait.
    int blockingWaitMs = 2000;
    // Pause between retries after a failure other than a lock (full disk,
    // read-only folder), so a failing disk is not worked every frame.
    int retryIntervalMs = 1000;
    // How long a lock may hold changes back before health() reports it.
    int lockedGraceMs = 2000;
};

class SqlitePreferences : public Preferences {
public:
    explicit SqlitePreferences(std::string path, SqliteStoreOptions options = {});
    ~SqlitePreferences() override;  // the last save: see the top of this file
    SqlitePreferences(const SqlitePreferences&) = delete;
    SqlitePreferences& operator=(const SqlitePreferences&) = delete;

    int getInt(std::string_view key, int fallback = 0) override;
    float getFloat(std::string_view key, float fallback = 0) override;
    std::string getString(std::string_view key, std::string_view fallback = {}) override;
    void setInt(std::string_view key, int value) override;
    void setFloat(std::string_view key, float value) override;
    void setString(std::string_view key, std::string_view value) override;
    bool hasKey(std::string_view key) override;
    void flush() override;
    void poll() override;
    StoreHealth health() const override;

    const std::string& path() const { return path_; }
    // Where changes that could not be written at closing are kept for the next start.
    std::string todoPath() const { return path_ + ".todo"; }
    // The file is open; false while only the memory holds the values.
    bool persistent() const { return db_ != nullptr; }
    // Keys whose latest value has not reached the file yet.
    size_t pendingWrites() const { return pending_.size(); }
    // Where a bad file found at opening was moved to (empty if none was).
    const std::string& movedAsideTo() const { return movedAsideTo_; }
    // Journal checkpoints the worker thread has finished, and a wait for the
    // one asked for last (tests and tools; the game never waits).
    int backgroundCheckpoints() const;
    void waitForBackgroundCheckpoint();
    // Another running copy of the game had the file open when this one opened it.
    bool sharedWithAnotherInstance() const { return shared_; }

private:
    using Clock = std::chrono::steady_clock;

    void endBatch() override;
    enum class OpenResult { Ok, Bad, Unavailable };

    void open();
    OpenResult openDatabase(std::string& reason);
    OpenResult probe(std::string& reason);
    bool loadReadOnlyCopy();
    static OpenResult checkSound(sqlite3* db, std::string& reason);
    static bool validSchema(sqlite3* db, std::string& reason);
    static bool hasPrefsTable(sqlite3* db);
    void closeDatabase();
    void lockAgainstOtherInstances();

    void write(std::string_view key, PreferenceValue value);
    bool retryDue() const;
    bool persistPending();
    int commitPending();
    static bool upsert(sqlite3_stmt* stmt, const std::string& key, const PreferenceValue& value);
    void makeRoom();
    bool checkpointAndTruncate();
    bool exec(const char* sql);
    // `told`: the caller has logged this trouble already.
    void noteFailure(StoreHealth kind, const std::string& detail, bool told = false);
    void noteSaved();

    void applyTodo();
    bool writeTodo();
    void lastSave();

    static int onCommit(void* self, sqlite3* db, const char* name, int journalFrames);

    // Journal length (in pages) at which it is folded into the main file.
    static constexpr int kCheckpointFrames = 1000;

    std::string path_;
    SqliteStoreOptions options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<BackgroundCheckpoint> checkpoint_;
    MemoryPreferences cache_;                        // every value, as the game last wrote or read it
    std::set<std::string, std::less<>> unreadable_;  // rows that exist but hold nothing readable
    std::set<std::string, std::less<>> pending_;
    std::string movedAsideTo_;

    // The current outage, if any: logged once, classified for health().
    bool failing_ = false;
    bool logged_ = false;
    StoreHealth failure_ = StoreHealth::Saving;
    Clock::time_point failingSince_{};
    Clock::time_point nextRetry_{};

    int openError_ = 0;          // the SQLite code of the last failed opening
    bool mayCreate_ = false;     // no file existed, so one may be made when the folder allows
    bool readOnlyCopy_ = false;  // the file could only be read; it is written once it can be opened
    bool todoOnDisk_ = false;    // the to-do file holds changes not in the store yet
    bool flushAfterBatch_ = false;
    bool shared_ = false;
    int lockFd_ = -1;
};

}  // namespace velmor
