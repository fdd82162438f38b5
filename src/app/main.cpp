// velmor: the game's executable.
#include <string>
#include <vector>

#include "app/velmor_main.h"

// Drops argv[0], the program's name, and returns runVelmor's exit code.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return velmor::runVelmor(args);
}
