// Kills a process that is crediting coins at random moments and checks that
// the store it leaves behind is sound and holds the last coins it wrote.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <thread>

#include "support/temp_dir.h"

#ifndef VELMOR_CRASH_RUNS
#define VELMOR_CRASH_RUNS 30
#endif

extern char** environ;

namespace velmor {
namespace {

struct RunResult {
    std::optional<float> started;   // the balance the child loaded
    std::optional<float> written;   // the last balance it reported as written
    std::optional<float> inFlight;  // a balance it was writing when it died
    int writes = 0;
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

// Runs the child and kills it after `killAfterWrites` reported writes (0:
// during its start-up) plus a short random delay.
RunResult runAndKill(const std::string& store, int killAfterWrites, int delayMicros) {
    RunResult result;
    int pipeFds[2];
    if (pipe(pipeFds) != 0) {
        ADD_FAILURE() << "pipe";
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    std::string child = VELMOR_CRASH_CHILD;
    char* argv[] = {child.data(), const_cast<char*>(store.c_str()), nullptr};
    pid_t pid = 0;
    int rc = posix_spawn(&pid, child.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        ADD_FAILURE() << "cannot start " << child;
        return result;
    }

    std::string pending;
    bool killed = false;
    auto kill9 = [&] {
        if (delayMicros > 0) std::this_thread::sleep_for(std::chrono::microseconds(delayMicros));
        kill(pid, SIGKILL);
        killed = true;
    };
    if (killAfterWrites == 0) kill9();
    char buffer[4096];
    for (;;) {
        ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        pending.append(buffer, static_cast<size_t>(n));
        size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            unsigned bits = 0;
            if (line.size() != 10 || std::sscanf(line.c_str() + 2, "%8x", &bits) != 1) {
                ADD_FAILURE() << "bad line from the child: " << line;
                continue;
            }
            float value = std::bit_cast<float>(static_cast<uint32_t>(bits));
            if (line[0] == 'S') {
                result.started = value;
            } else if (line[0] == 'I') {
                result.inFlight = value;
            } else if (line[0] == 'W') {
                result.written = value;
                result.inFlight.reset();
                ++result.writes;
            }
        }
        if (!killed && result.writes >= killAfterWrites) kill9();
    }
    close(pipeFds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
    return result;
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
