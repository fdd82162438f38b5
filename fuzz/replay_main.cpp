// Replays inputs through a fuzz target without libFuzzer, so the ordinary
// test build keeps every target compiling and every seed and past finding
// passing. Arguments are files or folders (read recursively); a fault in the
// target aborts the process, which fails the test.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    int inputs = 0;
    bool unreadable = false;
    const auto one = [&](const fs::path& file) { replay(file) ? ++inputs : unreadable = true; };
    for (int i = 1; i < argc; ++i) {
        std::error_code ec;
        if (fs::is_directory(argv[i], ec)) {
            for (const auto& entry : fs::recursive_directory_iterator(argv[i]))
                if (entry.is_regular_file()) one(entry.path());
        } else {
            one(argv[i]);
        }
    }
    // An unreadable or empty corpus would make the test pass for nothing.
    if (unreadable || inputs == 0) {
        std::fprintf(stderr, "%s\n", unreadable ? "an input could not be read" : "no inputs to replay");
        return 1;
    }
    // The empty input is every target's first case under libFuzzer too.
    LLVMFuzzerTestOneInput(nullptr, 0);
    std::printf("%d inputs replayed\n", inputs);
    return 0;
}
