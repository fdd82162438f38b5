// Plays the short session (short_session.h) on the store at STORE, with the
// fault layer under SQLite killing the process at write KILL_AT (0: never).
// After each step it tells the parent, one write per line, the profile's
// state and whether all of it is in the file ("C coins experience level",
// floats as bits; "P ..." while changes wait in memory); at the end, the
// writes it made ("T n").
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "backend/store/sqlite_preferences.h"
#include "short_session.h"
#include "support/fault_vfs.h"

namespace {

void say(const char* line, int n) {
    if (::write(STDOUT_FILENO, line, static_cast<size_t>(n)) != n) _exit(3);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: profile_fault_child STORE KILL_AT\n");
        return 2;
    }
    using namespace velmor;
    testing::installFaultVfs();
    testing::setFaultPlan({.killAtWrite = std::atoi(argv[2])});
    {
        SqlitePreferences store(argv[1]);
        testing::GameStart game(store);
        UserData* profile = game.profile;
        if (!profile) return 4;
        auto report = [&] {
            char line[64];
            int n = std::snprintf(line, sizeof line, "%c %08x %08x %d\n", store.pendingWrites() == 0 ? 'C' : 'P',
                                  std::bit_cast<uint32_t>(profile->coins), std::bit_cast<uint32_t>(profile->experience),
                                  profile->level);
            say(line, n);
        };
        testing::playShortSession(*profile, game.runner, report);
        game.engine.quit();
        report();
    }
    char line[32];
    say(line, std::snprintf(line, sizeof line, "T %d\n", testing::faultVfsWrites()));
    return 0;
}
