#include "backend/store/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "backend/store/background_checkpoint.h"
#include "platform/log.h"

namespace velmor {

namespace fs = std::filesystem;

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY, "
    "type TEXT NOT NULL CHECK(type IN ('int','float','string')), value)";
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

// The journal files SQLite keeps beside a database; they travel with it.
constexpr const char* kCompanions[] = {"", "-wal", "-shm", "-journal"};

// How many changes a log line names before it only counts the rest.
constexpr size_t kChangesNamed = 12;

int primary(int code) {
    return code & 0xff;
}

const char* typeName(const PreferenceValue& value) {
    static const char* names[] = {"int", "float", "string"};
    return names[value.index()];
}

const char* storageClassName(int type) {
    switch (type) {
        case SQLITE_INTEGER:
            return "an integer";
        case SQLITE_FLOAT:
            return "a real";
        case SQLITE_TEXT:
            return "a text";
        case SQLITE_BLOB:
            return "a blob";
        default:
            return "null";
    }
}

// A stored real as the nearest float, saturating to an infinity (never undefined).
float toFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

std::string localStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

bool presentOnDisk(const std::string& path) {
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool anyExists(const std::string& base) {
    for (const char* suffix : kCompanions)
        if (presentOnDisk(base + suffix)) return true;
    return false;
}

// What stands at `path` when it is there but is no regular file; null otherwise.
// Such a thing is never opened: reading a FIFO waits for a writer forever,
// and what is written to a device is gone.
const char* oddKind(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return nullptr;
    if (S_ISFIFO(st.st_mode)) return "a FIFO";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "no regular file";
}

// rename(2) that never replaces an existing file.
bool renameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the flag: link, then drop the old name (link fails if `to` exists).
    if (::link(from.c_str(), to.c_str()) != 0) return false;
    return ::unlink(from.c_str()) == 0;
}

// Renames `base` and its journal files to "<base>.bad-<stamp>[-N]", never
// over anything. The new name, or empty (errno set) when it could not.
std::string setAside(const std::string& base) {
    std::string stamped = base + ".bad-" + localStamp();
    std::string aside = stamped;
    for (int n = 1; anyExists(aside); ++n) aside = stamped + "-" + std::to_string(n);
    for (const char* suffix : kCompanions) {
        std::string from = base + suffix;
        if (presentOnDisk(from) && !renameNoReplace(from, aside + suffix)) return {};
    }
    return aside;
}

// A path as the path part of a "file:" URI.
std::string uriPath(const std::string& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        if (c == '%' || c == '?' || c == '#' || c < 0x21 || c >= 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool isBadFileCode(int code) {
    int p = primary(code);
    return p == SQLITE_NOTADB || p == SQLITE_CORRUPT || p == SQLITE_FORMAT;
}

StoreHealth healthOf(int code) {
    // The journal index is grown like any file: on a full disk that fails.
    if (code == SQLITE_IOERR_SHMSIZE) return StoreHealth::DiskFull;
    switch (primary(code)) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return StoreHealth::Locked;
        case SQLITE_FULL:
            return StoreHealth::DiskFull;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_CANTOPEN:
        case SQLITE_AUTH:
            return StoreHealth::ReadOnly;
        default:
            return StoreHealth::Unavailable;
    }
}

const char* describe(StoreHealth health) {
    switch (health) {
        case StoreHealth::Saving:
            return "saving";
        case StoreHealth::DiskFull:
            return "the disk is full";
        case StoreHealth::ReadOnly:
            return "the file or its folder cannot be written";
        case StoreHealth::Locked:
            return "another program (or copy of the game) holds the file";
        case StoreHealth::Unavailable:
            break;
        case StoreHealth::OtherCopy:
            return "another copy of the game opened it first and keeps its progress";
    }
    return "the file cannot be reached";
}

std::string valueText(const PreferenceValue& value) {
    if (const int* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&value)) return log::concat(*f);
    return "\"" + log::excerpt(std::get<std::string>(value), 40) + "\"";
}

// A connection that only reads: it never folds or drops a journal, so a file
// it finds bad is kept exactly as it was found.
sqlite3* openForReading(const std::string& name, int extraFlags, int waitMs, int& rc) {
    sqlite3* db = nullptr;
    rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | extraFlags, nullptr);
    if (db) {
        sqlite3_extended_result_codes(db, 1);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        sqlite3_busy_timeout(db, waitMs);
    }
    return db;
}

