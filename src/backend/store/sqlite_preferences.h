// SqlitePreferences: the preferences store in one SQLite file, readable by
// anyone with the sqlite3 command:
//
//   prefs(key TEXT PRIMARY KEY,
//         type TEXT NOT NULL CHECK(type IN ('int','float','string')),
//         value)
//
// Every write is committed before the call returns (WAL journal), so a crash
// or kill -9 loses nothing already written; flush() also checkpoints the
// journal into the main file, as a worker thread does whenever the journal
// grows long (so no write waits for the disk to sync). Values are cached in memory: when the disk
// refuses a write (full, read-only, gone) play goes on with the cached value
// and the next write that succeeds stores everything still pending.
//
// A file that is not a readable store (not a database, corrupt, another
// schema) is never deleted or overwritten: it is renamed, with its journal
// files, to "<file>.bad-YYYYMMDD-HHMMSS[-N]" and a fresh store is started.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <variant>

#include "platform/preferences.h"

struct sqlite3;
struct sqlite3_stmt;

namespace velmor {

class BackgroundCheckpoint;

struct SqliteStoreOptions {
    // How long a write waits for another process holding the file.
    int busyTimeoutMs = 2000;
};

class SqlitePreferences : public Preferences {
public:
    explicit SqlitePreferences(std::string path, SqliteStoreOptions options = {});
    ~SqlitePreferences() override;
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

    const std::string& path() const { return path_; }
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
    using Stored = std::variant<int, float, std::string>;
    enum class OpenResult { Ok, Bad, Unavailable };

    void open();
    OpenResult openDatabase(std::string& reason);
    OpenResult probe(std::string& reason);
    static OpenResult checkSound(sqlite3* db, std::string& reason);
    static bool validSchema(sqlite3* db, std::string& reason);
    void loadRows();
    void moveAside(const std::string& reason);
    void closeDatabase();
    void lockAgainstOtherInstances();

    void write(std::string_view key, Stored value);
    bool persistPending();
    bool upsert(const std::string& key, const Stored& value);
    bool exec(const char* sql);
    void reportFailure(const char* what);
    static int onCommit(void* self, sqlite3* db, const char* name, int journalFrames);

    // Journal length (in pages) at which it is folded into the main file.
    static constexpr int kCheckpointFrames = 1000;

    std::string path_;
    SqliteStoreOptions options_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    std::unique_ptr<BackgroundCheckpoint> checkpoint_;
    std::map<std::string, Stored, std::less<>> values_;
    std::set<std::string, std::less<>> pending_;
    std::string movedAsideTo_;
    bool failing_ = false;  // the last attempt to reach the file failed (already logged)
    bool shared_ = false;
    bool createLater_ = false;  // no file existed, so one may be made when the folder allows
    int lockFd_ = -1;
};

}  // namespace velmor
