/*
 * Drives the SQLite-backed preference store through real files and checks it from both ends:
 * through the store's own getters, and through a separate raw connection that sees just what has
 * been committed. Most tests open a store in an inner scope, so that closing it is part of the
 * sequence, then damage, lock or copy the files and open a second store on the same path. Trouble
 * is judged by four things together: the pending write count, the health value, the path a bad
 * file was moved to, and the captured log lines. The log capture has to exist before the step
 * whose lines it should hold.
 */
#include "backend/store/sqlite_preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <set>
#include <sstream>

#include "platform/log.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::RawDb;
using testing::TempDir;

// A file that can't be opened yields an empty string, the same as an empty file, so a comparison
// with non-empty bytes fails for a missing file too.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are in the file before a store opens it.
void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Comparing bits tells apart what == can't: -0.0f equals 0.0f, and a NaN is unequal even to
// itself.
uint32_t bitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

class SqlitePreferencesTest : public ::testing::Test {
protected:
    // Declared before path, which is built from it. Stores are locals of the test bodies, so they
    // close before this folder object is destroyed.
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
};

// Covers the values most easily changed on the way through a database: the limits of int, a
// negative zero, a denormal, a NaN payload, text that looks like a number, an embedded NUL and
// quotes in both keys and values. SQLite turns a NaN bound as a double into NULL, so that one
// can't survive as a plain REAL value.
TEST_F(SqlitePreferencesTest, ValuesOfEveryTypeSurviveReopeningBitForBit) {
    const std::vector<int> ints{0, -1, 1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
    const std::vector<float> floats{0.1f,
                                    -0.0f,
                                    1000.5f,
                                    std::numeric_limits<float>::denorm_min(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::bit_cast<float>(0x7fc12345u)};  // a NaN with a payload
    const std::vector<std::string> texts{"", "-8584975396854775808", "caf\xc3\xa9 \xf0\x9f\x8e\xb0",
                                         std::string("nul\0inside", 10), "'); DROP TABLE prefs; --"};
    {
        SqlitePreferences store(path);
        ASSERT_TRUE(store.persistent());
        for (size_t i = 0; i < ints.size(); ++i) store.setInt("int" + std::to_string(i), ints[i]);
        for (size_t i = 0; i < floats.size(); ++i) store.setFloat("float" + std::to_string(i), floats[i]);
        for (size_t i = 0; i < texts.size(); ++i) store.setString("text'\"" + std::to_string(i), texts[i]);
    }
    // The first store has closed by now, so these reads come from the file and not from values
    // still held in memory.
    SqlitePreferences store(path);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.getInt("int" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bitsOf(store.getFloat("float" + std::to_string(i))), bitsOf(floats[i])) << "float " << i;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(store.getString("text'\"" + std::to_string(i)), texts[i]);
    RawDb raw(path);
    // 5 ints, 7 floats and 5 texts make 17 rows, which also shows that the DROP TABLE text was
    // stored as data and that no two quoted keys fell together.
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), std::to_string(ints.size() + floats.size() + texts.size()));
}

// Sets out the conversion rules of the getters. A number crosses between int and float when its
// value fits, and whatever doesn't fit gives the caller's fallback, not a rounded or clamped
// number.
TEST_F(SqlitePreferencesTest, NumbersReadAcrossIntAndFloatAndOtherMismatchesReadAsAbsent) {
    SqlitePreferences store(path);
    store.setInt("Level", 7);
    store.setFloat("Coins", 1500);
    store.setFloat("Half", 2.5f);
    store.setFloat("Huge", 3e9f);
    store.setString("Name", "x");
    // An int under a float key and a whole float under an int key read as their number.
    EXPECT_EQ(store.getFloat("Level", 5.0f), 7.0f);
    EXPECT_EQ(store.getInt("Coins", -1), 1500);
    // Only whole numbers within the int range read as ints.
    EXPECT_EQ(store.getInt("Half", -1), -1);
    // 3e9 is whole but lies above the largest int, 2147483647, so it gives the fallback of -1.
    EXPECT_EQ(store.getInt("Huge", -1), -1);
    // Texts and numbers never read as one another: the caller's fallback.
    EXPECT_EQ(store.getString("Level", "fallback"), "fallback");
    EXPECT_EQ(store.getInt("Name", 3), 3);
    EXPECT_EQ(store.getFloat("Name", 4.0f), 4.0f);
    EXPECT_TRUE(store.hasKey("Level"));
    EXPECT_FALSE(store.hasKey("Missing"));
    EXPECT_EQ(store.getInt("Missing", 9), 9);
    // Writing another type replaces the row and its type.
    store.setFloat("Level", 2.5f);
    // No fallback is passed, so the 0 is the default one: 2.5 is not whole and isn't cut down to
    // 2. The old 7 is gone as well.
    EXPECT_EQ(store.getInt("Level"), 0);
    RawDb raw(path);
    // Looks at the label in the type column and at SQLite's own storage class, since a replaced
    // row must change both.
    EXPECT_EQ(raw.text("SELECT type || ':' || typeof(value) FROM prefs WHERE key = 'Level'"), "float:real");
}

