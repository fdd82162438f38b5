#include "backend/store/sqlite_preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <bit>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>
#include <regex>
#include <sstream>

#include "platform/log.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// A plain connection, to look at the file the way any other program would.
class RawDb {
public:
    explicit RawDb(const std::string& path) {
        if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) ADD_FAILURE() << sqlite3_errmsg(db_);
    }
    ~RawDb() { sqlite3_close(db_); }
    void exec(const std::string& sql) {
        char* error = nullptr;
        if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
            ADD_FAILURE() << sql << ": " << (error ? error : "?");
            sqlite3_free(error);
        }
    }
    // The first column of the first row as text ("" when there is none).
    std::string text(const std::string& sql) {
        sqlite3_stmt* s = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            if (t) out = reinterpret_cast<const char*>(t);
        }
        sqlite3_finalize(s);
        return out;
    }

private:
    sqlite3* db_ = nullptr;
};

uint32_t bitsOf(float f) {
    return std::bit_cast<uint32_t>(f);
}

class SqlitePreferencesTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("prefs.sqlite3");
};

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
    SqlitePreferences store(path);
    for (size_t i = 0; i < ints.size(); ++i) EXPECT_EQ(store.getInt("int" + std::to_string(i)), ints[i]);
    for (size_t i = 0; i < floats.size(); ++i)
        EXPECT_EQ(bitsOf(store.getFloat("float" + std::to_string(i))), bitsOf(floats[i])) << "float " << i;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(store.getString("text'\"" + std::to_string(i)), texts[i]);
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), std::to_string(ints.size() + floats.size() + texts.size()));
}

TEST_F(SqlitePreferencesTest, AKeyReadAsAnotherTypeReadsAsAbsent) {
    SqlitePreferences store(path);
    store.setInt("Level", 7);
    store.setString("Name", "x");
    EXPECT_EQ(store.getFloat("Level", 5.0f), 0.0f);
    EXPECT_EQ(store.getString("Level", "fallback"), "");
    EXPECT_EQ(store.getInt("Name", 3), 0);
    EXPECT_TRUE(store.hasKey("Level"));
    // Absent keys give the caller's fallback.
    EXPECT_FALSE(store.hasKey("Missing"));
    EXPECT_EQ(store.getInt("Missing", 9), 9);
    // Writing another type replaces the row and its type.
    store.setFloat("Level", 2.5f);
    EXPECT_EQ(store.getInt("Level"), 0);
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT type || ':' || typeof(value) FROM prefs WHERE key = 'Level'"), "float:real");
}

TEST_F(SqlitePreferencesTest, RowsWhoseValueHasTheWrongStorageClassReadAsAbsent) {
    {
        SqlitePreferences store(path);
        store.setInt("Good", 3);
    }
    {
        RawDb raw(path);
        raw.exec(
            "INSERT INTO prefs VALUES('FloatText', 'float', 'abc'), ('IntReal', 'int', 1.5), "
            "('TextInt', 'string', 42), ('Huge', 'int', 1099511627776), ('IntNull', 'int', NULL)");
    }
    LogCapture log;
    SqlitePreferences store(path);
    EXPECT_EQ(store.getInt("Good"), 3);
    for (const char* key : {"FloatText", "IntReal", "TextInt", "Huge", "IntNull"}) {
        EXPECT_FALSE(store.hasKey(key)) << key;
        EXPECT_EQ(store.getInt(key, -1), -1) << key;
        EXPECT_TRUE(log.contains(std::string("key '") + key + "'")) << key;
    }
}

TEST_F(SqlitePreferencesTest, EveryWriteIsInTheFileBeforeTheCallReturns) {
    SqlitePreferences store(path);
    RawDb other(path);
    store.setFloat("Coins", 1500);
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1500.0");
    store.setFloat("Coins", 1501);
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1501.0");
    EXPECT_EQ(store.pendingWrites(), 0u);
}

TEST_F(SqlitePreferencesTest, FlushFoldsTheJournalIntoTheFile) {
    SqlitePreferences store(path);
    for (int i = 0; i < 50; ++i) store.setInt("k" + std::to_string(i), i);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    store.flush();
    EXPECT_EQ(fs::file_size(path + "-wal"), 0u);
    // With the journal empty, the main file alone holds the data.
    fs::copy_file(path, dir.file("copy.sqlite3"));
    RawDb copy(dir.file("copy.sqlite3"));
    EXPECT_EQ(copy.text("SELECT value FROM prefs WHERE key = 'k49'"), "49");
}

