// Where the game's shipped data files (machines, configuration) are found.
#pragma once

#include <string>

namespace velmor {

// $VELMOR_DATA_DIR when set; else <prefix>/share/velmor-slots beside an
// installed executable; else the source tree's data folder (a build that
// was never installed).
std::string shippedDataDir();

}  // namespace velmor