TEST_F(SqlitePreferencesTest, ARowIsReadByTheTypeItsValueHasWithAWarning) {
    {
        SqlitePreferences store(path);
        store.setInt("Good", 3);
    }
    {
        RawDb raw(path);
        // Huge is 2 to the power of 40: too large for an int, but exact as a float because it is a
        // power of two. IntNull and Blob hold nothing that a getter can return.
        raw.exec(
            "INSERT INTO prefs VALUES('FloatText', 'float', 'abc'), ('IntReal', 'int', 1.5), "
            "('TextInt', 'string', 42), ('Huge', 'int', 1099511627776), ('CoinsAsInt', 'float', 1500), "
            "('IntNull', 'int', NULL), ('Blob', 'string', x'0102')");
    }
    LogCapture log;
    SqlitePreferences store(path);
    EXPECT_EQ(store.getInt("Good"), 3);
    EXPECT_EQ(store.getString("FloatText"), "abc");
    EXPECT_EQ(store.getFloat("IntReal"), 1.5f);
    EXPECT_EQ(store.getInt("TextInt"), 42);
    EXPECT_EQ(store.getFloat("Huge"), 1099511627776.0f);
    EXPECT_EQ(store.getFloat("CoinsAsInt"), 1500.0f);
    for (const char* key : {"FloatText", "IntReal", "TextInt", "Huge", "CoinsAsInt", "IntNull", "Blob"})
        EXPECT_TRUE(log.contains(std::string("key '") + key + "'")) << key;
    EXPECT_FALSE(log.contains("key 'Good'"));
    // A row that holds nothing readable still exists: it is no absent key
    // (for which a first run would write over the rest), but reads as one.
    for (const char* key : {"IntNull", "Blob"}) {
        EXPECT_TRUE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getInt(key, -1), -1) << key;
        EXPECT_EQ(store.getString(key, "none"), "none") << key;
    }
    // Setting a key whose row was unreadable replaces that row, so the key works again from then
    // on.
    store.setInt("IntNull", 5);
    EXPECT_EQ(store.getInt("IntNull"), 5);
}

// A key comes from the file and can have any length and any bytes. Log lines must stay short and
// on one line, with no escape sequence reaching a terminal, while the key itself stays whole for
// lookups.
TEST_F(SqlitePreferencesTest, LogLinesCapWhatTheyQuoteFromTheFile) {
    const std::string longKey = std::string(5000, 'k') + "\n\x1b[31m";
    {
        SqlitePreferences store(path);
        store.setInt("Good", 3);
    }
    {
        RawDb raw(path);
        raw.exec("INSERT INTO prefs VALUES('" + longKey + "', 'int', 'text')");
    }
    LogCapture log;
    SqlitePreferences store(path);
    // Also the precondition of the next line: back() is taken for the warning about the long key.
    ASSERT_EQ(log.countAtLeast(LogLevel::Warning), 1u);
    const std::string& line = log.lines().back().text;
    EXPECT_LT(line.size(), 300u);
    EXPECT_EQ(line.find_first_of("\n\x1b"), std::string::npos) << line;
    EXPECT_EQ(store.getString(longKey), "text") << "only the log line is cut";
}