TEST_F(SqlitePreferencesTest, ALongJournalIsFoldedIntoTheFileOffTheFrameLoop) {
    SqlitePreferences store(path);
    for (int i = 1; i <= 1200; ++i) store.setInt("Counter", i);
    store.waitForBackgroundCheckpoint();
    ASSERT_GE(store.backgroundCheckpoints(), 1);
    // Without flush, the main file alone (no journal) holds the key, which was
    // first written to the journal. How far the folding got depends on when
    // the worker ran; commits after a finished fold start a fresh journal.
    fs::copy_file(path, dir.file("main-only.sqlite3"));
    RawDb copy(dir.file("main-only.sqlite3"));
    const std::string folded = copy.text("SELECT value FROM prefs WHERE key = 'Counter'");
    ASSERT_FALSE(folded.empty());
    EXPECT_GE(std::stoi(folded), 1);
    EXPECT_LE(std::stoi(folded), 1200);
    EXPECT_EQ(store.getInt("Counter"), 1200);
}

struct BadFile {
    const char* name;
    std::string (*make)(const std::string& path);  // writes the file, returns what should be kept
};

std::string garbage(const std::string& path) {
    std::string bytes(3000, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7919) % 251);
    writeBytes(path, bytes);
    return bytes;
}

std::string truncated(const std::string& path) {
    {
        SqlitePreferences store(path);
        for (int i = 0; i < 300; ++i) store.setString("key" + std::to_string(i), std::string(200, 'x'));
    }
    fs::resize_file(path, fs::file_size(path) / 2);
    return readBytes(path);
}

std::string wrongSchema(const std::string& path) {
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE prefs(name TEXT, amount REAL); INSERT INTO prefs VALUES('Coins', 5)");
    }
    return readBytes(path);
}

std::string otherDatabase(const std::string& path) {
    {
        RawDb raw(path);
        raw.exec("CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES('not ours')");
    }
    return readBytes(path);
}

class BadFileTest : public SqlitePreferencesTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFileTest, IsKeptAsideAndAFreshStoreStarts) {
    std::string original = GetParam().make(path);
    LogCapture log;
    SqlitePreferences store(path);
    ASSERT_TRUE(store.persistent());
    EXPECT_FALSE(store.hasKey("Coins"));
    EXPECT_THAT(store.movedAsideTo(), ::testing::MatchesRegex(".*/prefs\\.sqlite3\\.bad-[0-9]{8}-[0-9]{6}"));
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

TEST_F(SqlitePreferencesTest, AnEmptyFileIsAnEmptyStoreNotABadOne) {
    writeBytes(path, "");
    SqlitePreferences store(path);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(store.movedAsideTo(), "");
}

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

TEST_F(SqlitePreferencesTest, AnUnusableFolderKeepsValuesInMemoryUntilItCanBeWritten) {
    std::string blocker = dir.file("data");
    writeBytes(blocker, "a file where the data folder should be");
    std::string inside = blocker + "/prefs.sqlite3";
    LogCapture log;
    SqlitePreferences store(inside);
    EXPECT_FALSE(store.persistent());
    store.setFloat("Coins", 1200);
    store.setInt("Level", 2);
    store.setFloat("Coins", 1300);
    EXPECT_EQ(store.getFloat("Coins"), 1300);
    EXPECT_EQ(store.pendingWrites(), 2u);
    EXPECT_EQ(log.countAtLeast(LogLevel::Error), 1u);  // one line for the outage, not one per write

    fs::remove(blocker);
    fs::create_directory(blocker);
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
    SqlitePreferences store(path);
    store.setFloat("Coins", 1000);
    store.flush();  // the journal is empty now, so the next commit must grow it
    LogCapture log;
    {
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
    store.setInt("JokerBr", 1);
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_TRUE(log.contains("writable again"));
    RawDb raw(path);
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1500.0");
    EXPECT_EQ(raw.text("SELECT value FROM prefs WHERE key = 'Level'"), "3");
    EXPECT_EQ(raw.text("PRAGMA integrity_check"), "ok");
}

TEST_F(SqlitePreferencesTest, AFileHeldByAnotherWriterIsWaitedForThenRetried) {
    SqlitePreferences store(path, {.busyTimeoutMs = 20});
    store.setFloat("Coins", 1000);
    RawDb other(path);
    other.exec("BEGIN IMMEDIATE");
    LogCapture log;
    store.setFloat("Coins", 1100);
    EXPECT_EQ(store.pendingWrites(), 1u);
    EXPECT_TRUE(log.contains("another copy of the game holds the file"));
    other.exec("COMMIT");
    store.setInt("Level", 2);
    EXPECT_EQ(store.pendingWrites(), 0u);
    EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1100.0");
}

TEST_F(SqlitePreferencesTest, TwoCopiesOfTheGameShareOneFileWithoutDamagingIt) {
    SqlitePreferences first(path);
    LogCapture log;
    SqlitePreferences second(path);
    EXPECT_FALSE(first.sharedWithAnotherInstance());
    EXPECT_TRUE(second.sharedWithAnotherInstance());
    EXPECT_TRUE(log.contains("another copy of the game is using"));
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
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "21");
}

}  // namespace
}  // namespace velmor
