// The profile played on a store whose writes are killed, fail for want of
// room, or wait on a lock another program holds, through the fault layer
// under SQLite (support/fault_vfs.h) and the short session (short_session.h).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "backend/headless/headless_runner.h"
#include "backend/store/sqlite_preferences.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "profile/profile_template.h"
#include "profile/store_notice.h"
#include "short_session.h"
#include "support/fault_vfs.h"
#include "support/raw_db.h"
#include "support/temp_dir.h"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing::ProfileState;

// What one run of the child program reported, and how it ended. `writes` stays -1 unless the child
// printed its total, and `status` is a wait status to be read with the WIF macros, not an exit
// code.
struct ChildRun {
    std::vector<ProfileState> committed;  // after each step, while nothing waited in memory
    bool somethingWaited = false;
    int writes = -1;  // all it made, when it ran to the end
    int status = -1;
};

ChildRun runChild(const std::string& store, int killAt) {
    ChildRun run;
    // exec puts the child in the shell's place, so a kill shows up in the status of pclose as a
    // signal. With the shell in between it would come back as an ordinary exit code. A killAt of 0
    // kills nothing.
    const std::string command =
        std::string("exec '") + VELMOR_FAULT_CHILD + "' '" + store + "' " + std::to_string(killAt);
    FILE* out = ::popen(command.c_str(), "r");
    if (!out) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char kind = 0;
    unsigned coins = 0, experience = 0;
    int level = 0;
    char line[128];
    while (std::fgets(line, sizeof line, out)) {
        // The total has to be tried first: a "T" line has one number, so the four-part pattern
        // below would report it as a bad line.
        if (std::sscanf(line, "T %d", &run.writes) == 1) continue;
        // The two floats travel as the hex digits of their bits, 447a0000 for 1000, so they arrive
        // unrounded and can be compared exactly.
        if (std::sscanf(line, "%c %x %x %d", &kind, &coins, &experience, &level) != 4) {
            ADD_FAILURE() << "bad line from the child: " << line;
            continue;
        }
        if (kind == 'P') run.somethingWaited = true;
        run.committed.push_back({std::bit_cast<float>(static_cast<uint32_t>(coins)),
                                 std::bit_cast<float>(static_cast<uint32_t>(experience)), level});
    }
    // Waits for the child to end. The loop above has read its output to the end by now, so the
    // child cannot be stuck on a full pipe.
    run.status = ::pclose(out);
    return run;
}

// The profile a start finds in the store at `path`, and whether the store had to set a file aside.
struct Restart {
    ProfileState state;
    bool setAside = false;
};

Restart restart(const std::string& path) {
    Restart r;
    // The store is declared before the game so that it is destroyed after it: GameStart detaches
    // the engine from the store while the store still exists.
    SqlitePreferences store(path);
    r.setAside = !store.movedAsideTo().empty();
    testing::GameStart game(store);
    if (game.profile) r.state = testing::stateOf(*game.profile);
    return r;
}

// Looks at the files themselves, because movedAsideTo speaks for the store opened by restart,
// while the child's own store may have set a file aside before it was killed.
bool anythingSetAside(const fs::path& dir) {
    for (const auto& entry : fs::directory_iterator(dir))
        if (entry.path().filename().string().find(".bad-") != std::string::npos) return true;
    return false;
}

// Each shard takes every fourth write position, so the shards run side by side.
constexpr int kShards = 4;

class KillSweep : public ::testing::TestWithParam<int> {};

