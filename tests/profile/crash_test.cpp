// Kills a process that is crediting coins at random moments and checks that
// the store it leaves behind is sound and holds the last coins it wrote.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>

#include "support/spawn_piped.h"
#include "support/temp_dir.h"

#ifndef VELMOR_CRASH_RUNS
#define VELMOR_CRASH_RUNS 30
#endif

namespace velmor {
namespace {

struct RunResult {
    std::optional<float> started;   // the balance the child loaded
    std::optional<float> written;   // the last balance it reported as written
    std::optional<float> inFlight;  // a balance it was writing when it died
    int writes = 0;
    std::set<uint32_t> everything;  // every balance it reported, as bits
};

struct StoreState {
    std::string integrity;
    std::optional<float> coins;
};

StoreState inspectStore(const std::string& path) {
    StoreState state;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        state.integrity = sqlite3_errmsg(db);
        sqlite3_close(db);
        return state;
    }
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
        state.integrity = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    sqlite3_finalize(s);
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Coins' AND type = 'float'", -1, &s, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW)
        state.coins = static_cast<float>(sqlite3_column_double(s, 0));
    sqlite3_finalize(s);
    sqlite3_close(db);
    return state;
}

// A running child and what it has told so far.
class Child {
public:
    explicit Child(const std::string& store, int pauseMicros = 0) {
        const testing::PipedChild child = testing::spawnPiped({VELMOR_CRASH_CHILD, store, std::to_string(pauseMicros)});
        if (child.out < 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = child.pid;
        fd_ = child.out;
        if (pid_ == 0) ADD_FAILURE() << "cannot start " << VELMOR_CRASH_CHILD;
    }
    ~Child() {
        if (pid_ > 0) killAndWait();
        if (fd_ >= 0) close(fd_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    int fd() const { return fd_; }
    bool open() const { return fd_ >= 0; }
    const RunResult& result() const { return result_; }

    // Reads what is there (blocking until something is); false at the end.
    bool pump() {
        char buffer[4096];
        ssize_t n = read(fd_, buffer, sizeof buffer);
        if (n <= 0) {
            close(fd_);
            fd_ = -1;
            return false;
        }
        pending_.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending_.find('\n')) != std::string::npos) {
            take(pending_.substr(0, end));
            pending_.erase(0, end + 1);
        }
        return true;
    }
    void kill9() {
        if (pid_ > 0) kill(pid_, SIGKILL);
    }
    // Kills it, reads the rest of what it wrote and reaps it.
    void killAndWait() {
        kill9();
        while (fd_ >= 0 && pump()) {
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
        pid_ = 0;
    }

private:
    void take(const std::string& line) {
        unsigned bits = 0;
        if (line.size() != 10 || std::sscanf(line.c_str() + 2, "%8x", &bits) != 1) {
            ADD_FAILURE() << "bad line from the child: " << line;
            return;
        }
        float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
        result_.everything.insert(bits);
        if (line[0] == 'S') {
            result_.started = value;
        } else if (line[0] == 'I') {
            result_.inFlight = value;
        } else if (line[0] == 'W') {
            result_.written = value;
            result_.inFlight.reset();
            ++result_.writes;
        }
    }

    pid_t pid_ = 0;
    int fd_ = -1;
    std::string pending_;
    RunResult result_;
};

// Runs the child and kills it after `killAfterWrites` reported writes (0:
// during its start-up) plus a short random delay.
RunResult runAndKill(const std::string& store, int killAfterWrites, int delayMicros) {
    Child child(store);
    auto pause = [&] {
        if (delayMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
    };
    if (killAfterWrites > 0)
        while (child.open() && child.result().writes < killAfterWrites && child.pump()) {
        }
    pause();
    child.killAndWait();
    return child.result();
}

TEST(CrashTest, AKilledGameLosesNoCoinItReportedWritten) {
    testing::TempDir dir;
    const std::string store = dir.file("prefs.sqlite3");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::optional<float> expected;  // what the store must hold now
    int inFlightCommits = 0, losses = 0, earlyKills = 0;
    for (int run = 1; run <= VELMOR_CRASH_RUNS; ++run) {
        bool early = run % 5 == 0;
        earlyKills += early;
        int killAfter = early ? 0 : std::uniform_int_distribution<int>(1, 300)(random);
        int delay = std::uniform_int_distribution<int>(0, early ? 20000 : 400)(random);
        RunResult r = runAndKill(store, killAfter, delay);
        if (expected && r.started) {
            EXPECT_EQ(*r.started, *expected) << "run " << run << ": the start lost coins";
        }

        StoreState after = inspectStore(store);
        ASSERT_EQ(after.integrity, "ok") << "run " << run;
        std::optional<float> written = r.written ? r.written : r.started ? r.started : expected;
        if (!written) continue;  // killed before the very first start had written anything
        ASSERT_TRUE(after.coins) << "run " << run << ": no coins in the store";
        bool committedInFlight = r.inFlight && *after.coins == *r.inFlight;
        inFlightCommits += committedInFlight;
        if (*after.coins != *written && !committedInFlight) {
            ++losses;
            ADD_FAILURE() << "run " << run << ": the store holds " << *after.coins << " but " << *written
                          << " was reported written";
        }
        expected = after.coins;
    }
    std::printf("crash runs: %d (%d during start-up), kills: %d, in-flight writes found committed: %d, losses: %d\n",
                VELMOR_CRASH_RUNS, earlyKills, VELMOR_CRASH_RUNS, inFlightCommits, losses);
    EXPECT_EQ(losses, 0);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// Two copies on one store: the one that opened it first keeps its progress,
// the other saves nothing, and killing both leaves the file sound.
TEST(CrashTest, TwoCopiesOnTheSameStoreAndKilledLeaveItSoundWithTheFirstOnesCoins) {
    testing::TempDir dir;
    const std::string store = dir.file("prefs.sqlite3");
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    for (int run = 1; run <= VELMOR_CRASH_RUNS / 5; ++run) {
        Child a(store, 300), b(store, 300);
        int target = std::uniform_int_distribution<int>(5, 80)(random);
        // Read from whichever has something to say until one has written enough.
        while (a.open() && b.open() && a.result().writes < target && b.result().writes < target) {
            pollfd fds[] = {{a.fd(), POLLIN, 0}, {b.fd(), POLLIN, 0}};
            if (poll(fds, 2, 5000) <= 0) break;
            if (fds[0].revents) a.pump();
            if (fds[1].revents) b.pump();
        }
        a.kill9();
        b.kill9();
        a.killAndWait();
        b.killAndWait();
        const bool aKept = a.result().writes > 0, bKept = b.result().writes > 0;
        EXPECT_NE(aKept, bKept) << "run " << run << ": exactly one copy saves";
        StoreState after = inspectStore(store);
        ASSERT_EQ(after.integrity, "ok") << "run " << run;
        ASSERT_TRUE(after.coins) << "run " << run;
        uint32_t bits = std::bit_cast<uint32_t>(*after.coins);
        const Child& saver = aKept ? a : b;
        EXPECT_TRUE(saver.result().everything.count(bits))
            << "run " << run << ": the store holds " << *after.coins << ", which the saving copy did not write";
    }
}

}  // namespace
}  // namespace velmor
