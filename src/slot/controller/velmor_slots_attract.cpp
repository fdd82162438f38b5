// The idle attract: once the machine has waited 30 seconds with no input,
// it previews its paylines one by one while a shimmer runs across the
// symbols; the first key, press, touch or pointer move stops it at once and
// leaves the screen as it was (and then does what it would have done). It
// only runs on a machine at rest that shows nothing else: no spin, no win
// on show, no free spins, autoplay, bonus game, banner or panel.
#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kLineSeconds = 0.6f;    // each payline's turn
constexpr float kShimmerPeriod = 2.4f;  // a wave across the face this often
constexpr float kShimmerStep = 0.15f;   // from one diagonal of cells to the next
constexpr float kShimmerLit = 0.14f;    // how long a cell is lit either side of its moment
}  // namespace

bool VelmorSlots::attractAllowed() const {
    const UserData* u = userData;
    if (!u || spinning || u->inBonusGame || u->scatterSpinning || u->scattersLeft > 0 || autoplayRunning())
        return false;
    if (displayWinningLine || bannerShown() || presentationSkippable() || showPayTable || machineBlocked())
        return false;
    return !shown(SettingsPanel) && !shown(MenuPanel) && !shown(InfoPanel) && !shown(TriplePayoutPanel) &&
           !shown(RateUsPanel) && !shown(NoInternetPanel);
}

static bool anyInput(const InputState& in, Vec2 lastPointer) {
    return in.pointerDown || in.pointerUp || in.pointerHeld || in.keysDown.any() || in.keysHeld.any() ||
           !in.touches.empty() || in.pointerPosition.x != lastPointer.x || in.pointerPosition.y != lastPointer.y;
}

template <class Visit>
void VelmorSlots::forEachFaceLook(Visit visit) {
    for (int r = 0; r < static_cast<int>(reelInfo.size()) && r < kReelCount; ++r) {
        auto& cells = reelInfo[r].slotOrder;
        for (int row = 0; row < kRowCount && row < static_cast<int>(cells.size()); ++row) {
            SlotInfo& cell = cells[cells.size() - 1 - static_cast<size_t>(row)];
            if (auto* look = cell.sprite ? cell.sprite.get<SpriteRenderer>() : nullptr)
                visit(static_cast<size_t>(r * kRowCount + row), cell, *look);
        }
    }
}

void VelmorSlots::attractStep(float dt) {
    const InputState& in = engine().input();
    const bool input = anyInput(in, lastPointer_);
    lastPointer_ = in.pointerPosition;
    if (input || !attractAllowed()) {
        if (attracting_) stopAttract();
        idleSeconds_ = 0;
        return;
    }
    idleSeconds_ += dt;
    if (!attracting_) {
        if (idleSeconds_ >= kIdleAttractAfter) startAttract();
        return;
    }
    attractClock_ += dt;
    // The paylines in turn.
    const int active = std::min<int>(lineCount, static_cast<int>(linesInfo.lineInfo.size()));
    if (active > 0) {
        const int current = static_cast<int>(attractClock_ / kLineSeconds) % active;
        if (current != attractLine_) {
            if (attractLine_ >= 0)
                if (GameObject p = linesInfo.lineInfo[static_cast<size_t>(attractLine_)].lineParent) p.setActive(false);
            attractLine_ = current;
            if (GameObject p = linesInfo.lineInfo[static_cast<size_t>(current)].lineParent) p.setActive(true);
        }
    }
    // The shimmer: a diagonal wave from the top-left cell.
    const float wave = std::fmod(attractClock_, kShimmerPeriod);
    forEachFaceLook([&](size_t face, SlotInfo& cell, SpriteRenderer& look) {
        if (face >= attractSprites_.size()) return;
        const int r = static_cast<int>(face) / kRowCount, row = static_cast<int>(face) % kRowCount;
        const bool lit = std::fabs(wave - static_cast<float>(r + row) * kShimmerStep) < kShimmerLit;
        const size_t id = static_cast<size_t>(cell.ID);
        const SpriteId shimmer = id < shimmerSprites.size() ? shimmerSprites[id] : SpriteId{};
        const SpriteId want = lit && shimmer ? shimmer : attractSprites_[face];
        if (!(look.sprite == want)) look.sprite = want;
    });
}

void VelmorSlots::startAttract() {
    attracting_ = true;
    attractClock_ = 0;
    attractLine_ = -1;
    attractLinesShown_.clear();
    for (LineInfo& l : linesInfo.lineInfo) {
        attractLinesShown_.push_back(l.lineParent && l.lineParent.activeSelf());
        if (l.lineParent) l.lineParent.setActive(false);
    }
    attractSprites_.assign(kFaceSize, SpriteId{});
    forEachFaceLook([&](size_t face, SlotInfo&, SpriteRenderer& look) { attractSprites_[face] = look.sprite; });
    log::info("idle: the machine shows its paylines");
}

// Back to exactly what was shown before.
void VelmorSlots::stopAttract() {
    attracting_ = false;
    for (size_t i = 0; i < linesInfo.lineInfo.size() && i < attractLinesShown_.size(); ++i)
        if (GameObject p = linesInfo.lineInfo[i].lineParent) p.setActive(attractLinesShown_[i]);
    forEachFaceLook([&](size_t face, SlotInfo&, SpriteRenderer& look) {
        if (face < attractSprites_.size() && attractSprites_[face]) look.sprite = attractSprites_[face];
    });
    attractLine_ = -1;
}

}  // namespace velmor
