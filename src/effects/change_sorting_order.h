// ChangeSortingOrder: lifts its object's mesh (or world text) to sorting
// order 16 when it first becomes active, above the sprites of a scene.
#pragma once

#include "platform/behavior.h"

namespace velmor {

class ChangeSortingOrder : public Behavior {
public:
    static constexpr int kSortingOrder = 16;

    void onStart() override;
};

}  // namespace velmor
