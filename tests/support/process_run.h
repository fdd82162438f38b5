// One of our programs run as a user's shell runs it: in a folder of its own,
// input from a file, output and errors captured for the test to read.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_dir.h"

namespace velmor::testing {

struct ProcessRun {
    int code = -1;  // the exit status; -1 when the program did not exit by itself
    std::string out, err;
};

// `command` is a shell command line (quote what needs quoting); it runs in
// `dir` with the dummy audio driver and standard input from `input`.
inline ProcessRun runProcess(const std::string& command, const std::filesystem::path& dir,
                             const std::string& input = "/dev/null") {
    const std::filesystem::path out = dir / "process-out.txt", err = dir / "process-err.txt";
    const std::string line = "cd '" + dir.string() + "' && SDL_AUDIODRIVER=dummy " + command + " <'" + input + "' >'" +
                             out.string() + "' 2>'" + err.string() + "'";
    const int status = std::system(line.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(out), readFile(err)};
}

}  // namespace velmor::testing
