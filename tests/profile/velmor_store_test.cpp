// The game's executable keeps the profile in <data dir>/prefs.sqlite3, where
// the sqlite3 command can read it.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

// POSIX leaves it to the program to declare this. It is handed on so that the child gets this
// process's environment.
extern char** environ;

namespace velmor {
namespace {

struct Ran {
    int status = -1;  // exit code, or -1 when it could not start or was killed
    std::string out;
    std::string err;
};

std::string slurp(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs a program (found on the PATH when it has no slash), no shell involved.
Ran run(std::vector<std::string> args, const testing::TempDir& dir) {
    Ran ran;
    // Output goes to files rather than pipes, so a program that writes a lot cannot block while
    // this one waits for it to end.
    std::string outPath = dir.file("stdout.txt"), errPath = dir.file("stderr.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, which is taken by value because argv wants
    // writable characters. The strings must stay unchanged until the spawn, and the list has to
    // end with a null pointer.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Returns the error number itself instead of setting errno. On failure there is no child to
    // wait for, and status keeps its -1.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return ran;
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) ran.status = WEXITSTATUS(status);
    ran.out = slurp(outPath);
    ran.err = slurp(errPath);
    return ran;
}

TEST(VelmorStoreTest, AFirstHeadlessRunLeavesTheFirstRunKeysReadableWithSqlite3) {
    testing::TempDir dir;
    std::string data = dir.file("data");
    Ran game = run({VELMOR_EXE, "--headless", "--seconds", "2", "--data-dir", data, "--scene", "ZuzaziDiz"}, dir);
    // Both the exit code and the message must match before the test is skipped, so any other
    // failure of the game is still reported below.
    if (game.status == 2 && game.err.find("unknown scene 'ZuzaziDiz'") != std::string::npos)
        GTEST_SKIP() << "velmor has no slot scene yet, so nothing in it makes the profile";
    ASSERT_EQ(game.status, 0) << game.err;

    // The separator is given outright, so the rows read key|type|value whatever the user's own
    // sqlite3 settings say.
    Ran query =
        run({"sqlite3", "-separator", "|", data + "/prefs.sqlite3", "SELECT key, type, value FROM prefs ORDER BY key"},
            dir);
    if (query.status == -1) GTEST_SKIP() << "the sqlite3 command is not installed";
    ASSERT_EQ(query.status, 0) << query.err;
    std::vector<std::string> rows;
    std::istringstream lines(query.out);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    using ::testing::Contains;
    using ::testing::StartsWith;
    // Each row is looked for on its own, so further keys in the table do not fail the test.
    for (const char* row :
         {"BonusGame|int|4", "Coins|float|1000.0", "Experience|float|0.0", "ExperienceToLevel|float|1000.0",
          "InterstitialCounter|int|0", "JokerBr|int|1", "LastLevelExperience|float|0.0", "Level|int|1",
          "ReviewCounter|int|2", "rateUsCounter|int|1"})
        EXPECT_THAT(rows, Contains(row));
    // Checks the type and the leading minus sign, not the full text of the moment.
    EXPECT_THAT(rows, Contains(StartsWith("LastFreeBonus|string|-")));
}

}  // namespace
}  // namespace velmor