// Every row of a prefs table, each read by the type its value has. A row
// whose declared type disagrees is still read, with a warning; one whose
// value no type reads (null, a blob) goes to `unreadable`, if given.
void readRows(sqlite3* db, MemoryPreferences& into, std::set<std::string, std::less<>>* unreadable) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        log::error("preferences: cannot read the stored values (", sqlite3_errmsg(db), ")");
        return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(stmt, 0);
        if (!k) continue;  // a row without a key names nothing anyone can ask for
        std::string key(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
        const unsigned char* t = sqlite3_column_text(stmt, 1);
        std::string declared = t ? reinterpret_cast<const char*>(t) : "";
        const int storage = sqlite3_column_type(stmt, 2);
        std::optional<PreferenceValue> value;
        if (storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max())
                value = static_cast<int>(v);
            else
                value = static_cast<float>(v);  // beyond an int, but still the number it is
        } else if (storage == SQLITE_FLOAT) {
            value = toFloat(sqlite3_column_double(stmt, 2));
        } else if (storage == SQLITE_TEXT) {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            value = std::string(v, static_cast<size_t>(sqlite3_column_bytes(stmt, 2)));
        } else if (storage == SQLITE_BLOB && sqlite3_column_bytes(stmt, 2) == 4) {
            // Not-a-number floats are kept as their four bytes (SQLite turns a NaN real into null).
            float f;
            std::memcpy(&f, sqlite3_column_blob(stmt, 2), 4);
            value = f;
        }
        if (!value) {
            log::warning("preferences: key '", log::excerpt(key), "' holds ", storageClassName(storage),
                         ", which reads as no value; it reads as absent");
            if (unreadable) unreadable->insert(key);
            continue;
        }
        if (declared != typeName(*value))
            log::warning("preferences: key '", log::excerpt(key), "' is typed '", log::excerpt(declared, 16),
                         "' but holds ", storageClassName(storage), "; it reads as the ", typeName(*value),
                         " it holds");
        into.set(key, std::move(*value));
    }
    sqlite3_finalize(stmt);
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(options) {
    open();
}

SqlitePreferences::~SqlitePreferences() {
    lastSave();
    closeDatabase();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// ---- opening ------------------------------------------------------------------

void SqlitePreferences::open() {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);

    std::string reason;
    for (const char* suffix : kCompanions) {
        if (const char* kind = oddKind(path_ + suffix)) {
            reason = log::concat(path_, suffix, " is ", kind, ", not a file");
            break;
        }
    }
    bool existed = presentOnDisk(path_);
    OpenResult result = reason.empty() ? openDatabase(reason) : OpenResult::Bad;
    if (result == OpenResult::Bad) {
        movedAsideTo_ = setAside(path_);
        if (movedAsideTo_.empty()) {  // could not move it: never write over it, nor open it
            log::error("preferences: ", path_, " cannot be read (", reason, ") and cannot be moved aside (",
                       std::strerror(errno), "); it is left untouched and nothing will be saved this run");
            noteFailure(StoreHealth::Unavailable, reason, true);
            return;
        }
        log::error("preferences: ", path_, " cannot be read (", reason, "); kept it as ", movedAsideTo_,
                   " and started a fresh store");
        existed = false;
        result = openDatabase(reason);
    }
    if (result != OpenResult::Ok) {
        // A missing file may be created once its folder can be. An existing
        // one is written only if it could at least be read: otherwise the
        // fresh profile played meanwhile would replace the saved one.
        mayCreate_ = !existed;
        readOnlyCopy_ = existed && loadReadOnlyCopy();
        log::error("preferences: cannot open ", path_, " (", reason, ")",
                   readOnlyCopy_ ? "; read its values, but changes stay in memory until it can be written"
                                 : "; playing on with values kept in memory");
        noteFailure(existed && !readOnlyCopy_ ? StoreHealth::Unavailable : healthOf(openError_), reason, true);
        return;
    }
    lockAgainstOtherInstances();
    readRows(db_, cache_, &unreadable_);
    applyTodo();
}

