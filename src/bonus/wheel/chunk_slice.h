// ChunkSlice: one of the wheel's 16 slices — its background, its reward's
// icon and quantity, and its three pegs. It knows its reward by its place
// among the wheel's slices.
#pragma once

#include <cstdint>
#include <vector>

#include "bonus/wheel/wheel_setup.h"
#include "platform/behavior.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"

namespace velmor::Quillon {

class PointCollider;
class SpinWheel;

class ChunkSlice : public Behavior {
public:
    SpriteRenderer* iconSpRend = nullptr;
    SpriteRenderer* spRend = nullptr;  // the slice's background
    RewardType rewardType = RewardType::Coin;
    TextMesh* valueText = nullptr;
    std::vector<PointCollider*> pointCollider;  // three are used
    int32_t myIndex = 0;

    void onStart() override;

    // The pegs light one after another, over and over (the idle show).
    void AnimatePoints(bool animate);
    // The slice blinks, lit and normal by turns. Offered for the scene; the wheel does not use it.
    void AnimateChunkLoop(bool animate);
    // The pointer enters / leaves the slice.
    void OnPointerEnter();
    void OnPointerExit();

    // The background as the wheel's normal or lit slice sprite of the moment.
    void Paint(bool lit);
    // Each peg back to the wheel's normal peg.
    void PaintPegs();

private:
    Routine ChasePoints();
    Routine BlinkLoop();
    void paintPeg(size_t peg, bool lit);

    RoutineId chaser_ = 0;
    RoutineId loop_ = 0;
};

}  // namespace velmor::Quillon
