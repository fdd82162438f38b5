#include "backend/store/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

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

const char* typeName(int index) {
    static const char* names[] = {"int", "float", "string"};
    return names[index];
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

std::string localStamp() {
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &tm);
    return buffer;
}

bool anyExists(const std::string& base) {
    std::error_code ec;
    for (const char* suffix : kCompanions)
        if (fs::exists(base + suffix, ec)) return true;
    return false;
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
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
}

}  // namespace

SqlitePreferences::SqlitePreferences(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(options) {
    open();
}

SqlitePreferences::~SqlitePreferences() {
    if (db_) flush();
    closeDatabase();
    if (lockFd_ >= 0) ::close(lockFd_);
}

// ---- opening ------------------------------------------------------------------

void SqlitePreferences::open() {
    std::error_code ec;
    fs::path parent = fs::path(path_).parent_path();
    if (!parent.empty() && !fs::exists(parent, ec)) fs::create_directories(parent, ec);

    std::string reason;
    bool existed = fs::exists(path_, ec);
    OpenResult result = openDatabase(reason);
    if (result == OpenResult::Bad) {
        moveAside(reason);
        if (movedAsideTo_.empty()) {  // could not move it: never write over it
            failing_ = true;
            return;
        }
        existed = false;
        result = openDatabase(reason);
    }
    if (result != OpenResult::Ok) {
        // A missing file may be created once its folder can be; an existing
        // one we could not read is never written this run, or a player's
        // saved profile could be replaced by the fresh one played meanwhile.
        createLater_ = !existed;
        log::error("preferences: cannot open ", path_, " (", reason,
                   "); playing on with values kept in memory, will retry with the next change");
        failing_ = true;
        return;
    }
    lockAgainstOtherInstances();
    loadRows();
}

SqlitePreferences::OpenResult SqlitePreferences::openDatabase(std::string& reason) {
    // Look first without touching anything: opening a file for writing lets
    // SQLite fold or drop its journal, and a bad file must be kept as found.
    if (OpenResult r = probe(reason); r != OpenResult::Ok) return r;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code) {
        reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        closeDatabase();
        return isBadFileCode(code) ? OpenResult::Bad : OpenResult::Unavailable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, options_.busyTimeoutMs);

    if (OpenResult r = checkSound(db_, reason); r != OpenResult::Ok) {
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
    if (!exec(kCreateTable)) return fail(sqlite3_extended_errcode(db_));
    rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    checkpoint_ = std::make_unique<BackgroundCheckpoint>(path_, options_.busyTimeoutMs);
    sqlite3_wal_hook(db_, &SqlitePreferences::onCommit, this);
    return OpenResult::Ok;
}

SqlitePreferences::OpenResult SqlitePreferences::probe(std::string& reason) {
    std::error_code ec;
    if (!fs::exists(path_, ec) || fs::file_size(path_, ec) == 0) return OpenResult::Ok;
    // "immutable" reads the main file alone: no locks, no journal replayed,
    // nothing written. The main file of a sound store is complete by itself.
    std::string uri = "file:" + uriPath(path_) + "?immutable=1";
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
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
        reason = "damaged: " + verdict;
        return OpenResult::Bad;
    }
    return validSchema(db, reason) ? OpenResult::Ok : OpenResult::Bad;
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
        std::string type;
        bool notNull;
        int pk;
    };
    std::vector<Column> columns;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(prefs)", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            auto text = [&](int i) {
                const unsigned char* t = sqlite3_column_text(stmt, i);
                return std::string(t ? reinterpret_cast<const char*>(t) : "");
            };
            columns.push_back({text(1), text(2), sqlite3_column_int(stmt, 3) != 0, sqlite3_column_int(stmt, 5)});
        }
    }
    sqlite3_finalize(stmt);
    bool ok = columns.size() == 3 && columns[0].name == "key" && columns[0].pk == 1 && columns[1].name == "type" &&
              columns[1].pk == 0 && columns[2].name == "value" && columns[2].pk == 0;
    if (!ok) reason = "its prefs table has other columns than (key, type, value)";
    return ok;
}

void SqlitePreferences::loadRows() {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
        reportFailure("read");
        return;
    }
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(stmt, 0);
        const unsigned char* t = sqlite3_column_text(stmt, 1);
        if (!k || !t) continue;
        std::string key(reinterpret_cast<const char*>(k), sqlite3_column_bytes(stmt, 0));
        std::string type(reinterpret_cast<const char*>(t));
        int storage = sqlite3_column_type(stmt, 2);
        bool read = false;
        if (type == "int" && storage == SQLITE_INTEGER) {
            sqlite3_int64 v = sqlite3_column_int64(stmt, 2);
            if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
                values_[key] = static_cast<int>(v);
                read = true;
            }
        } else if (type == "float" && storage == SQLITE_FLOAT) {
            values_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
            read = true;
        } else if (type == "float" && storage == SQLITE_BLOB && sqlite3_column_bytes(stmt, 2) == 4) {
            // Not-a-number floats are kept as their four bytes (SQLite turns a NaN real into null).
            float f;
            std::memcpy(&f, sqlite3_column_blob(stmt, 2), 4);
            values_[key] = f;
            read = true;
        } else if (type == "string" && storage == SQLITE_TEXT) {
            const unsigned char* v = sqlite3_column_text(stmt, 2);
            values_[key] = std::string(reinterpret_cast<const char*>(v), sqlite3_column_bytes(stmt, 2));
            read = true;
        }
        if (!read)
            log::warning("preferences: key '", key, "' is typed ", type, " but holds ", storageClassName(storage),
                         "; it reads as absent");
    }
    sqlite3_finalize(stmt);
}

