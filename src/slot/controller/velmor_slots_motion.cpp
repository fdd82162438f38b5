// The reels in motion: the symbols smeared and stretched while a reel runs
// at speed; anticipation, where the reels still to land turn longer behind
// a glowing frame with a rising tone when the landed ones show a feature
// one symbol short; and the slam-stop, which lands every turning reel at
// once. None of it touches the strips: a reel that turns longer winds back
// round its own strip while its symbols are a blur, and lands where it
// always would have, on the face evaluated when the spin began.
#include <algorithm>
#include <cmath>

#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
// The face to come enters the window past this strip index at the top row:
// a reel winding back must do so before.
constexpr int kFaceInSight = 5;
// Cells a wound-back reel keeps below its window, so the window stays full.
constexpr int kCellsBelowWindow = 9;
}  // namespace

bool VelmorSlots::reelsTurning() const {
    if (!spinning) return false;
    for (const ReelInfo& r : reelInfo)
        if (r.spinning) return true;
    return false;
}

// ---- at speed ------------------------------------------------------------------------------

void VelmorSlots::showReelMotion(int key, float speed) {
    if (key < 0 || key >= kReelCount || key >= static_cast<int>(reelInfo.size())) return;
    ReelMotion& m = motion_[static_cast<size_t>(key)];
    const bool fast = reelInfo[key].spinning && speed >= kBlurSpeed;
    if (m.blurred == fast) return;
    m.blurred = fast;
    const float stretch = fast ? kStretchAtSpeed : 1.0f;
    for (SlotInfo& cell : reelInfo[key].slotOrder) {
        if (!cell.sprite || cell.ID < 0 || static_cast<size_t>(cell.ID) >= iconInfo.size()) continue;
        const size_t id = static_cast<size_t>(cell.ID);
        if (auto* r = cell.sprite.get<SpriteRenderer>()) {
            const SpriteId moving = id < motionBlurSprites.size() ? motionBlurSprites[id] : SpriteId{};
            r->sprite = fast && moving ? moving : iconInfo[id].sprite;
        }
        cell.sprite.setLocalScale({iconSize, iconSize * stretch, 1});
    }
}

// ---- anticipation ------------------------------------------------------------------------------

// Whether the face a reel will land on has come into its window.
static bool faceInSight(const VelmorSlots& s, int key, float y) {
    const auto& cells = s.reelInfo[static_cast<size_t>(key)].slotOrder;
    if (cells.empty() || !(cells[0].size.y > 0)) return true;
    const float h = cells[0].size.y;
    const float top = (s.reelOffsetY + h - y) / h;  // the strip index at the top row
    return top > static_cast<float>(static_cast<int>(cells.size()) - kFaceInSight);
}

float VelmorSlots::windBack(int key, float y) {
    ReelMotion& m = motion_[static_cast<size_t>(key)];
    if (m.extraTravel <= 0 || !faceInSight(*this, key, y)) return y;
    const auto& cells = reelInfo[static_cast<size_t>(key)].slotOrder;
    const float h = cells[0].size.y;
    const int most = static_cast<int>(cells.size()) - kCellsBelowWindow;
    const int back = std::min(most, static_cast<int>(std::lround(m.extraTravel / h)));
    if (back < 1) {
        m.extraTravel = 0;
        return y;
    }
    m.extraTravel -= static_cast<float>(back) * h;
    return y + static_cast<float>(back) * h;
}

void VelmorSlots::startAnticipation(int landedKey) {
    if (slamming_) return;
    anticipating_ = true;
    const float seconds = settings_.quickSpin ? kQuickAnticipationSeconds : kAnticipationSeconds;
    const float speed = std::max(curSpinSpeed, 1.0f);
    int step = 0;
    for (int r = landedKey + 1; r < kReelCount && r < static_cast<int>(reelInfo.size()); ++r) {
        if (!reelInfo[r].spinning) continue;
        ++step;
        // A reel already showing its face lands as it is: it never turns away from it again.
        if (faceInSight(*this, r, reelY(r))) continue;
        motion_[static_cast<size_t>(r)].extraTravel = static_cast<float>(step) * seconds * speed;
    }
    log::info("anticipation: the reels after reel ", landedKey + 1, " turn longer");
}

// The frame and the tone follow the next reel to land.
void VelmorSlots::anticipationStep() {
    if (!anticipating_) return;
    int next = -1;
    for (int r = 0; r < static_cast<int>(reelInfo.size()); ++r)
        if (reelInfo[r].spinning) {
            next = r;
            break;
        }
    if (next == teased_) return;
    if (teased_ >= 0 && anticipationFrames[static_cast<size_t>(teased_)])
        anticipationFrames[static_cast<size_t>(teased_)].setActive(false);
    teased_ = next;
    auto* tone = anticipationAudio ? anticipationAudio.get<AudioSource>() : nullptr;
    if (next < 0) {
        if (tone) tone->stop();
        return;
    }
    if (GameObject frame = anticipationFrames[static_cast<size_t>(next)]) frame.setActive(true);
    if (tone) {
        if (ClipId pitched = anticipationTones[static_cast<size_t>(next)]) tone->clip = pitched;
        tone->play();
    }
}

void VelmorSlots::stopAnticipation() {
    for (ReelMotion& m : motion_) m.extraTravel = 0;
    for (GameObject frame : anticipationFrames)
        if (frame && frame.activeSelf()) frame.setActive(false);
    if (anticipating_)
        if (auto* tone = anticipationAudio ? anticipationAudio.get<AudioSource>() : nullptr) tone->stop();
    anticipating_ = false;
    teased_ = -1;
}

// ---- the slam-stop --------------------------------------------------------------------------

bool VelmorSlots::SlamStop() {
    if (!reelsTurning()) return false;
    ++slamStops_;
    stopAnticipation();
    slamming_ = true;
    // Reels that land together knock as one: each a little softer, the
    // chord of them no louder than a slam should be.
    int landing = 0;
    for (const ReelInfo& reel : reelInfo) landing += reel.spinning;
    knockScale_ = 1 / std::sqrt(static_cast<float>(std::max(1, landing)));
    // In order, as reels landing in one frame always do; each lands with its rebound.
    for (int key = 0; key < numOfReels && key < static_cast<int>(reelInfo.size()); ++key) {
        ReelInfo& reel = reelInfo[key];
        if (!reel.spinning) continue;
        RepositionReel(key, reel.targetPosition - reboundAmount);
        reachStop(key);
    }
    slamming_ = false;
    knockScale_ = 1;
    log::info("slam-stop");
    return true;
}

// Whether a screen point lies on the reel window.
bool VelmorSlots::onReels(Vec2 position) const {
    const Camera* cam = camera();
    if (!cam || reelInfo.empty() || reelInfo.front().slotOrder.empty() || reelInfo.back().slotOrder.empty())
        return false;
    const Vec2 cell = reelInfo.front().slotOrder.front().size;
    const float left = reelInfo.front().slotOrder.front().sprite.position().x - cell.x / 2;
    const float right = reelInfo.back().slotOrder.front().sprite.position().x + cell.x / 2;
    const float top = reelOffsetY + 1.5f * cell.y, bottom = reelOffsetY - 2.5f * cell.y;
    const Vec3 a = cam->worldToScreenPoint({left, bottom, 0}), b = cam->worldToScreenPoint({right, top, 0});
    return position.x >= std::min(a.x, b.x) && position.x <= std::max(a.x, b.x) && position.y >= std::min(a.y, b.y) &&
           position.y <= std::max(a.y, b.y);
}

}  // namespace velmor
