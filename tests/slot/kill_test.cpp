// The slot played by a child process on the real store and killed at random
// moments (SIGKILL, or SIGTERM as a quit): while its reels move, between and
// during free spins, in the pick bonus, idle. After every frame the store
// holds what the game has decided the player won; after a restart the
// balance and what is pending are exactly that, whenever the kill came.
// A kill at each write of a spin's start finds the spin whole or not begun.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "slot/machine/machine.h"
#include "support/spawn_piped.h"
#include "support/temp_dir.h"

#ifndef VELMOR_KILL_RUNS
#define VELMOR_KILL_RUNS 40
#endif

namespace velmor::testing {
namespace {

constexpr long kFrames = 1200;  // two minutes of play at ten frames a second
constexpr double kCoinTolerance = 0.01;

struct Report {
    char kind = 0;
    long frame = 0;
    char phase = 0;
    double decided = 0, stored = 0;
    int spins = 0, storedSpins = 0;
    unsigned experience = 0, storedExperience = 0;
};

bool sameHoldings(const Report& a, const Report& b) {
    return std::fabs(a.stored - b.decided) < kCoinTolerance && a.storedSpins == b.spins &&
           a.storedExperience == b.experience;
}

std::optional<Report> parse(const std::string& line) {
    Report r;
    if (std::sscanf(line.c_str(), "%c %ld %c %lf %lf %d %d %x %x", &r.kind, &r.frame, &r.phase, &r.decided, &r.stored,
                    &r.spins, &r.storedSpins, &r.experience, &r.storedExperience) != 9)
        return std::nullopt;
    return r;
}

// The child, its reports as they come, and how it ended.
class Child {
public:
    explicit Child(std::vector<std::string> args) {
        args.insert(args.begin(), VELMOR_KILL_CHILD);
        const testing::PipedChild child = testing::spawnPiped(std::move(args));
        if (child.out < 0) {
            ADD_FAILURE() << "pipe";
            return;
        }
        pid_ = child.pid;
        if (pid_ == 0) ADD_FAILURE() << "cannot start " << VELMOR_KILL_CHILD;
        in_ = fdopen(child.out, "r");
    }
    ~Child() {
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            finish();
        }
        if (in_) fclose(in_);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // The next report; none at the end of its output.
    std::optional<Report> next() {
        char line[256];
        if (!in_ || !std::fgets(line, sizeof line, in_)) return std::nullopt;
        auto r = parse(line);
        if (!r) ADD_FAILURE() << "bad line from the child: " << line;
        if (r) reports.push_back(*r);
        return r;
    }
    void signal(int sig) {
        if (pid_ > 0) kill(pid_, sig);
    }
    // Reads the rest and reaps it; the wait status.
    int finish() {
        while (next()) {
        }
        int status = 0;
        if (pid_ > 0) waitpid(pid_, &status, 0);
        pid_ = 0;
        return status;
    }

