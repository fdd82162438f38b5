// SpinWheel: the wheel itself. It draws a slice, turns for 5 or 10 seconds
// along an easing curve, lands exactly on the drawn slice, pays it through
// the screen's manager, and plays the idle show, the pegs' ticks and the
// won slice's blink. The pointer's contacts come from the wheel's angle.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "bonus/wheel/pointer_track.h"
#include "platform/audio_source.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "platform/sprite_renderer.h"

namespace velmor::Quillon {

class ChunkSlice;
class DropDown;
class UIManager;

inline constexpr const char* kSlotScene = "ZuzaziDiz";

class SpinWheel : public Behavior, public Scriptable {
public:
    // The scene's one wheel (a search of the scene; none outside it).
    static SpinWheel* Instance(const World& world);

    DropDown* dropDown = nullptr;
    SpriteRenderer* circleBorderSpRend = nullptr;
    SpriteRenderer* arrowBgSpRend = nullptr;
    ClipId pointHitSound{};
    GameObject buttoncollect;
    GameObject scoreimage;
    GameObject scoretext;
    GameObject starttext;
    GameObject chunksParent;
    std::array<SpriteId, 2> pointSp{};  // [0] peg normal, [1] peg lit
    std::array<SpriteId, 2> chunkSp{};  // [0] slice normal, [1] slice lit
    SpriteId circleBorderSp{};
    SpriteId arrowBgSp{};
    std::function<float(float)> animationCurve;
    bool spinning = false;
    float anglePerItem = 0;
    int32_t randomTime = 1;
    float timer = 1;
    float vracanjetajmera = 0.5f;
    bool spinend = true;
    std::vector<AudioSource*> audSource;
    std::vector<ChunkSlice*> chunkSlices;
    // Shown with a burst of coins when a coin reward lands.
    GameObject coinShower;
    ClipId winClip{}, spinClip{};

    int32_t SelectedReward() const { return _selectReward; }
    void SelectedReward(int32_t index);

    void onStart() override;
    void onFrame() override;

    void StartSpin();
    Routine SpinTheWheel(float time, float maxAngle);
    void RewardPlayer();
    void SetupWheel();
    void SetWheelTheme(int index);
    void OnThemeChanged(int themeID);
    void WheelAnimation(bool playAnim);
    void PlayHitClip();
    void HitStart(SpriteRenderer* peg);
    void HitEnd(SpriteRenderer* peg);
    void Collectbutton();

    // The wheel's rotation about the screen axis, and turning it (which
    // moves the pointer over slices and pegs).
    float angle() const;
    void setAngle(float degrees);
    int32_t drawnSlice() const { return drawn_; }
    int32_t theme() const { return theme_; }
    // The colour the current skin gives slice `index`.
    Color sliceColor(int32_t index) const;

    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Routine IdleShow();
    UIManager* manager() const;
    void paintAll(bool litOdd);
    void blinkWonSlice();
    void answerEscape();

    int32_t _selectReward = 0;
    int32_t drawn_ = -1;  // k of the latest spin; none before the first
    int32_t theme_ = 0;
    std::unique_ptr<PointerTrack> track_;
};

}  // namespace velmor::Quillon