SqlitePreferences::OpenResult SqlitePreferences::openDatabase(std::string& reason) {
    openError_ = SQLITE_CANTOPEN;
    // Judge the file first through a connection that only reads, with its
    // journal as SQLite will use it. A probe that cannot read at all (say a
    // journal left by a crash that only a writer may roll back) is not a
    // verdict: the writing connection below looks again.
    if (probe(reason) == OpenResult::Bad) return OpenResult::Bad;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        openError_ = code;
        closeDatabase();
        return isBadFileCode(code) ? OpenResult::Bad : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.blockingWaitMs);

    if (OpenResult r = checkSound(db_, reason); r != OpenResult::Ok) {
        openError_ = sqlite3_extended_errcode(db_);
        closeDatabase();
        return r;
    }
    // Only a file found sound is switched to the write-ahead journal, so a
    // bad one is kept aside exactly as it was found.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &mode, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(mode);
        if (rc == SQLITE_ROW) rc = SQLITE_OK;
    }
    sqlite3_finalize(mode);
    if (rc != SQLITE_OK) return fail(rc);
    // Commits survive a crash of the process; the checkpoint in flush() syncs the file.
    if (!exec("PRAGMA synchronous=NORMAL")) return fail(sqlite3_extended_errcode(db_));
    // The journal is folded in off the frame loop (background_checkpoint.h)
    // and by flush(), never in the middle of a write.
    if (!exec("PRAGMA wal_autocheckpoint=0")) return fail(sqlite3_extended_errcode(db_));
    const bool fresh = !hasPrefsTable(db_);
    if (!exec(kCreateTable)) return fail(sqlite3_extended_errcode(db_));
    // A new store's table lives in the journal until the first fold, and that
    // fold must grow the main file: done now, while the journal is short, so
    // that later folds only overwrite pages the main file has. On a disk that
    // fills up, folding is then always a way to make room (makeRoom).
    if (fresh) checkpointAndTruncate();
    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    // From here on a lock held by someone else fails a write at once (it
    // waits in memory for a later frame); only lastSave() waits again.
    sqlite3_busy_timeout(db_, 0);
    checkpoint_ = std::make_unique<BackgroundCheckpoint>(path_, options_.blockingWaitMs);
    sqlite3_wal_hook(db_, &SqlitePreferences::onCommit, this);
    return OpenResult::Ok;
}

SqlitePreferences::OpenResult SqlitePreferences::probe(std::string& reason) {
    if (!presentOnDisk(path_)) return OpenResult::Ok;
    int rc = SQLITE_OK;
    sqlite3* db = openForReading(path_, 0, options_.blockingWaitMs, rc);
    OpenResult result = OpenResult::Ok;
    if (rc != SQLITE_OK) {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        result = isBadFileCode(rc) ? OpenResult::Bad : OpenResult::Unavailable;
    } else {
        result = checkSound(db, reason);
    }
    sqlite3_close_v2(db);
    return result;
}

bool SqlitePreferences::loadReadOnlyCopy() {
    auto readFrom = [this](const std::string& name, int flags) {
        int rc = SQLITE_OK;
        sqlite3* db = openForReading(name, flags, options_.blockingWaitMs, rc);
        std::string why;
        bool read = rc == SQLITE_OK && checkSound(db, why) == OpenResult::Ok;
        if (read) readRows(db, cache_, &unreadable_);
        sqlite3_close_v2(db);
        return read;
    };
    if (readFrom(path_, 0)) return true;
    // A reading connection needs a journal index it may be unable to make
    // (a read-only folder). With no journal beside it the main file is the
    // whole store, and can be read as it stands.
    std::error_code ec;
    if (fs::exists(path_ + "-wal", ec) && fs::file_size(path_ + "-wal", ec) > 0) return false;
    return readFrom("file:" + uriPath(path_) + "?immutable=1", SQLITE_OPEN_URI);
}

SqlitePreferences::OpenResult SqlitePreferences::checkSound(sqlite3* db, std::string& reason) {
    // The first read of the file: one that is no database at all fails here.
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &stmt, nullptr);
    std::string verdict;
    if (rc == SQLITE_OK) {
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(stmt, 0);
            verdict = text ? reinterpret_cast<const char*>(text) : "";
        } else {
            rc = sqlite3_extended_errcode(db);
        }
    }
    sqlite3_finalize(stmt);
    if (rc != SQLITE_OK) {
        reason = sqlite3_errmsg(db);
        return isBadFileCode(rc) ? OpenResult::Bad : OpenResult::Unavailable;
    }
    if (verdict != "ok") {
        reason = "damaged: " + log::excerpt(verdict);
        return OpenResult::Bad;
    }
    return validSchema(db, reason) ? OpenResult::Ok : OpenResult::Bad;
}