// The second connection sees committed data only, so finding the new value there right after the
// setter returns shows that the commit took place inside the call.
TEST_F(SqlitePreferencesTest, EveryWriteIsInTheFileBeforeTheCallReturns) {
    SqlitePreferences store(path);
    RawDb other(path);
    store.setFloat("Coins", 1500);
    // The trailing .0 shows that the value is stored as a real although 1500 is whole.
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1500.0");
    store.setFloat("Coins", 1501);
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1501.0");
    EXPECT_EQ(store.pendingWrites(), 0u);
}

// A batch's writes reach the file together when the outermost batch ends
// (the kill test of a spin's start shows them one transaction); reads see
// them at once; a flush asked for inside waits for the end.
TEST_F(SqlitePreferencesTest, ABatchIsCommittedWholeWhenItsOutermostScopeEnds) {
    SqlitePreferences store(path);
    RawDb other(path);
    store.setFloat("Coins", 1000);
    {
        Preferences::Batch batch(store);
        store.setFloat("Coins", 960);
        {
            Preferences::Batch inner(store);
            store.setFloat("Experience", 40);
            // Neither this flush nor the end of the inner batch may commit: the outer batch is
            // still open and would be split in two.
            store.flush();
        }
        EXPECT_EQ(store.getFloat("Coins"), 960) << "read at once";
        EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1000.0") << "not in the file yet";
        // The key has no row yet, which the raw helper gives as an empty text.
        EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Experience'"), "");
        // Two keys are waiting, Coins and Experience.
        EXPECT_EQ(store.pendingWrites(), 2u);
    }
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "960.0");
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Experience'"), "40.0");
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u) << "the flush asked for inside ran at the end";
}

TEST_F(SqlitePreferencesTest, FlushFoldsTheJournalIntoTheFile) {
    SqlitePreferences store(path);
    for (int i = 0; i < 50; ++i) store.setInt("k" + std::to_string(i), i);
    // Shows that the commits went to the journal first; without this the size check after the
    // flush would prove nothing.
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    store.flush();
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    // With the journal empty, the main file alone holds the data.
    fs::copy_file(path, dir.file("copy.sqlite3"));
    RawDb copy(dir.file("copy.sqlite3"));
    EXPECT_EQ(copy.text("SELECT value FROM prefs WHERE key = 'k49'"), "49");
}

// The same key is written 1200 times, so the data stays at one row while each commit appends to
// the journal. What makes the journal long is the number of commits, not the amount of data.
TEST_F(SqlitePreferencesTest, ALongJournalIsFoldedIntoTheFileOffTheFrameLoop) {
    SqlitePreferences store(path);
    for (int i = 1; i <= 1200; ++i) store.setInt("Counter", i);
    // The folding runs on a worker. Waiting for it settles the count and keeps the main file from
    // changing while it is copied below.
    store.waitForBackgroundCheckpoint();
    ASSERT_GE(store.backgroundCheckpoints(), 1);
    // Without flush, the main file alone (no journal) holds the key, which was
    // first written to the journal. How far the folding got depends on when
    // the worker ran; commits after a finished fold start a fresh journal.
    fs::copy_file(path, dir.file("main-only.sqlite3"));
    RawDb copy(dir.file("main-only.sqlite3"));
    const std::string folded = copy.text("SELECT value FROM prefs WHERE key = 'Counter'");
    // The main file may lag behind, so any value from 1 to 1200 is accepted there; the store
    // itself must give the last one.
    ASSERT_FALSE(folded.empty());
    EXPECT_GE(std::stoi(folded), 1);
    EXPECT_LE(std::stoi(folded), 1200);
    EXPECT_EQ(store.getInt("Counter"), 1200);
}

// One way to spoil the store's file. make returns the bytes it left behind, which the test later
// compares with the file that was moved aside.
struct BadFile {
    const char* name;
    std::string (*make)(const std::string& path);  // writes the file, returns what should be kept
};

// Builds 3000 bytes that repeat every 251 and start 0, 138, 25, so they lack the text that opens
// an SQLite file. The pattern is the same on each run.
std::string garbage(const std::string& path) {
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
    writeBytes(path, bytes);
    return bytes;
}

// The store closes before the cut, so its data is in the main file. Some 60,000 bytes of values
// fill many pages; after halving, the header is intact but counts more pages than the file holds.
std::string truncated(const std::string& path) {
    {
        SqlitePreferences store(path);
        for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'x'));
    }
    fs::resize_file(path, fs::file_size(path) / 2);
    return readBytes(path);
}

