// The store under faults injected beneath SQLite: a disk that fills, writes
// that fail, a folder where no file can be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backend/store/sqlite_preferences.h"
#include "platform/log.h"
#include "support/fault_vfs.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::FaultPlan;
using testing::RawDb;

// The fault plan is shared by the whole process, so it is cleared before and after each test. The
// VFS is installed in the constructor because a store has to be opened after it for the faults to
// reach its files.
class StoreFaultTest : public ::testing::Test {
protected:
    StoreFaultTest() {
        testing::installFaultVfs();
        testing::setFaultPlan({});
    }
    // This body runs before the members are destroyed, so no fault is active when the temporary
    // folder goes.
    ~StoreFaultTest() override { testing::setFaultPlan({}); }

    testing::TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
    // No pause between retries, so every poll tries again.
    SqliteStoreOptions eager{.retryIntervalMs = 0};
};

// Each of the 100 commits adds at least a page to the journal, some 400 KB in all, while just 6 x
// 4096 = 24576 bytes are free. The writes can go on reaching the file only if the journal is
// folded and cut again and again, without a warning or a change of health.
TEST_F(StoreFaultTest, ADiskThatFillsIsGivenRoomByFoldingAndCuttingTheJournal) {
    SqlitePreferences store(path, eager);
    store.setFloat("Coins", 0);
    store.flush();
    // Room for a handful of journal pages beyond what the files take now.
    const long long capacity = testing::faultVfsUsedBytes() + 6 * 4096;
    testing::setFaultPlan({.capacityBytes = capacity});
    LogCapture log;
    for (int i = 1; i <= 100; ++i) {
        store.setFloat("Coins", static_cast<float>(i));
        ASSERT_EQ(store.pendingWrites(), 0u) << "write " << i << " did not reach the file";
    }
    EXPECT_EQ(store.health(), StoreHealth::Saving);
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0u);
    EXPECT_LE(testing::faultVfsUsedBytes(), capacity);
    testing::setFaultPlan({});
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "100.0");
}

// 60 writes over 30 rounds leave two pending changes, the last value of each key. The outage is
// logged once however many retries fail, and when space returns a poll is enough to save both.
TEST_F(StoreFaultTest, AFullDiskKeepsChangesInMemoryAndSavesThemAllWhenSpaceReturns) {
    SqlitePreferences store(path, eager);
    store.setFloat("Coins", 1000);
    LogCapture log;
    testing::setFaultPlan({.failFromWrite = 1});  // not even an overwrite succeeds
    for (int i = 1; i <= 30; ++i) {
        store.setFloat("Coins", 1000.0f + static_cast<float>(i));
        store.setInt("Level", i);
        store.poll();
    }
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(store.getFloat("Coins"), 1030);
    EXPECT_EQ(store.health(), StoreHealth::DiskFull);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1u) << "one line for the outage, not one per write";
    EXPECT_TRUE(log.contains("the disk is full"));

    testing::setFaultPlan({});
    store.poll();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(store.health(), StoreHealth::Saving);
    EXPECT_TRUE(log.contains("writable again"));
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1030.0");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Level'"), "30");
}

// With a minute between retries, neither a poll per frame nor a newly set value may touch the disk
// again after the first failure. A general write error shows as Unavailable, not as DiskFull.
TEST_F(StoreFaultTest, AFailingDiskIsNotWorkedEveryFrame) {
    SqlitePreferences store(path, {.retryIntervalMs = 60'000});
    store.setFloat("Coins", 1000);
    testing::setFaultPlan({.failFromWrite = 1, .failCode = SQLITE_IOERR_WRITE});
    store.setFloat("Coins", 1100);
    const int tried = testing::faultVfsWrites();
    // Makes sure that the failing write was really tried; otherwise the equal counts below would
    // hold for a store that does nothing.
    EXPECT_GT(tried, 0);
    for (int frame = 0; frame < 100; ++frame) store.poll();
    store.setFloat("Coins", 1200);
    EXPECT_EQ(testing::faultVfsWrites(), tried) << "retries wait for their pause";
    EXPECT_EQ(store.health(), StoreHealth::Unavailable);
    // An explicit flush (a pause, the quit) tries at once.
    testing::setFaultPlan({});
    store.flush();
    EXPECT_EQ(store.pendingWrites(), 0u);
}

// The closed store left no journal, so opening it for writing needs a new file, and that is
// refused. The store falls back to reading: the saved values show, and changes wait in memory
// until a poll manages to open it fully.
TEST_F(StoreFaultTest, AFolderThatCannotBeWrittenStillShowsTheSavedProfileAndSavesOnceItCan) {
    {
        SqlitePreferences store(path);
        store.setFloat("Coins", 4321);
        store.setInt("Level", 9);
    }
    ASSERT_FALSE(fs::exists(path + "-wal")) << "a closed store leaves no journal";
    testing::setFaultPlan({.refuseNewFiles = true});
    LogCapture log;
    SqlitePreferences store(path, eager);
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.getFloat("Coins"), 4321) << "the saved profile is read all the same";
    EXPECT_EQ(store.getInt("Level"), 9);
    EXPECT_EQ(store.health(), StoreHealth::ReadOnly);
    store.setFloat("Coins", 4400);
    store.poll();
    // Coins alone is pending. Level was read from the file and not changed, so it doesn't count.
    EXPECT_EQ(store.pendingWrites(), 1u);

    testing::setFaultPlan({});
    store.poll();
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(store.health(), StoreHealth::Saving);
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "4400.0");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Level'"), "9");
}

// A store that couldn't read its file doesn't know what is saved there, so what is set meanwhile
// must not replace it, even once the disk works again. The changes are named in the log at
// closing, and the old 4321 stays.
TEST_F(StoreFaultTest, AStoreThatCannotBeReadAtAllIsNeverWrittenOver) {
    {
        SqlitePreferences store(path);
        store.setFloat("Coins", 4321);
    }
    testing::setFaultPlan({.failReads = true});
    LogCapture log;
    {
        SqlitePreferences store(path, eager);
        EXPECT_FALSE(store.persistent());
        EXPECT_EQ(store.health(), StoreHealth::Unavailable);
        store.setFloat("Coins", 1000);  // a fresh profile played meanwhile
        testing::setFaultPlan({});
        store.poll();
        EXPECT_FALSE(store.persistent());
    }
    // A to-do file would be applied at the next start and put 1000 over the saved 4321, so none
    // may be left here.
    EXPECT_FALSE(fs::exists(path + ".todo"));
    EXPECT_TRUE(log.contains("are lost: Coins=1000"));
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "4321.0");
}

}  // namespace
}  // namespace velmor