bool SqlitePreferences::hasPrefsTable(sqlite3* db) {
    sqlite3_stmt* stmt = nullptr;
    bool found = sqlite3_prepare_v2(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", -1,
                                    &stmt, nullptr) == SQLITE_OK &&
                 sqlite3_step(stmt) == SQLITE_ROW;
    sqlite3_finalize(stmt);
    return found;
}

bool SqlitePreferences::validSchema(sqlite3* db, std::string& reason) {
    // An empty database is ours to fill; one with tables must hold ours.
    sqlite3_stmt* stmt = nullptr;
    int tables = 0;
    bool hasPrefs = false;
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type = 'table'", -1, &stmt, nullptr) ==
        SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++tables;
            const unsigned char* name = sqlite3_column_text(stmt, 0);
            if (name && std::strcmp(reinterpret_cast<const char*>(name), "prefs") == 0) hasPrefs = true;
        }
    }
    sqlite3_finalize(stmt);
    if (!hasPrefs) {
        if (tables == 0) return true;
        reason = "a database of another kind: it has no prefs table";
        return false;
    }
    struct Column {
        std::string name;
        int pk;
    };
    std::vector<Column> columns;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(stmt, 1);
            columns.push_back({t ? reinterpret_cast<const char*>(t) : "", sqlite3_column_int(stmt, 5)});
        }
    }
    sqlite3_finalize(stmt);
    bool ok = columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 && columns[1].name == "type" &&
              columns[1].pk == 0 && columns[2].name == "value" && columns[2].pk == 0;
    if (!ok) reason = "its prefs table has other columns than (key, type, value)";
    return ok;
}

int SqlitePreferences::backgroundCheckpoints() const {
    return checkpoint_ ? checkpoint_->completed() : 0;
}

void SqlitePreferences::waitForBackgroundCheckpoint() {
    if (checkpoint_) checkpoint_->waitUntilIdle();
}

int SqlitePreferences::onCommit(void* self, sqlite3*, const char*, int journalFrames) {
    auto* store = static_cast<SqlitePreferences*>(self);
    if (journalFrames >= kCheckpointFrames && store->checkpoint_) store->checkpoint_->request();
    return SQLITE_OK;
}

void SqlitePreferences::closeDatabase() {
    checkpoint_.reset();
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void SqlitePreferences::lockAgainstOtherInstances() {
    // SQLite's own locking keeps the file sound with two writers; this lock
    // only tells the player that two copies of the game share their data.
    std::string lockPath = path_ + ".lock";
    if (oddKind(lockPath)) return;
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (lockFd_ < 0) return;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        // Two copies writing one profile would each overwrite the other's
        // balance: the copy that came first keeps its progress, this one saves nothing.
        shared_ = true;
        log::warning("preferences: another copy of the game is using ", path_,
                     "; it keeps its progress, and nothing played in this copy is saved");
        noteFailure(StoreHealth::OtherCopy, "another copy of the game has it open", true);
    }
}

// ---- reading --------------------------------------------------------------------

int SqlitePreferences::getInt(std::string_view key, int fallback) {
    return cache_.getInt(key, fallback);
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) {
    return cache_.getFloat(key, fallback);
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    return cache_.getString(key, fallback);
}

bool SqlitePreferences::hasKey(std::string_view key) {
    return cache_.hasKey(key) || unreadable_.find(key) != unreadable_.end();
}

// ---- writing --------------------------------------------------------------------

void SqlitePreferences::setInt(std::string_view key, int value) {
    write(key, value);
}
void SqlitePreferences::setFloat(std::string_view key, float value) {
    write(key, value);
}
void SqlitePreferences::setString(std::string_view key, std::string_view value) {
    write(key, std::string(value));
}

void SqlitePreferences::write(std::string_view key, PreferenceValue value) {
    cache_.set(key, std::move(value));
    if (auto it = unreadable_.find(key); it != unreadable_.end()) unreadable_.erase(it);
    pending_.emplace(key);
    if (!inBatch() && retryDue()) persistPending();
}

void SqlitePreferences::endBatch() {
    // The batch's changes and any still waiting go in one transaction.
    if (retryDue()) persistPending();
    if (std::exchange(flushAfterBatch_, false)) flush();
}