// A sound database whose prefs table has other columns. Its Coins row lets the test show that
// nothing was taken over from it.
std::string wrongSchema(const std::string& path) {
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE prefs(name TEXT, amount REAL); INSERT INTO prefs VALUES('Coins', 5)");
    }
    return readBytes(path);
}

// A sound database with no prefs table. It belongs to something else, so it has to be kept whole
// and not have a table added to it.
std::string otherDatabase(const std::string& path) {
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('not ours')");
    }
    return readBytes(path);
}

class BadFileTest : public SqlitePreferencesTest, public ::testing::WithParamInterface<BadFile> {};

// Whatever the damage, the result must be the same: the old bytes kept under a dated name, one
// error in the log that gives this name, and an empty store at the original path that saves.
TEST_P(BadFileTest, IsKeptAsideAndAFreshStoreStarts) {
    std::string original = GetParam().make(path);
    LogCapture log;
    SqlitePreferences store(path);
    ASSERT_TRUE(store.persistent());
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_THAT(store.movedAsideTo(), ::testing::MatchesRegex(".*/prefs\\.sqlite3\\.bad-[0-9]{8}-[0-9]{6}"));
    // Compared inside EXPECT_TRUE, so a mismatch prints the short message and not two binary
    // files.
    EXPECT_TRUE(readBytes(store.movedAsideTo()) == original) << "the kept file differs from the bad one";
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1u);
    EXPECT_TRUE(log.contains("kept it as " + store.movedAsideTo()));
    // The fresh store works like any other.
    store.setFloat("Coins", 1000);
    RawDb raw(path);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1000.0");
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest,
                         ::testing::Values(BadFile{"Garbage", garbage}, BadFile{"Truncated", truncated},
                                           BadFile{"WrongSchema", wrongSchema},
                                           BadFile{"OtherDatabase", otherDatabase}),
                         [](const auto& info) { return std::string(info.param.name); });

// The page numbers of the frames in a write-ahead journal file.
std::set<uint32_t> journalPages(const std::string& bytes) {
    auto be32 = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes.at(at + i));
        return v;
    };
    const uint32_t pageSize = be32(8);
    std::set<uint32_t> pages;
    for (size_t at = 32; at + 24 + pageSize <= bytes.size(); at += 24 + pageSize) pages.insert(be32(at));
    return pages;
}

