/*
 * Picks the data folder from the environment, the running executable's location or a build-time
 * path, in that order.
 */
#include "platform/data_dir.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace velmor {

std::string shippedDataDir() {
    if (const char* dir = std::getenv("VELMOR_DATA_DIR"); dir && *dir) return dir;
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // An executable at /opt/game/bin/run gives /opt/game/share/velmor-slots, accepted only if
        // the default machine file is there.
        std::filesystem::path installed = exe.parent_path().parent_path() / "share" / "velmor-slots";
        if (std::filesystem::is_regular_file(installed / "machines" / "default.json", ec)) return installed.string();
    }
    return VELMOR_SOURCE_DATA_DIR;
}

}  // namespace velmor