void SqlitePreferences::moveAside(const std::string& reason) {
    closeDatabase();
    std::string base = path_ + ".bad-" + localStamp();
    std::string aside = base;
    for (int n = 1; anyExists(aside); ++n) aside = base + "-" + std::to_string(n);
    std::error_code ec;
    for (const char* suffix : kCompanions) {
        std::string from = path_ + suffix;
        if (!fs::exists(from, ec)) continue;
        if (!renameNoReplace(from, aside + suffix)) {
            log::error("preferences: ", path_, " cannot be read (", reason, ") and cannot be moved aside (",
                       std::strerror(errno), "); it is left untouched and nothing will be saved this run");
            return;
        }
    }
    movedAsideTo_ = aside;
    log::error("preferences: ", path_, " cannot be read (", reason, "); kept it as ", aside,
               " and started a fresh store");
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
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lockFd_ < 0) return;
    if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        shared_ = true;
        log::warning("preferences: another copy of the game is using ", path_,
                     "; both save to it and the latest change of each value wins");
    }
}

// ---- reading --------------------------------------------------------------------

int SqlitePreferences::getInt(std::string_view key, int fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const int* v = std::get_if<int>(&it->second);
    return v ? *v : 0;
}

float SqlitePreferences::getFloat(std::string_view key, float fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return fallback;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : 0.0f;
}

std::string SqlitePreferences::getString(std::string_view key, std::string_view fallback) {
    auto it = values_.find(key);
    if (it == values_.end()) return std::string(fallback);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string();
}

bool SqlitePreferences::hasKey(std::string_view key) {
    return values_.find(key) != values_.end();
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

void SqlitePreferences::write(std::string_view key, Stored value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), Stored{}).first;
    it->second = std::move(value);
    pending_.insert(it->first);
    persistPending();
}

bool SqlitePreferences::persistPending() {
    if (pending_.empty()) return true;
    if (!db_) {
        if (!createLater_) return false;
        std::string reason;
        // A bad file found now is left alone: it appeared while we ran.
        if (openDatabase(reason) != OpenResult::Ok) {
            if (!failing_) log::error("preferences: cannot open ", path_, " (", reason, "); keeping values in memory");
            failing_ = true;
            return false;
        }
        if (lockFd_ < 0) lockAgainstOtherInstances();
    }
    bool batch = pending_.size() > 1;
    if (batch && !exec("BEGIN IMMEDIATE")) {
        reportFailure("save");
        return false;
    }
    for (const std::string& key : pending_) {
        if (!upsert(key, values_.at(key))) {
            reportFailure("save");
            if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
            return false;
        }
    }
    if (batch && !exec("COMMIT")) {
        reportFailure("save");
        if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
        return false;
    }
    if (failing_)
        log::info("preferences: ", path_, " is writable again; ", pending_.size(), " pending change(s) saved");
    failing_ = false;
    pending_.clear();
    return true;
}

bool SqlitePreferences::upsert(const std::string& key, const Stored& value) {
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_text(upsert_, 2, typeName(static_cast<int>(value.index())), -1, SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(upsert_, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        if (std::isnan(*f)) {
            sqlite3_bind_blob(upsert_, 3, f, 4, SQLITE_TRANSIENT);
        } else {
            sqlite3_bind_double(upsert_, 3, static_cast<double>(*f));
        }
    } else {
        const std::string& s = std::get<std::string>(value);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(upsert_);
    sqlite3_reset(upsert_);
    return rc == SQLITE_DONE;
}

bool SqlitePreferences::exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

void SqlitePreferences::reportFailure(const char* what) {
    if (failing_) return;  // one line per outage, not one per frame
    failing_ = true;
    int code = sqlite3_extended_errcode(db_);
    bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    log::error("preferences: cannot ", what, " to ", path_, " (", sqlite3_errmsg(db_),
               busy ? "; another copy of the game holds the file" : "",
               "); playing on with values kept in memory, will retry with the next change");
}

void SqlitePreferences::flush() {
    if (!persistPending() || !db_) return;
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA wal_checkpoint(TRUNCATE)", -1, &stmt, nullptr);
    bool complete = false;
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) complete = sqlite3_column_int(stmt, 0) == 0;
    sqlite3_finalize(stmt);
    // Everything is committed already; an incomplete checkpoint (a reader in
    // another copy of the game) only leaves the journal for later.
    if (!complete) log::debug("preferences: checkpoint of ", path_, " deferred");
}

}  // namespace velmor
