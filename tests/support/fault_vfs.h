// FaultVfs: SQLite's default file layer, wrapped for tests of the store's
// faults. Once installed it is the layer every connection of the process
// uses. It counts the writes made to files and, as the plan says, tears a
// chosen write and kills the process there, fails writes from a chosen one
// on, models a disk of a fixed size, or a folder where no file can be made.
#pragma once

#include <sqlite3.h>

namespace velmor::testing {

struct FaultPlan {
    // This write (1: the first after the plan was set) is half made, then
    // the process is killed with SIGKILL, as a crash in the middle would.
    int killAtWrite = 0;
    // This write and every later one fail with `failCode`, writing nothing.
    int failFromWrite = 0;
    int failCode = SQLITE_FULL;
    // All files together may grow to this many bytes; a write past it fails
    // with SQLITE_FULL, as on a full disk. Negative: no limit.
    long long capacityBytes = -1;
    // No file can be created (opening one that does not exist fails), as in
    // a folder that cannot be written.
    bool refuseNewFiles = false;
    // Every read fails, as on a disk that cannot be read.
    bool failReads = false;
};

// Makes the wrapped layer the default one; later calls do nothing.
void installFaultVfs();
// Replaces the plan and starts counting writes again.
void setFaultPlan(const FaultPlan& plan);
// Writes made since the plan was set (failed ones included).
int faultVfsWrites();
// Bytes of every file opened through the layer, as it knows them.
long long faultVfsUsedBytes();

}  // namespace velmor::testing
