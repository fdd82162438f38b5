// AudioInfo: one clip of a component's positional sound list, one of the
// slot's records. The slot controller and the profile both keep their
// sounds as arrays of these.
#pragma once

#include <string>

#include "platform/assets.h"

namespace velmor {

struct AudioInfo {
    std::string clipName;  // a label for slot makers; nothing reads it
    float audioVolume = 1;
    ClipId audioClip{};
};

}  // namespace velmor