TEST_P(KillSweep, AKillAtAnyWriteOfASessionLeavesTheLastCommittedProfileNeverSetAside) {
    testing::TempDir dir;
    // The run without a kill is the yardstick: it gives the number of write positions to try and
    // the profile expected after each step.
    const ChildRun full = runChild(dir.file("full.sqlite3"), 0);
    ASSERT_TRUE(WIFEXITED(full.status) && WEXITSTATUS(full.status) == 0) << "status " << full.status;
    ASSERT_FALSE(full.somethingWaited) << "with no fault every step is in the file when it returns";
    ASSERT_GT(full.writes, 50);
    const std::vector<ProfileState>& steps = full.committed;

    int killed = 0, setAside = 0, lost = 0;
    // Writes are counted from 1. Shard 2 tries 3, 7, 11 and so on, and the four shards together
    // try each position once.
    for (int at = 1 + GetParam(); at <= full.writes; at += kShards) {
        SCOPED_TRACE("killed at write " + std::to_string(at) + " of " + std::to_string(full.writes));
        // A fresh directory for each kill, so the session starts from an empty store and its
        // writes match those of the full run.
        testing::TempDir run;
        const std::string path = run.file("prefs.sqlite3");
        const ChildRun cut = runChild(path, at);
        // Any other ending would mean that the chosen write was not reached, and the round would
        // prove nothing.
        ASSERT_TRUE(WIFSIGNALED(cut.status) && WTERMSIG(cut.status) == SIGKILL) << "status " << cut.status;
        ++killed;
        const size_t done = cut.committed.size();
        ASSERT_LE(done, steps.size());
        const Restart next = restart(path);
        setAside += next.setAside || anythingSetAside(run.path());
        // Each saved key holds its value after the last step reported, or
        // after the step that was being made (possibly committed when killed).
        // Before the first report the store may hold nothing: a first run then.
        const ProfileState& before = done == 0 ? steps.front() : steps[done - 1];
        // With three steps reported, before is steps[2] and after is steps[3]. When all were
        // reported no step was under way, so both are the last one.
        const ProfileState& after = done < steps.size() ? steps[done] : before;
        // Each field is judged alone, since a kill within a step can leave one key with its new
        // value and another with the old.
        auto either = [](auto value, auto a, auto b) { return value == a || value == b; };
        bool sound = either(next.state.coins, before.coins, after.coins) &&
                     either(next.state.experience, before.experience, after.experience) &&
                     either(next.state.level, before.level, after.level);
        lost += !sound;
        EXPECT_TRUE(sound) << "restart: " << next.state.coins << " coins, " << next.state.experience
                           << " experience, level " << next.state.level << "; last committed: " << before.coins << " / "
                           << before.experience << " / " << before.level;
    }
    EXPECT_EQ(setAside, 0);
    std::printf("kill sweep, shard %d of %d: %d write positions killed of %d; set aside %d, profiles lost %d\n",
                GetParam() + 1, kShards, killed, full.writes, setAside, lost);
}

INSTANTIATE_TEST_SUITE_P(Shards, KillSweep, ::testing::Range(0, kShards));

// The fault plan is shared by the whole process, so it is cleared before and after each test, even
// one that leaves early through a failed assertion.
class StoreFaultProfileTest : public ::testing::Test {
protected:
    StoreFaultProfileTest() {
        testing::installFaultVfs();
        testing::setFaultPlan({});
    }
    ~StoreFaultProfileTest() override { testing::setFaultPlan({}); }
};

// Returns the text the notice holds without asking whether it is still on screen, so a message
// whose time has run out is found too.
std::string noticeShown(Engine& engine) {
    auto* notice = engine.findComponent<StoreNotice>();
    if (!notice) return "(no notice)";
    nlohmann::json out;
    notice->inspect(out);
    return out["storeNotice"]["text"].get<std::string>();
}

class FullDiskSweep : public StoreFaultProfileTest, public ::testing::WithParamInterface<int> {};

