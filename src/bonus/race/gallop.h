// GallopAnimator: the horse's animation controller. It shows the frames
// of one stride in turn; `speed` scales the pace (the horse sets it from
// its own speed every frame), so a faster horse strides faster.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/behavior.h"

namespace velmor::race {

class GallopAnimator : public Behavior {
public:
    std::vector<SpriteId> frames;   // one stride
    float stridesPerSecond = 1.6f;  // at speed 1
    float speed = 0;

    void onFrame() override;
    size_t frameIndex() const;

private:
    float phase_ = 0;  // strides, 0..1
};

}  // namespace velmor::race