TEST_F(SqlitePreferencesTest, AStoreKilledWhileFoldingItsJournalIsReadWholeAndNeverSetAside) {
    // A kill (or a full disk) while the journal is folded into the main file
    // leaves that file half written. The journal still holds every page of
    // the last commits, and SQLite reads the store whole through it.
    const std::string copy = dir.file("killed.sqlite3");
    {
        SqlitePreferences store(path);
        for (int i = 0; i < 60; ++i) store.setString("key" + std::to_string(i), std::string(100, 'a'));
        // Puts the 'a' values into the main file and empties the journal, so the 'b' values and
        // Coins that follow go to the journal. Reading back an 'a' later would mean the journal
        // had been passed over.
        store.flush();
        for (int i = 0; i < 60; ++i) store.setString("key" + std::to_string(i), std::string(100, 'b'));
        store.setFloat("Coins", 4321);
        // The files as a kill at this moment leaves them.
        fs::copy_file(path, copy);
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    // ... after the fold had torn every page it was writing but the first.
    std::string main = readBytes(copy);
    const std::set<uint32_t> pages = journalPages(readBytes(copy + "-wal"));
    // Page 1 is left whole below, so a journal with just that page would leave nothing to tear.
    ASSERT_GE(pages.size(), 3u);
    for (uint32_t page : pages) {
        // Pages count from 1: page 3 starts at 8192, and bytes 8292 to 12287 of it are
        // overwritten. A page the main file hasn't grown to yet is skipped.
        const size_t at = (page - 1) * 4096;
        if (page == 1 || at >= main.size()) continue;
        for (size_t i = at + 100; i < at + 4096; ++i) main[i] = static_cast<char>(i * 31);
    }
    main.resize(main.size() - 4096);  // and had not yet grown the file to its full length
    writeBytes(copy, main);

    LogCapture log;
    SqlitePreferences store(copy);
    // The main file alone would look damaged here. Moving it aside would part it from the journal
    // that completes it and lose the player's progress.
    EXPECT_EQ(store.movedAsideTo(), "");
    EXPECT_EQ(log.countAtLeast(LogLevel::Warning), 0u);
    EXPECT_EQ(store.getFloat("Coins"), 4321);
    for (int i = 0; i < 60; ++i) EXPECT_EQ(store.getString("key" + std::to_string(i)), std::string(100, 'b')) << i;
    // Folding writes the whole pages from the journal over the torn ones, so the integrity check
    // then covers the mended main file.
    store.flush();
    RawDb raw(copy);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

// Something that is no regular file but stands at the store's path or its journal's. The makers
// return void, which gtest's ASSERT macros require of the function they are used in.
struct OddThing {
    const char* name;
    void (*make)(const std::string& path);
};

// Opening a FIFO for reading blocks until a writer comes, so a store that simply opened its path
// would hang.
void fifoAsTheStore(const std::string& path) {
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
}

// The store is opened and closed first to leave a sound main file and a free journal name; mkfifo
// fails if the name is taken.
void fifoAsItsJournal(const std::string& path) {
    { SqlitePreferences store(path); }
    ASSERT_EQ(::mkfifo((path + "-wal").c_str(), 0600), 0);
}

void linkToTheNullDevice(const std::string& path) {
    fs::create_symlink("/dev/null", path);
}

void folderAsTheStore(const std::string& path) {
    fs::create_directory(path);
}

class OddThingTest : public SqlitePreferencesTest, public ::testing::WithParamInterface<OddThing> {};

// The child's exit status carries the result: 0 when the store saves and something was moved
// aside, 2 otherwise. A child ended by the alarm has no exit status at all, which the WIFEXITED
// check catches.
TEST_P(OddThingTest, IsRefusedAtOnceKeptAsideAndAFreshStoreSaves) {
    GetParam().make(path);
    // In a child, so that a store waiting on a FIFO is ended by the alarm.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(10);
        SqlitePreferences store(path);
        store.setFloat("Coins", 1234);
        // _exit runs no destructors, so the child neither removes the shared temporary folder nor
        // closes the store. The Coins value read by the parent must therefore have been committed
        // by setFloat itself.
        _exit(store.persistent() && !store.movedAsideTo().empty() ? 0 : 2);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the store waited on what stands in its place";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // symlink_status looks at the name itself and doesn't follow it, so a link left standing there
    // wouldn't pass for a regular file.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1234.0");
    // A bad file and its journal are kept under names with the same beginning, so more than one
    // entry can match.
    int kept = 0;
    for (const auto& entry : fs::directory_iterator(dir.path()))
        kept += entry.path().filename().string().starts_with("prefs.sqlite3.bad-");
    EXPECT_GE(kept, 1) << "what stood there is kept, under another name";
}

INSTANTIATE_TEST_SUITE_P(Things, OddThingTest,
                         ::testing::Values(OddThing{"FifoAsTheStore", fifoAsTheStore},
                                           OddThing{"FifoAsItsJournal", fifoAsItsJournal},
                                           OddThing{"LinkToTheNullDevice", linkToTheNullDevice},
                                           OddThing{"FolderAsTheStore", folderAsTheStore}),
                         [](const auto& info) { return std::string(info.param.name); });

// SQLite takes a file of zero bytes for a new database, so there is nothing in it to keep aside.
TEST_F(SqlitePreferencesTest, AnEmptyFileIsAnEmptyStoreNotABadOne) {
    writeBytes(path, "");
    SqlitePreferences store(path);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.movedAsideTo(), "");
}

// The journal may hold commits that the main file lacks, so the two move under matching names. The
// dated name is exact to a second, too coarse to tell two quick failures apart.
TEST_F(SqlitePreferencesTest, ABadFileTravelsWithItsJournalAndNoKeptFileIsOverwritten) {
    std::string first = garbage(path);
    writeBytes(path + "-wal", "journal bytes");
    std::string firstAside;
    {
        SqlitePreferences store(path);
        firstAside = store.movedAsideTo();
    }
    ASSERT_FALSE(firstAside.empty());
    EXPECT_EQ(readBytes(firstAside + "-wal"), "journal bytes");

    // A second bad file in the same second must get a name of its own.
    fs::remove(path + "-wal");
    fs::remove(path + "-shm");
    writeBytes(path, "second bad file, certainly no database at all");
    SqlitePreferences store(path);
    ASSERT_FALSE(store.movedAsideTo().empty());
    EXPECT_NE(store.movedAsideTo(), firstAside);
    EXPECT_TRUE(readBytes(firstAside) == first) << "the first kept file changed";
    EXPECT_EQ(readBytes(store.movedAsideTo()), "second bad file, certainly no database at all");
}

// A regular file stands where the folder should be, so no path below it can be opened. Values live
// in memory meanwhile, and a later write opens the store and saves all that was waiting.
TEST_F(SqlitePreferencesTest, AnUnusableFolderKeepsValuesInMemoryUntilItCanBeWritten) {
    std::string blocker = dir.file("data");
    writeBytes(blocker, "a file where the data folder should be");
    std::string inside = blocker + "/prefs.sqlite3";
    LogCapture log;
    SqlitePreferences store(inside, {.retryIntervalMs = 0});
    EXPECT_FALSE(store.persistent());
    store.setFloat("Coins", 1200);
    store.setInt("Level", 2);
    store.setFloat("Coins", 1300);
    EXPECT_EQ(store.getFloat("Coins"), 1300);
    // Three writes but two keys: the second Coins value took the place of the first.
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1u);  // one line for the outage, not one per write

    fs::remove(blocker);
    fs::create_directory(blocker);
    // With a retry interval of 0 this write tries the folder again at once, and the two older
    // changes go in along with it.
    store.setInt("JokerBr", 1);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.pendingWrites(), 0u);
    RawDb raw(inside);
    EXPECT_EQ(raw.text("SELECT group_concat(key || '=' || value, ',') FROM (SELECT * FROM prefs ORDER BY key)"),
              "Coins=1300.0,JokerBr=1,Level=2");
}