TEST_P(FullDiskSweep, ADiskThatFillsAtAnyWriteOfASessionLosesNothingOnceSpaceReturns) {
    // Writes of the session until just before the quit.
    int sessionWrites = 0;
    {
        testing::TempDir dir;
        SqlitePreferences store(dir.file("prefs.sqlite3"));
        testing::GameStart game(store);
        testing::playShortSession(*game.profile, game.runner, [] {});
        // Read while the game and the store are still open, so writes made on closing them do not
        // count as positions of the session.
        sessionWrites = testing::faultVfsWrites();
    }
    ASSERT_GT(sessionWrites, 50);

    int sessions = 0, told = 0;
    double coinsLost = 0;
    for (int full = 1 + GetParam(); full <= sessionWrites; full += kShards) {
        SCOPED_TRACE("the disk is full from write " + std::to_string(full));
        testing::TempDir dir;
        const std::string path = dir.file("prefs.sqlite3");
        ProfileState played;
        {
            // Set before the store is opened, so that with full = 1 even the first write to the
            // new file fails.
            testing::setFaultPlan({.failFromWrite = full});
            // No pause between retries, so the one frame after space returns is enough to write
            // everything that waited.
            SqlitePreferences store(path, {.retryIntervalMs = 0});
            testing::GameStart game(store);
            ASSERT_NE(game.profile, nullptr);
            testing::playShortSession(*game.profile, game.runner, [] {});
            // One more frame lets the notice see the health that the last step left.
            game.runner.frame();
            if (store.pendingWrites() > 0) {
                // Play went on; the player was told, and the store knows why.
                EXPECT_EQ(store.health(), StoreHealth::DiskFull);
                const std::string notice = noticeShown(game.engine);
                EXPECT_NE(notice.find("the disk is full"), std::string::npos) << notice;
                told += notice.find("the disk is full") != std::string::npos;
            }
            // Taken while the disk is still full, so it is the profile in memory that the restart
            // must find in the file.
            played = testing::stateOf(*game.profile);

            testing::setFaultPlan({});  // space returns
            // The waiting writes must land in this frame. That is checked before quit, so a save
            // made on quitting cannot hide a retry that failed.
            game.runner.frame();
            EXPECT_EQ(store.pendingWrites(), 0u);
            EXPECT_EQ(store.health(), StoreHealth::Saving);
            game.engine.quit();
        }
        ++sessions;
        const Restart next = restart(path);
        EXPECT_FALSE(next.setAside);
        EXPECT_EQ(next.state, played) << "restart: " << next.state.coins << " coins, played: " << played.coins;
        // The absolute difference, so that coins gained in one session cannot cancel coins lost in
        // another.
        coinsLost += std::abs(static_cast<double>(played.coins) - next.state.coins);
    }
    EXPECT_EQ(coinsLost, 0);
    std::printf(
        "full-disk sweep, shard %d of %d: %d sessions of %d (the disk full from that write of the session "
        "on; %d told on screen); coins lost: %g\n",
        GetParam() + 1, kShards, sessions, sessionWrites, told, coinsLost);
}

INSTANTIATE_TEST_SUITE_P(Shards, FullDiskSweep, ::testing::Range(0, kShards));

TEST_F(StoreFaultProfileTest, ALockHeldByAnotherProgramHoldsNoFrameAndTheWritesLandWhenItGoes) {
    testing::TempDir dir;
    const std::string path = dir.file("prefs.sqlite3");
    ProfileState played;
    double longestMs = 0;
    int frames = 0;
    {
        SqlitePreferences store(path, {.lockedGraceMs = 0});
        testing::GameStart game(store);
        UserData* profile = game.profile;
        ASSERT_NE(profile, nullptr);
        // Lets the first-run values reach the file before the lock is taken; the 1000.0 read from
        // it later depends on that.
        game.runner.frames(2);

        testing::RawDb other(path);
        // BEGIN IMMEDIATE takes SQLite's write lock at once, without changing anything, and keeps
        // it until COMMIT. Other connections can still read but cannot write.
        other.exec("BEGIN IMMEDIATE");
        for (; frames < 120; ++frames) {
            // A spin's worth of store work in each frame: stake, experience, a win.
            const auto start = std::chrono::steady_clock::now();
            // The stake and the win together add 10 coins a frame, so the balance in play moves
            // away from the 1000 in the file.
            profile->AddCoins(-40, false, 1);
            profile->AddExperience(40);
            profile->AddCoins(50, true, 1);
            game.runner.frame();
            const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
            longestMs = std::max(longestMs, took.count());
        }
        // Nothing lost meanwhile: it waits in memory, and reads see it.
        EXPECT_GT(store.pendingWrites(), 0u);
        EXPECT_EQ(store.getFloat("Coins"), profile->coins);
        EXPECT_EQ(store.health(), StoreHealth::Locked);
        EXPECT_EQ(noticeShown(game.engine), StoreNotice::textFor(StoreHealth::Locked));
        // Asked through the connection that holds the lock: the file still has the old balance, so
        // no write slipped past it.
        EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), "1000.0");

        other.exec("COMMIT");
        game.runner.frame();
        EXPECT_EQ(store.pendingWrites(), 0u);
        EXPECT_EQ(noticeShown(game.engine), "Progress is saved again.");
        played = testing::stateOf(*profile);
        // The table keeps a float as text with a decimal part, while concat writes a whole number
        // without one, hence the added ".0".
        EXPECT_EQ(other.text("SELECT value FROM prefs WHERE key = 'Coins'"), log::concat(played.coins, ".0"));
    }
    // Runs after the block has closed the store and the other connection, so the values can come
    // from nowhere but the file.
    EXPECT_EQ(restart(path).state, played);
    std::printf("longest frame under a held lock: %.2f ms over %d frames (3 store writes each)\n", longestMs, frames);
}

}  // namespace
}  // namespace velmor
