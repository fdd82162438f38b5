// Starts a program whose standard output comes back through a pipe, for
// tests that kill or crash a child at a moment it reports.
#pragma once

#include <spawn.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace velmor::testing {

struct PipedChild {
    pid_t pid = 0;  // 0: it could not be started
    int out = -1;   // the read end of its standard output, when a pipe was made
};

inline PipedChild spawnPiped(std::vector<std::string> argv) {
    PipedChild child;
    int fds[2];
    if (pipe(fds) != 0) return child;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    std::vector<char*> args;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    if (posix_spawn(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) child.pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    child.out = fds[0];
    return child;
}

}  // namespace velmor::testing