bool SqlitePreferences::retryDue() const {
    return !failing_ || failure_ == StoreHealth::Locked || Clock::now() >= nextRetry_;
}

void SqlitePreferences::poll() {
    if (!pending_.empty() && retryDue()) persistPending();
}

bool SqlitePreferences::persistPending() {
    if (pending_.empty()) return true;
    if (shared_) return false;  // the other copy keeps its progress
    if (!db_) {
        if (!mayCreate_ && !readOnlyCopy_) return false;  // an existing file we could not read is never written
        std::string reason;
        // A bad file found now is left alone: it appeared while we ran.
        if (openDatabase(reason) != OpenResult::Ok) {
            noteFailure(healthOf(openError_), reason);
            return false;
        }
        mayCreate_ = readOnlyCopy_ = false;
        if (lockFd_ < 0) lockAgainstOtherInstances();
    }
    int rc = commitPending();
    if (primary(rc) == SQLITE_FULL) {
        makeRoom();
        rc = commitPending();
    }
    if (rc != SQLITE_OK) {
        noteFailure(healthOf(rc), sqlite3_errmsg(db_));
        return false;
    }
    noteSaved();
    return true;
}

int SqlitePreferences::commitPending() {
    bool ok = exec("BEGIN IMMEDIATE");
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        ok = upsert(upsert_, *it, cache_.entries().find(*it)->second);
    ok = ok && exec("COMMIT");
    if (ok) return SQLITE_OK;
    int code = sqlite3_extended_errcode(db_);
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    return code != SQLITE_OK ? code : SQLITE_ERROR;
}

bool SqlitePreferences::upsert(sqlite3_stmt* stmt, const std::string& key, const PreferenceValue& value) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(stmt, 2, typeName(value), -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) {
            sqlite3_bind_blob(stmt, 3, f, 4, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
        }
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc == SQLITE_DONE;
}

void SqlitePreferences::makeRoom() {
    // The journal may hold pages the main file has room for; folded in, the
    // journal can be cut back to nothing and its space used again.
    bool made = checkpointAndTruncate();
    log::debug("preferences: ", path_, " is full; ", made ? "folded and cut the journal" : "could not fold the journal",
               " before trying again");
}

bool SqlitePreferences::checkpointAndTruncate() {
    sqlite3_stmt* stmt = nullptr;
    bool complete = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        complete = sqlite3_column_int(stmt, 0) == 0;
    sqlite3_finalize(stmt);
    return complete;
}

bool SqlitePreferences::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlitePreferences::noteFailure(StoreHealth kind, const std::string& detail, bool told) {
    const Clock::time_point now = Clock::now();
    if (!failing_) {
        failing_ = true;
        failingSince_ = now;
        logged_ = false;
    }
    if (kind != failure_) logged_ = false;  // a new kind of trouble is told again
    logged_ = logged_ || told;
    failure_ = kind;
    nextRetry_ = now + std::chrono::milliseconds(kind == StoreHealth::Locked ? 0 : options_.retryIntervalMs);
    // A lock usually goes within a frame or two (another copy of the game
    // writing too); only one that stays is worth a line.
    bool tell = kind != StoreHealth::Locked || now - failingSince_ >= std::chrono::milliseconds(options_.lockedGraceMs);
    if (tell && !logged_) {
        log::error("preferences: cannot save to ", path_, " (", log::excerpt(detail), "): ", describe(kind),
                   "; playing on with ", pending_.size(), " change(s) kept in memory, retrying");
        logged_ = true;
    }
}

void SqlitePreferences::noteSaved() {
    if (failing_ && logged_)
        log::info("preferences: ", path_, " is writable again; ", pending_.size(), " pending change(s) saved");
    failing_ = false;
    failure_ = StoreHealth::Saving;
    pending_.clear();
    if (todoOnDisk_) {
        std::error_code ec;
        fs::remove(todoPath(), ec);
        fs::remove(todoPath() + "-journal", ec);
        todoOnDisk_ = false;
    }
}

StoreHealth SqlitePreferences::health() const {
    if (!failing_) return StoreHealth::Saving;
    if (failure_ == StoreHealth::Locked &&
        Clock::now() - failingSince_ < std::chrono::milliseconds(options_.lockedGraceMs))
        return StoreHealth::Saving;
    return failure_;
}