    std::vector<Report> reports;

private:
    pid_t pid_ = 0;
    FILE* in_ = nullptr;
};

// The default machine with scatters and bonus symbols drawn as often as
// common fruit, so two minutes of play meet free spins and pick bonuses.
std::string livelyMachine(const TempDir& dir) {
    nlohmann::json m = nlohmann::json::parse(readFile(defaultMachinePath()));
    for (auto& icon : m["iconInfo"])
        if (icon["iconType"] == "Scatter" || icon["iconType"] == "Bonus") icon["frequency"] = "Common";
    return dir.write("lively.json", m.dump(2));
}

std::vector<std::string> args(const std::string& store, const std::string& machine, int seed, std::string frames) {
    return {store, machine, std::to_string(seed), std::move(frames)};
}

// A whole run, never interrupted: what every frame of that seed holds.
std::vector<Report> reference(const TempDir& dir, const std::string& machine, int seed) {
    Child child(
        args(dir.file("reference-" + std::to_string(seed) + ".sqlite3"), machine, seed, std::to_string(kFrames)));
    const int status = child.finish();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    std::vector<Report> frames(1);  // frames[k] is frame k; frame 0 is unused
    for (const Report& r : child.reports)
        if (r.kind == 'F') frames.push_back(r);
    EXPECT_EQ(frames.size(), static_cast<size_t>(kFrames + 1));
    return frames;
}

// What a start finds in the store.
std::optional<Report> restart(const std::string& store, const std::string& machine, int seed) {
    Child child(args(store, machine, seed, "restart"));
    std::optional<Report> found = child.next();
    child.finish();
    return found;
}

struct Lively : ::testing::Test {
    static void SetUpTestSuite() {
        dir = new TempDir;
        machine = livelyMachine(*dir);
        for (int seed : kSeeds) refs[seed] = reference(*dir, machine, seed);
    }
    static void TearDownTestSuite() {
        delete dir;
        dir = nullptr;
        refs.clear();
    }
    static constexpr int kSeeds[] = {7, 8, 9};
    static inline TempDir* dir = nullptr;
    static inline std::string machine;
    static inline std::map<int, std::vector<Report>> refs;
};

TEST_F(Lively, EveryFrameTheStoreHoldsWhatTheGameDecided) {
    std::map<char, int> frames;
    for (const auto& [seed, ref] : refs)
        for (size_t k = 1; k < ref.size(); ++k) {
            const Report& r = ref[k];
            ++frames[r.phase];
            ASSERT_TRUE(sameHoldings(r, r))
                << "seed " << seed << " frame " << k << " (" << r.phase << "): decided " << r.decided << " coins and "
                << r.spins << " free spins, the store holds " << r.stored << " and " << r.storedSpins;
        }
    // The runs meet every phase a kill is to land in.
    for (char phase : {'M', 'm', 'F', 'P', 'I'}) EXPECT_GT(frames[phase], 20) << phase;
}

// One run killed (or sent SIGTERM) just after frame `target` and restarted.
struct KillPlan {
    int run = 0;
    int game = 0;
    long target = 0;
    bool quit = false;
    int delayMicros = 0;
};

struct KillResult {
    std::string problem;          // what went wrong with the run itself
    std::vector<Report> reports;  // what the child said
    int status = 0;
    std::optional<Report> after;  // what the restart found
};

KillResult killAndRestart(const KillPlan& plan, const std::string& store, const std::string& machine) {
    KillResult result;
    {
        Child child(args(store, machine, plan.game, std::to_string(kFrames)));
        while (auto r = child.next())
            if (r->frame >= plan.target) break;
        std::this_thread::sleep_for(std::chrono::microseconds(plan.delayMicros));
        child.signal(plan.quit ? SIGTERM : SIGKILL);
        result.status = child.finish();
        result.reports = child.reports;
    }
    result.after = restart(store, machine, plan.game);
    return result;
}

TEST_F(Lively, KilledAtRandomMomentsARestartFindsEverythingWon) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const char phases[] = {'M', 'm', 'F', 'P', 'I'};
    std::vector<KillPlan> plans;
    for (int run = 0; run < VELMOR_KILL_RUNS; ++run) {
        // Each kind of moment in turn, in a game that has it, at a frame of it.
        const char phase = phases[run % std::size(phases)];
        std::vector<std::pair<int, long>> candidates;
        for (const auto& [game, ref] : refs)
            for (size_t k = 1; k + 1 < ref.size(); ++k)
                if (ref[k].phase == phase) candidates.emplace_back(game, static_cast<long>(k));
        ASSERT_FALSE(candidates.empty()) << phase;
        const auto [game, target] = candidates[std::uniform_int_distribution<size_t>(0, candidates.size() - 1)(random)];
        plans.push_back({run, game, target, run % 7 == 6, std::uniform_int_distribution<int>(0, 400)(random)});
    }
    // A few children at a time.
    std::vector<KillResult> results(plans.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w)
        workers.emplace_back([&] {
            for (size_t i; (i = next++) < plans.size();)
                results[i] = killAndRestart(plans[i], dir->file("run-" + std::to_string(i) + ".sqlite3"), machine);
        });
    for (std::thread& t : workers) t.join();

