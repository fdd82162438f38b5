// Credits coins through the profile and its store as fast as it can, telling
// the parent on standard output (one write per line) what it is about to
// write ("I") and what has been written ("W"), until it is killed. A second
// argument paces the credits (microseconds between them), as play would.
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "backend/headless/headless_runner.h"
#include "backend/store/sqlite_preferences.h"
#include "platform/engine.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"

namespace {

void report(char what, float coins) {
    char line[32];
    int n = std::snprintf(line, sizeof line, "%c %08x\n", what, std::bit_cast<uint32_t>(coins));
    if (::write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: profile_crash_child STORE [PAUSE_MICROSECONDS]\n");
        return 2;
    }
    const auto pause = std::chrono::microseconds(argc == 3 ? std::atoi(argv[2]) : 0);
    using namespace velmor;
    SqlitePreferences store(argv[1]);
    Engine engine;
    engine.setPreferences(&store);
    UserData* profile = ensureProfile(engine);
    if (!profile) return 4;
    report('S', profile->coins);
    HeadlessRunner runner(engine);
    for (uint32_t i = 1;; ++i) {
        float amount = static_cast<float>(i % 7 + 1);
        report('I', profile->coins + amount);
        profile->AddCoins(amount, false, 1);
        // A write that meets the other copy's lock waits in memory; "W" means in the file.
        while (store.pendingWrites() > 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            store.poll();
        }
        report('W', profile->coins);
        // Saves and frames too, so kills also land in checkpoints and clocks.
        if (i % 64 == 0) profile->SavePrefs();
        if (i % 16 == 0) runner.frame();
        if (pause.count() > 0) std::this_thread::sleep_for(pause);
    }
}