void SqlitePreferences::flush() {
    if (inBatch()) {
        flushAfterBatch_ = true;
        return;
    }
    persistPending();  // asked for now, whatever the pause between retries
    if (!db_ || !pending_.empty()) return;
    // Everything is committed already; an incomplete checkpoint (a reader in
    // another copy of the game) only leaves the journal for later.
    if (!checkpointAndTruncate()) log::debug("preferences: checkpoint of ", path_, " deferred");
}

// ---- closing ------------------------------------------------------------------

void SqlitePreferences::lastSave() {
    if (db_) sqlite3_busy_timeout(db_, options_.blockingWaitMs);
    flush();
    if (pending_.empty()) return;
    // Changes are worth keeping for the next start only where that start
    // would have written them too: not beside a file that could not be read,
    // nor over the progress of the copy that had the file first.
    bool ours = !shared_ && (db_ || mayCreate_ || readOnlyCopy_);
    if (ours && writeTodo()) {
        log::warning("preferences: ", pending_.size(), " change(s) could not be saved to ", path_, " (",
                     describe(failure_), "); they wait in ", todoPath(), " for the next start");
        return;
    }
    std::string lost;
    size_t named = 0;
    for (const std::string& key : pending_) {
        if (named++ == kChangesNamed) {
            lost += log::concat(", and ", pending_.size() - kChangesNamed, " more");
            break;
        }
        lost +=
            (lost.empty() ? "" : ", ") + log::excerpt(key, 40) + "=" + valueText(cache_.entries().find(key)->second);
    }
    log::error("preferences: ", pending_.size(), " change(s) could not be saved to ", path_, " (", describe(failure_),
               ") and are lost: ", lost);
}

bool SqlitePreferences::writeTodo() {
    const std::string todo = todoPath();
    if (oddKind(todo)) return false;
    const bool existed = presentOnDisk(todo);
    // A small file of its own with the ordinary rollback journal: a crash
    // while it is written leaves it as it was, or complete.
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_open_v2(todo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, kCreateTable, nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v2(db, kUpsert, -1, &stmt, nullptr) == SQLITE_OK;
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it)
        ok = upsert(stmt, *it, cache_.entries().find(*it)->second);
    sqlite3_finalize(stmt);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok && db) log::debug("preferences: cannot write ", todo, " (", sqlite3_errmsg(db), ")");
    sqlite3_close_v2(db);   // a transaction left open is rolled back
    if (!ok && !existed) {  // leave no empty to-do behind
        std::error_code ec;
        fs::remove(todo, ec);
        fs::remove(todo + "-journal", ec);
    }
    return ok;
}

void SqlitePreferences::applyTodo() {
    const std::string todo = todoPath();
    if (!presentOnDisk(todo)) return;
    if (const char* kind = oddKind(todo)) {
        log::warning("preferences: ", todo, " is ", kind, ", not a file; ignored");
        return;
    }
    // Read through a writer: a journal left by a crash while it was written is rolled back first.
    sqlite3* db = nullptr;
    std::string reason;
    int rc = sqlite3_open_v2(todo.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    OpenResult sound = OpenResult::Unavailable;
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(db, 1);
        sound = checkSound(db, reason);
    } else {
        reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    }
    MemoryPreferences changes;
    if (sound == OpenResult::Ok) readRows(db, changes, nullptr);
    sqlite3_close_v2(db);
    std::error_code ec;
    if (sound == OpenResult::Bad) {
        std::string aside = setAside(todo);
        log::error("preferences: ", todo, " cannot be read (", reason, ")",
                   aside.empty() ? std::string("; left as it is") : "; kept it as " + aside);
        return;
    }
    if (sound != OpenResult::Ok) {
        log::error("preferences: cannot read ", todo, " (", reason, "); it is kept for a later start");
        return;
    }
    if (changes.entries().empty()) {
        fs::remove(todo, ec);
        return;
    }
    for (const auto& [key, value] : changes.entries()) {
        cache_.set(key, value);
        if (auto it = unreadable_.find(key); it != unreadable_.end()) unreadable_.erase(it);
        pending_.insert(key);
    }
    todoOnDisk_ = true;  // until the changes are in the store
    log::info("preferences: saving ", changes.entries().size(), " change(s) the last run left in ", todo);
    persistPending();
}

}  // namespace velmor