    std::map<char, int> killsIn;
    int kills = 0, quits = 0, inFlight = 0, losses = 0;
    double coinsLost = 0, coinsReturned = 0;  // found short of what was decided; found beyond it
    auto tally = [&](double decided, double found) {
        ++losses;
        (found < decided ? coinsLost : coinsReturned) += std::fabs(decided - found);
    };
    for (size_t i = 0; i < plans.size(); ++i) {
        const KillPlan& plan = plans[i];
        const KillResult& r = results[i];
        const std::vector<Report>& ref = refs[plan.game];
        SCOPED_TRACE("run " + std::to_string(plan.run) + ", game seed " + std::to_string(plan.game) + ", " +
                     (plan.quit ? "SIGTERM" : "SIGKILL") + " after frame " + std::to_string(plan.target));
        ASSERT_FALSE(r.reports.empty());
        // The same seed plays the same game, up to where this one was stopped.
        long last = 0;
        for (const Report& report : r.reports) {
            if (report.kind != 'F') continue;
            ASSERT_LT(report.frame, static_cast<long>(ref.size()));
            ASSERT_EQ(report.phase, ref[report.frame].phase) << "frame " << report.frame;
            ASSERT_EQ(report.decided, ref[report.frame].decided) << "frame " << report.frame;
            last = report.frame;
        }
        ASSERT_TRUE(r.after) << "the restart said nothing";
        const Report& after = *r.after;
        if (plan.quit) {
            ASSERT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << "status " << r.status;
            const Report& quitAt = r.reports.back();
            ASSERT_EQ(quitAt.kind, 'Q');
            ++quits;
            // A quit saves at a frame's end: the restart has exactly what it decided.
            if (!sameHoldings(after, quitAt)) {
                tally(quitAt.decided, after.stored);
                ADD_FAILURE() << "after the quit at frame " << quitAt.frame << " the store holds " << after.stored
                              << " coins and " << after.storedSpins << " free spins; decided were " << quitAt.decided
                              << " and " << quitAt.spins;
            }
            continue;
        }
        ASSERT_TRUE(WIFSIGNALED(r.status) && WTERMSIG(r.status) == SIGKILL) << "status " << r.status;
        ++kills;
        // The kill came after frame `last`, perhaps in the middle of the next.
        const Report& before = ref[last];
        const Report& during = ref[std::min<size_t>(static_cast<size_t>(last) + 1, ref.size() - 1)];
        ++killsIn[during.phase];
        if (sameHoldings(after, before)) continue;
        if (sameHoldings(after, during)) {
            ++inFlight;
            continue;
        }
        tally(before.decided, after.stored);
        ADD_FAILURE() << "killed after frame " << last << " (" << before.phase << "): the restart finds "
                      << after.stored << " coins, " << after.storedSpins << " free spins; decided were "
                      << before.decided << " (" << before.spins << " free spins) or, a frame on, " << during.decided
                      << " (" << during.spins << ")";
    }
    std::printf(
        "slot kill runs: %d (SIGKILL %d: reels %d, free-spin reels %d, between free spins %d, pick bonus %d, "
        "idle %d; SIGTERM %d); kills that found the frame under way committed: %d; runs that lost or "
        "returned anything: %d (coins lost %.2f, coins wrongly returned %.2f)\n",
        VELMOR_KILL_RUNS, kills, killsIn['M'], killsIn['m'], killsIn['F'], killsIn['P'], killsIn['I'], quits, inFlight,
        losses, coinsLost, coinsReturned);
    EXPECT_EQ(losses, 0);
    EXPECT_GE(kills, VELMOR_KILL_RUNS / 2);
}

TEST_F(Lively, AKillAtEveryWriteOfASpinsStartFindsItWholeOrNotBegun) {
    const int game = kSeeds[0];
    const std::vector<Report>& ref = refs[game];
    // The first spin that starts: idle before its frame, reels moving after it.
    long spin = 0;
    for (size_t k = 2; k < ref.size() && spin == 0; ++k)
        if (ref[k].phase == 'M' && ref[k - 1].phase == 'I') spin = static_cast<long>(k);
    ASSERT_GT(spin, 0);
    const Report& before = ref[spin - 1];
    const Report& started = ref[spin];
    ASSERT_NE(started.storedExperience, before.storedExperience) << "the spin earns experience";
    ASSERT_NE(started.stored, before.stored) << "the spin's stake (and what it won) is stored as it starts";

    int killed = 0, whole = 0, notBegun = 0;
    for (int write = 1;; ++write) {
        SCOPED_TRACE("killed at write " + std::to_string(write) + " of the spin's frame " + std::to_string(spin));
        const std::string store = dir->file("write-" + std::to_string(write) + ".sqlite3");
        Child child({store, machine, std::to_string(game), std::to_string(spin + 1), std::to_string(spin),
                     std::to_string(write)});
        const int status = child.finish();
        if (WIFEXITED(status)) break;  // the frame made fewer writes: every one has been cut
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
        ASSERT_LT(write, 100) << "the spin's frame never ends";
        ++killed;
        std::optional<Report> after = restart(store, machine, game);
        ASSERT_TRUE(after);
        // The stake never without its experience (and what it won), nor the reverse.
        if (sameHoldings(*after, started))
            ++whole;
        else if (sameHoldings(*after, before))
            ++notBegun;
        else
            ADD_FAILURE() << "the store holds " << after->stored << " coins and experience bits " << std::hex
                          << after->storedExperience << "; before the spin " << before.decided << "/"
                          << before.experience << ", after it " << started.decided << "/" << started.experience;
    }
    std::printf("writes of a spin's start killed: %d (whole %d, not begun %d)\n", killed, whole, notBegun);
    EXPECT_GT(killed, 0);
    EXPECT_GT(notBegun, 0);
}

}  // namespace
}  // namespace velmor::testing
