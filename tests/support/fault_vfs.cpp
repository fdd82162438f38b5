/*
 * Puts a layer between SQLite and its default file system that can make reads, writes, file
 * creation and deletion fail on demand. installFaultVfs registers it once as the new default, and
 * setFaultPlan then chooses what goes wrong. Each opened file pairs a small wrapper with the real
 * file object, and calls that no fault applies to are passed on to the real one. The plan, the
 * write count and the known file sizes live in one shared state guarded by a mutex, because SQLite
 * may call in from more than one thread.
 */
#include "support/fault_vfs.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>

namespace velmor::testing {

namespace {

// The background checkpoint writes from a thread of its own.
struct State {
    std::mutex mutex;
    FaultPlan plan;
    int writes = 0;
    // Sizes as seen through this layer. They are what the capacity limit is measured against, in
    // place of the real free disk space.
    std::map<std::string, long long> sizes;  // by path

    // Takes no lock itself, so the caller must already hold the mutex.
    long long used() const {
        long long total = 0;
        for (const auto& [path, size] : sizes) total += size;
        return total;
    }
};

State& state() {
    static State s;
    return s;
}

// Set once during installation; the functions below need it before they can forward anything.
sqlite3_vfs* real = nullptr;
sqlite3_vfs shim;
sqlite3_io_methods shimIo;

// base has to stay the first member, because SQLite hands back a sqlite3_file pointer that is cast
// to this type. The real file object lies directly behind the struct in the same block of memory.
struct ShimFile {
    sqlite3_file base;
    sqlite3_file* inner;
    const char* path;  // SQLite keeps the name unchanged until the file closes
};

sqlite3_file* inner(sqlite3_file* f) {
    return reinterpret_cast<ShimFile*>(f)->inner;
}

int shimClose(sqlite3_file* f) {
    return inner(f)->pMethods->xClose(inner(f));
}

int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset) {
    {
        std::lock_guard lock(state().mutex);
        if (state().plan.failReads) return SQLITE_IOERR_READ;
    }
    return inner(f)->pMethods->xRead(inner(f), buffer, amount, offset);
}

// The checks run in a fixed order: kill, forced failure, capacity, then the real write. The lock
// is held throughout, so the count and the sizes stay in step with what reaches the disk.
int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset) {
    auto* file = reinterpret_cast<ShimFile*>(f);
    State& s = state();
    std::unique_lock lock(s.mutex);
    // Counted before any check, so write numbers start at 1 and failed writes count too.
    const int n = ++s.writes;
    if (s.plan.killAtWrite == n) {
        // Half of the data reaches the file before the process dies, which leaves a torn write for
        // recovery to deal with.
        inner(f)->pMethods->xWrite(inner(f), buffer, amount / 2, offset);
        ::kill(::getpid(), SIGKILL);
        ::pause();
    }
    if (s.plan.failFromWrite > 0 && n >= s.plan.failFromWrite) return s.plan.failCode;
    // SQLite opens some temporary files without a name; those are left out of the capacity count.
    long long* size = file->path ? &s.sizes[file->path] : nullptr;
    const long long end = offset + amount;
    // Only bytes past the known end count. With a size of 4096, writing 4096 bytes at offset 4096
    // grows the file by 4096, while rewriting offset 0 grows it by nothing and succeeds even on a
    // full disk.
    const long long growth = size && end > *size ? end - *size : 0;
    if (s.plan.capacityBytes >= 0 && growth > 0 && s.used() + growth > s.plan.capacityBytes) return SQLITE_FULL;
    int rc = inner(f)->pMethods->xWrite(inner(f), buffer, amount, offset);
    if (rc == SQLITE_OK && size && end > *size) *size = end;
    return rc;
}

int shimTruncate(sqlite3_file* f, sqlite3_int64 size) {
    auto* file = reinterpret_cast<ShimFile*>(f);
    int rc = inner(f)->pMethods->xTruncate(inner(f), size);
    // Shrinking a file gives its bytes back to the capacity, but only if the real truncation
    // worked.
    if (rc == SQLITE_OK && file->path) {
        std::lock_guard lock(state().mutex);
        state().sizes[file->path] = size;
    }
    return rc;
}

int shimSync(sqlite3_file* f, int flags) {
    return inner(f)->pMethods->xSync(inner(f), flags);
}
int shimFileSize(sqlite3_file* f, sqlite3_int64* size) {
    return inner(f)->pMethods->xFileSize(inner(f), size);
}
int shimLock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xLock(inner(f), level);
}
int shimUnlock(sqlite3_file* f, int level) {
    return inner(f)->pMethods->xUnlock(inner(f), level);
}
int shimCheckReservedLock(sqlite3_file* f, int* out) {
    return inner(f)->pMethods->xCheckReservedLock(inner(f), out);
}
int shimFileControl(sqlite3_file* f, int op, void* arg) {
    return inner(f)->pMethods->xFileControl(inner(f), op, arg);
}
int shimSectorSize(sqlite3_file* f) {
    return inner(f)->pMethods->xSectorSize(inner(f));
}
int shimDeviceCharacteristics(sqlite3_file* f) {
    return inner(f)->pMethods->xDeviceCharacteristics(inner(f));
}
// The shared memory calls go straight through, so they count neither as writes nor towards the
// capacity.
int shimShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    return inner(f)->pMethods->xShmMap(inner(f), page, pageSize, extend, out);
}
int shimShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return inner(f)->pMethods->xShmLock(inner(f), offset, n, flags);
}
void shimShmBarrier(sqlite3_file* f) {
    inner(f)->pMethods->xShmBarrier(inner(f));
}
int shimShmUnmap(sqlite3_file* f, int deleteFlag) {
    return inner(f)->pMethods->xShmUnmap(inner(f), deleteFlag);
}
int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
    return inner(f)->pMethods->xFetch(inner(f), offset, amount, out);
}
int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
    return inner(f)->pMethods->xUnfetch(inner(f), offset, p);
}

int shimOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<ShimFile*>(f);
    // SQLite closes a file after a failed open only if its methods are set, so they stay null
    // until the real open has run.
    file->base.pMethods = nullptr;
    file->inner = reinterpret_cast<sqlite3_file*>(file + 1);
    file->path = name;
    struct stat st {};
    // Asked before the real open, which may create the file and would make a new one look old.
    const bool exists = name && ::stat(name, &st) == 0;
    {
        std::lock_guard lock(state().mutex);
        if (state().plan.refuseNewFiles && name && !exists) return SQLITE_CANTOPEN;
    }
    int rc = real->xOpen(real, name, file->inner, flags, outFlags);
    // Follows the real file even when its open failed: if it left methods behind, SQLite must
    // still be able to close it through this layer.
    if (file->inner->pMethods) file->base.pMethods = &shimIo;
    if (rc == SQLITE_OK && name) {
        std::lock_guard lock(state().mutex);
        state().sizes[name] = exists ? st.st_size : 0;
    }
    return rc;
}

int shimDelete(sqlite3_vfs*, const char* name, int syncDir) {
    {
        std::lock_guard lock(state().mutex);
        // Refused before the real call, so the file stays where it is and keeps its entry in the
        // sizes.
        if (state().plan.refuseNewFiles) return SQLITE_IOERR_DELETE;  // a folder that cannot be written
    }
    int rc = real->xDelete(real, name, syncDir);
    if (rc == SQLITE_OK) {
        std::lock_guard lock(state().mutex);
        state().sizes.erase(name);
    }
    return rc;
}

// This call and the ones below pass the real VFS as the first argument, since its functions expect
// their own object and not the shim.
int shimAccess(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int shimFullPathname(sqlite3_vfs*, const char* name, int n, char* out) {
    return real->xFullPathname(real, name, n, out);
}
int shimRandomness(sqlite3_vfs*, int n, char* out) {
    return real->xRandomness(real, n, out);
}
int shimSleep(sqlite3_vfs*, int micros) {
    return real->xSleep(real, micros);
}
int shimCurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int shimGetLastError(sqlite3_vfs*, int n, char* out) {
    return real->xGetLastError(real, n, out);
}
int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

}  // namespace

void installFaultVfs() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Looked up before the shim becomes the default; afterwards the same lookup would return
        // the shim and each call would end up calling itself.
        real = sqlite3_vfs_find(nullptr);
        shim = sqlite3_vfs{};
        // Version 2 adds the 64-bit clock; the system call hooks of version 3 are not provided
        // here.
        shim.iVersion = 2;
        // SQLite allocates this many bytes per file, so both the wrapper and the real file object
        // must fit.
        shim.szOsFile = static_cast<int>(sizeof(ShimFile)) + real->szOsFile;
        shim.mxPathname = real->mxPathname;
        shim.zName = "velmor-fault";
        shim.xOpen = shimOpen;
        shim.xDelete = shimDelete;
        shim.xAccess = shimAccess;
        shim.xFullPathname = shimFullPathname;
        shim.xRandomness = shimRandomness;
        shim.xSleep = shimSleep;
        shim.xCurrentTime = shimCurrentTime;
        shim.xGetLastError = shimGetLastError;
        shim.xCurrentTimeInt64 = shimCurrentTimeInt64;

        shimIo = sqlite3_io_methods{};
        // Version 3 tells SQLite that the shared memory and memory mapping methods below are
        // present.
        shimIo.iVersion = 3;
        shimIo.xClose = shimClose;
        shimIo.xRead = shimRead;
        shimIo.xWrite = shimWrite;
        shimIo.xTruncate = shimTruncate;
        shimIo.xSync = shimSync;
        shimIo.xFileSize = shimFileSize;
        shimIo.xLock = shimLock;
        shimIo.xUnlock = shimUnlock;
        shimIo.xCheckReservedLock = shimCheckReservedLock;
        shimIo.xFileControl = shimFileControl;
        shimIo.xSectorSize = shimSectorSize;
        shimIo.xDeviceCharacteristics = shimDeviceCharacteristics;
        shimIo.xShmMap = shimShmMap;
        shimIo.xShmLock = shimShmLock;
        shimIo.xShmBarrier = shimShmBarrier;
        shimIo.xShmUnmap = shimShmUnmap;
        shimIo.xFetch = shimFetch;
        shimIo.xUnfetch = shimUnfetch;
        // The 1 makes it the default, so databases opened from now on without naming a VFS go
        // through it.
        sqlite3_vfs_register(&shim, 1);
    });
}

// Restarts the write count, so write numbers in a plan count from this call. File sizes are kept,
// because the files already on disk still take up capacity.
void setFaultPlan(const FaultPlan& plan) {
    std::lock_guard lock(state().mutex);
    state().plan = plan;
    state().writes = 0;
}

int faultVfsWrites() {
    std::lock_guard lock(state().mutex);
    return state().writes;
}

long long faultVfsUsedBytes() {
    std::lock_guard lock(state().mutex);
    return state().used();
}

}  // namespace velmor::testing