// Lowers the largest file size this process may write, as a full disk would.
class FileSizeLimit {
public:
    // A write past the limit also raises SIGXFSZ, which ends the process by default; once ignored,
    // the write fails with an error that SQLite can report. The signal is dealt with before the
    // limit drops, and the destructor undoes both in the same order. Just the soft limit is
    // lowered, since an ordinary process can't raise its hard limit again.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

TEST_F(SqlitePreferencesTest, AFullDiskKeepsTheValueAndTheNextSuccessfulWriteSavesIt) {
    SqlitePreferences store(path, {.retryIntervalMs = 0});
    store.setFloat("Coins", 1000);
    store.flush();  // the journal is empty now, so the next commit must grow it
    LogCapture log;
    {
        // At a limit of 0 no regular file accepts a byte, so both commits fail. The scope ends
        // before the checks, which open a connection of their own.
        FileSizeLimit full(0);
        store.setFloat("Coins", 1500);
        store.setInt("Level", 3);
    }
    EXPECT_EQ(store.getFloat("Coins"), 1500);
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1u);
    {
        RawDb raw(path);
        EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1000.0");
    }
    // One write of a new key brings in all three changes; neither a flush nor a poll is needed.
    store.setInt("JokerBr", 1);
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_TRUE(log.contains("writable again"));
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1500.0");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Level'"), "3");
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

