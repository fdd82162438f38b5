/*
 * Shows one slice's reward and paints its background and pegs. onStart finds the slice's index and
 * takes the reward at that index from the shared setup; the painting methods fetch the current
 * sprites from the wheel on each call, so a new skin shows at the next repaint. Two optional
 * routines animate the pegs and the background, and the pointer's entry reports the index back to
 * the wheel.
 */
#include "bonus/wheel/chunk_slice.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bonus/wheel/point_collider.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/wheel_art.h"
#include "bonus/wheel/wheel_layout.h"
#include "platform/engine.h"

namespace velmor::Quillon {

namespace {
constexpr float kStep = 0.1f;
// The quantity's text fits the slice's width where it sits (bold digits
// are about 0.7 of the line height wide).
constexpr float kValueHeight = 0.28f;
// A slice is 2 r tan(pi / kSliceCount) wide at radius r; the text may fill 86 % of that.
const float kValueWidth = 0.86f * 2 * kValueRadius * std::tan(3.14159265f / kSliceCount);
constexpr float kDigitWidth = 0.7f;
}  // namespace

void ChunkSlice::onStart() {
    const GameObject parent = object().parent();
    myIndex = 0;
    if (parent)
        for (size_t i = 0; i < parent.childCount(); ++i)
            if (parent.child(i) == object()) myIndex = static_cast<int32_t>(i);
    const SpinWheelSetup& setup = SpinWheelSetup::Instance();
    // A slice beyond the end of the reward list keeps the icon and text it already has.
    if (static_cast<size_t>(myIndex) >= setup.rewarItem.size()) return;
    const RewardItem& reward = setup.rewarItem[static_cast<size_t>(myIndex)];
    rewardType = reward.rewardType;
    if (iconSpRend) iconSpRend->sprite = rewardIcon(engine().assets(), reward);
    if (valueText) {
        valueText->text = std::to_string(reward.rewardQuantity);
        // Four digits are about 2.8 line heights wide, so the height is held to kValueWidth / 2.8;
        // short numbers stop at kValueHeight.
        const float fit = kValueWidth / (kDigitWidth * static_cast<float>(valueText->text.size()));
        valueText->characterSize = std::min(kValueHeight, fit);
    }
}

void ChunkSlice::Paint(bool lit) {
    SpinWheel* wheel = SpinWheel::Instance(world());
    if (!spRend || !wheel) return;
    spRend->sprite = wheel->chunkSp[lit ? 1 : 0];
    // The pale normal slice takes its colour from the skin; the lit one shines in its own.
    spRend->color = lit ? Color::white() : wheel->sliceColor(myIndex);
}

void ChunkSlice::paintPeg(size_t peg, bool lit) {
    SpinWheel* wheel = SpinWheel::Instance(world());
    if (!wheel || peg >= pointCollider.size() || !pointCollider[peg]) return;
    if (SpriteRenderer* s = pointCollider[peg]->pointSprite) s->sprite = wheel->pointSp[lit ? 1 : 0];
}

void ChunkSlice::PaintPegs() {
    for (size_t i = 0; i < pointCollider.size(); ++i) paintPeg(i, false);
}

void ChunkSlice::AnimatePoints(bool animate) {
    // Taking the old id out first means a repeated call replaces the running chase instead of
    // adding a second.
    stopRoutine(std::exchange(chaser_, 0));
    if (animate) {
        chaser_ = startRoutine(ChasePoints());
    } else {
        // The chase may have been stopped while a peg was lit, so all are set back.
        PaintPegs();
    }
}

Routine ChunkSlice::ChasePoints() {
    // Without pegs the endless loop below would never reach its co_await and would hang the game.
    if (pointCollider.empty()) co_return;
    for (;;) {
        for (size_t i = 0; i < pointCollider.size(); ++i) {
            paintPeg(i, true);
            co_await waitSeconds(kStep);
            paintPeg(i, false);
        }
    }
}

void ChunkSlice::AnimateChunkLoop(bool animate) {
    stopRoutine(std::exchange(loop_, 0));
    if (animate) {
        loop_ = startRoutine(BlinkLoop());
    } else {
        Paint(false);
    }
}

Routine ChunkSlice::BlinkLoop() {
    for (;;) {
        Paint(true);
        co_await waitSeconds(kStep);
        Paint(false);
        co_await waitSeconds(kStep);
    }
}

void ChunkSlice::OnPointerEnter() {
    Paint(true);
    if (SpinWheel* wheel = SpinWheel::Instance(world())) wheel->SelectedReward(myIndex);
}

void ChunkSlice::OnPointerExit() {
    Paint(false);
}

}  // namespace velmor::Quillon