// BEGIN IMMEDIATE takes the write lock without changing anything. The setter and poll must come
// back at once with the value kept in memory, and the poll after the COMMIT saves it. A grace of 0
// makes the lock show in the health value immediately.
TEST_F(SqlitePreferencesTest, AFileHeldByAnotherWriterNeverHoldsAWriteUpAndTheChangeLandsWhenItGoes) {
    SqlitePreferences store(path, {.blockingWaitMs = 60'000, .lockedGraceMs = 0});
    store.setFloat("Coins", 1000);
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    // With a wait of a minute allowed for closing, a write that waited at all would show.
    auto before = std::chrono::steady_clock::now();
    store.setFloat("Coins", 1100);
    store.poll();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    EXPECT_EQ(store.pendingWrites(), 1u);
    EXPECT_EQ(store.getFloat("Coins"), 1100);
    EXPECT_EQ(store.health(), StoreHealth::Locked);
    EXPECT_TRUE(log.contains("another program (or copy of the game) holds the file"));
    other.exec("COMMIT");
    store.poll();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(store.health(), StoreHealth::Saving);
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1100.0");
}

// The change waits in memory as under a long lock, but health stays Saving and nothing is logged,
// not even at Info, because the lock goes within the grace time.
TEST_F(SqlitePreferencesTest, ALockOfAMomentIsNotReportedAsTrouble) {
    SqlitePreferences store(path);  // two seconds of grace
    store.setFloat("Coins", 1000);
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    store.setFloat("Coins", 1100);
    EXPECT_EQ(store.pendingWrites(), 1u);
    EXPECT_EQ(store.health(), StoreHealth::Saving);
    other.exec("COMMIT");
    store.poll();
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(log.countAtLeast(LogLevel::Info), 0u);
}

TEST_F(SqlitePreferencesTest, ALockHeldAtClosingIsWaitedForBrieflyThenTheChangesWaitForTheNextStart) {
    RawDb other(path);
    {
        SqlitePreferences store(path, {.blockingWaitMs = 50});
        store.setFloat("Coins", 1000);
        other.exec("BEGIN IMMEDIATE");
        store.setFloat("Coins", 1500);
        store.setInt("Level", 4);
    }  // closing: waits 50 ms for the lock, then keeps the two changes aside
    EXPECT_TRUE(fs::exists(path + ".todo"));
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1000.0");
    other.exec("COMMIT");
    LogCapture log;
    {
        SqlitePreferences store(path);
        EXPECT_EQ(store.getFloat("Coins"), 1500);
        EXPECT_EQ(store.getInt("Level"), 4);
        // Nothing is pending straight after opening: the changes are already committed, not just
        // loaded into memory.
        EXPECT_EQ(store.pendingWrites(), 0u);
        EXPECT_TRUE(log.contains("the last run left"));
    }
    EXPECT_FALSE(fs::exists(path + ".todo")) << "a to-do is gone once it is in the store";
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1500.0");
}

TEST_F(SqlitePreferencesTest, ChangesThatCanBeKeptNowhereAreNamedInTheLog) {
    RawDb other(path);
    // A folder under that name stops a file from being created there, which closes the last way
    // out at closing time.
    fs::create_directory(path + ".todo");  // no to-do file can be made either
    LogCapture log;
    {
        SqlitePreferences store(path, {.blockingWaitMs = 20});
        store.setFloat("Coins", 1000);
        other.exec("BEGIN IMMEDIATE");
        store.setFloat("Coins", 1500);
    }
    other.exec("COMMIT");
    EXPECT_TRUE(log.contains("are lost: Coins=1500")) << "the player's coins are at least on record";
}

// The copy that opened the file first keeps its progress; the second plays
// from what it read but saves nothing, so neither overwrites the other.
TEST_F(SqlitePreferencesTest, TheFirstCopyOfTheGameKeepsItsProgressAndTheSecondSavesNothing) {
    SqlitePreferences first(path);
    LogCapture log;
    SqlitePreferences second(path);
    EXPECT_FALSE(first.sharedWithAnotherInstance());
    EXPECT_TRUE(second.sharedWithAnotherInstance());
    EXPECT_TRUE(log.contains("another copy of the game is using"));
    EXPECT_EQ(first.health(), StoreHealth::Saving);
    EXPECT_EQ(second.health(), StoreHealth::OtherCopy);
    // Each copy cycles through ten keys of its own and they take turns at Coins. The first writes
    // Coins on odd i, last at 199, and the second on even i, last at 198. The file must end with
    // 199 and with 10 + 1 = 11 rows.
    for (int i = 0; i < 200; ++i) {
        first.setInt("first" + std::to_string(i % 10), i);
        second.setInt("second" + std::to_string(i % 10), i);
        (i % 2 ? first : second).setFloat("Coins", static_cast<float>(i));
    }
    first.flush();
    second.flush();
    RawDb raw(path);
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "199.0");
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "11") << "only the first copy's keys";
    EXPECT_EQ(second.getInt("second9"), 199) << "the second copy plays on with what it holds";
}

}  // namespace
}  // namespace velmor
