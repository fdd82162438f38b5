/*
 * Runs the prize wheel from its idle show to the payout. Set-up gathers the slices, tick sources
 * and pointer track; a spin draws its result first and then turns the wheel to it. Every step of
 * the turn goes through setAngle, which converts the change of angle into slice and peg events,
 * and those call back into the wheel for the selection, sprites and ticks. Two flags separate the
 * phases: spinning blocks a new turn and leaving, while spinend holds back the blinking of the won
 * slice.
 */
#include "bonus/wheel/spin_wheel.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "bonus/wheel/chunk_slice.h"
#include "bonus/wheel/drop_down.h"
#include "bonus/wheel/point_collider.h"
#include "bonus/wheel/ui_manager.h"
#include "bonus/wheel/wheel_rules.h"
#include "bonus/wheel/wheel_setup.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/particles.h"
#include "platform/ui.h"

namespace velmor::Quillon {

namespace {
// Knocks can come faster than the tick clip ends, so up to five may sound at once.
constexpr int kTickSources = 5;
constexpr float kShowPause = 0.2f;
constexpr float kShowStep = 0.1f;
}  // namespace

SpinWheel* SpinWheel::Instance(const World& world) {
    return world.findComponent<SpinWheel>(true);
}

UIManager* SpinWheel::manager() const {
    return UIManager::Instance(world());
}

void SpinWheel::declareOperations(Operations& ops) {
    ops.add("StartSpin", [this] { StartSpin(); });
    ops.add("Collectbutton", [this] { Collectbutton(); });
    ops.add("OnThemeChanged", [this](int theme) { OnThemeChanged(theme); });
}

void SpinWheel::SelectedReward(int32_t index) {
    const auto count = static_cast<int32_t>(SpinWheelSetup::Instance().rewarItem.size());
    // The inner max keeps the upper bound from dropping to -1 with no rewards, which std::clamp
    // does not allow; the selection is then 0.
    _selectReward = std::clamp(index, 0, std::max(0, count - 1));
}

Color SpinWheel::sliceColor(int32_t index) const {
    const UIManager* ui = manager();
    if (!ui) return Color::white();
    // Four colours repeat around the wheel, so slice 5 takes colour 1; a negative index counts as
    // 0.
    return ui->sliceColors[static_cast<size_t>(theme_)][static_cast<size_t>(std::max(index, 0)) % 4];
}

float SpinWheel::angle() const {
    return normalizedAngle(object().eulerAngles().z);
}

void SpinWheel::setAngle(float degrees) {
    object().setEulerAngles({0, 0, degrees});
    // Until SetupWheel has made the track, the wheel turns without raising events.
    if (!track_) return;
    // What the pointer meets on the way, as a trigger and pegs would report it.
    const PointerEvents events = track_->move(degrees);
    // The track covers kSliceCount slices whatever the scene holds, so both lookups give null for
    // a slice or peg that is not there.
    auto slice = [this](int32_t i) -> ChunkSlice* {
        return i >= 0 && static_cast<size_t>(i) < chunkSlices.size() ? chunkSlices[static_cast<size_t>(i)] : nullptr;
    };
    auto peg = [&](PegRef p) -> PointCollider* {
        ChunkSlice* s = slice(p.slice);
        return s && static_cast<size_t>(p.peg) < s->pointCollider.size() ? s->pointCollider[static_cast<size_t>(p.peg)]
                                                                         : nullptr;
    };
    // Leaving is handled before entering, so the old slice is back to normal before the new one
    // lights and becomes the selection.
    if (events.sliceLeft)
        if (ChunkSlice* s = slice(*events.sliceLeft)) s->OnPointerExit();
    if (events.sliceEntered)
        if (ChunkSlice* s = slice(*events.sliceEntered)) s->OnPointerEnter();
    for (PegRef p : events.pegsLeft)
        if (PointCollider* c = peg(p)) c->OnCollisionEnd();
    for (PegRef p : events.pegsMet)
        if (PointCollider* c = peg(p)) c->OnCollisionBegin();
}

// ---- set-up ---------------------------------------------------------------------------

void SpinWheel::onStart() {
    if (!animationCurve) animationCurve = spinCurve;
    // Clamped because the number indexes the skin arrays below.
    const int t = std::clamp(static_cast<int>(SpinWheelSetup::Instance().theme), 0, kThemeCount - 1);
    theme_ = t;
    if (const UIManager* ui = manager()) {
        const auto i = static_cast<size_t>(t);
        chunkSp[0] = ui->chunkSp[i];
        pointSp[0] = ui->dotSp[i];
        circleBorderSp = ui->circleBorderSp[i];
        arrowBgSp = ui->arrowSp[i];
    }
    SetupWheel();
    if (dropDown) {
        // The skin is already in place, so the chooser is set without notice and gets its listener
        // afterwards.
        dropDown->setValueWithoutNotify(t);
        dropDown->onValueChanged = [this](int theme) { OnThemeChanged(theme); };
    }
}

void SpinWheel::SetupWheel() {
    spinning = false;
    const SpinWheelSetup& setup = SpinWheelSetup::Instance();
    // Sixteen rewards give 22.5 degrees each; the max avoids a division by zero when there are
    // none.
    anglePerItem = 360.0f / static_cast<float>(std::max<size_t>(1, setup.rewarItem.size()));
    chunkSlices.clear();
    if (chunksParent)
        for (GameObject child : chunksParent.children())
            if (auto* s = child.get<ChunkSlice>()) chunkSlices.push_back(s);
    // Slices are laid out at negative angles: at 22.5 degrees each, slice 2 stands at -45.
    for (size_t i = 0; i < chunkSlices.size() && i < kSliceCount; ++i)
        chunkSlices[i]->object().setLocalEulerAngles({0, 0, -static_cast<float>(i) * anglePerItem});
    if (circleBorderSpRend) circleBorderSpRend->sprite = circleBorderSp;
    if (arrowBgSpRend) arrowBgSpRend->sprite = arrowBgSp;
    // The sources are added once; running the set-up again reuses them.
    if (audSource.empty())
        for (int i = 0; i < kTickSources; ++i) {
            auto& a = object().add<AudioSource>();
            a.clip = pointHitSound;
            a.playOnCreate = false;
            a.loop = false;
            audSource.push_back(&a);
        }
    track_ = std::make_unique<PointerTrack>(kSliceCount, anglePerItem);
    // Taken from the angle as it stands, so the first move is measured from here and not from
    // zero.
    track_->reset(angle());
    WheelAnimation(true);
}

// ---- a spin -----------------------------------------------------------------------------

void SpinWheel::StartSpin() {
    if (spinning) return;
    const SpinWheelSetup& setup = SpinWheelSetup::Instance();
    // The outcome is settled here, before the wheel moves; the turn that follows merely shows it.
    const SpinPlan plan =
        planSpin(engine().random(), setup.speed, anglePerItem, static_cast<int32_t>(setup.rewarItem.size()));
    randomTime = plan.randomTime;
    drawn_ = plan.slice;
    // This stops all of the wheel's routines, so it must come before the spin is started below or
    // it would stop the spin too.
    WheelAnimation(false);
    // The last result steps aside while the wheel turns again.
    spinend = true;
    show(scoreimage, false);
    show(scoretext, false);
    pressable(buttoncollect, false);
    if (auto* t = starttext ? starttext.get<UiText>() : nullptr) t->text = "Good luck!";
    show(starttext, true);
    if (spinClip && !audSource.empty()) audSource.front()->playOneShot(spinClip);
    startRoutine(SpinTheWheel(plan.time, plan.maxAngle));
}

Routine SpinWheel::SpinTheWheel(float time, float maxAngle) {
    spinning = true;
    float elapsed = 0;
    // Read through angle(), which is normalised, so the start does not carry the raw angle set by
    // an earlier spin.
    const float startAngle = angle();
    const float distance = maxAngle - startAngle;
    // A time of zero skips the loop, and with it the division, and the wheel goes straight to
    // maxAngle.
    while (elapsed < time) {
        // From 30 to 1470 degrees the distance is 1440, so a curve value of 0.5 puts the wheel at
        // 30 + 720 = 750.
        setAngle(startAngle + distance * animationCurve(elapsed / time));
        elapsed += engine().deltaTime();
        co_await waitFrame();
    }
    // Exactly the drawn slice, whatever the curve and the frames made of the way there.
    setAngle(maxAngle);
    // The pointer's last events may have left a slice or pegs lit; all are painted normal before
    // the won slice starts to blink.
    WheelAnimation(false);
    // The selection followed the pointer during the turn. Setting it to the drawn slice must
    // precede RewardPlayer, which pays by the selection.
    SelectedReward(drawn_);
    RewardPlayer();
    spinning = false;
    show(starttext, false);
    show(scoreimage, true);
    show(scoretext, true);
    show(buttoncollect, true);
    pressable(buttoncollect, true);
    if (UIManager* ui = manager()) ui->arrangeButtons();
    // Cleared last, which lets blinkWonSlice begin.
    spinend = false;
}

void SpinWheel::RewardPlayer() {
    log::info("You have won ", SelectedReward());
    UIManager* ui = manager();
    if (!ui) return;
    // The reward first, so the paid button is armed by the counter as it now stands.
    if (auto coins = coinReward(SpinWheelSetup::Instance(), SelectedReward())) {
        ui->ManipulateCoins(*coins);
        if (coinShower)
            if (auto* p = coinShower.get<ParticleEmitter>()) p->play();
        // The spin clip uses the first source, so the win clip goes to the second.
        if (winClip && audSource.size() > 1) audSource[1]->playOneShot(winClip);
    }
    // Reached whether or not the slice paid coins.
    ui->SpinCompleted();
}

void SpinWheel::Collectbutton() {
    // Leaving during a turn would load the slot before RewardPlayer has paid.
    if (spinning) return;
    log::info("collecting ", WheelScore::coins, " coins from the wheel");
    engine().loadScene(kSlotScene);
}

// ---- looks ------------------------------------------------------------------------------

void SpinWheel::SetWheelTheme(int index) {
    const UIManager* ui = manager();
    if (!ui || index < 0 || index >= kThemeCount) return;
    // Remembered before being overwritten, since the loop below finds the pieces to change by
    // their old sprites.
    const SpriteId oldSlice = chunkSp[0], oldPeg = pointSp[0];
    const auto i = static_cast<size_t>(index);
    theme_ = index;
    chunkSp[0] = ui->chunkSp[i];
    pointSp[0] = ui->dotSp[i];
    circleBorderSp = ui->circleBorderSp[i];
    arrowBgSp = ui->arrowSp[i];
    if (circleBorderSpRend) circleBorderSpRend->sprite = circleBorderSp;
    if (arrowBgSpRend) arrowBgSpRend->sprite = arrowBgSp;
    // What shows the old skin's normal look takes the new one now, so a
    // wheel at rest (and its blinking slice) changes with the chooser.
    for (ChunkSlice* s : chunkSlices) {
        // theme_ is already the new one here, so Paint picks the new colour. A lit slice is left
        // alone and takes the new skin at its next normal paint.
        if (s->spRend && s->spRend->sprite == oldSlice) s->Paint(false);
        for (PointCollider* p : s->pointCollider)
            if (p && p->pointSprite && p->pointSprite->sprite == oldPeg) p->pointSprite->sprite = pointSp[0];
    }
    log::info("wheel skin ", enumName(static_cast<WheelTheme>(index)));
}

void SpinWheel::OnThemeChanged(int themeID) {
    SetWheelTheme(themeID);
}

void SpinWheel::WheelAnimation(bool playAnim) {
    if (playAnim) {
        for (ChunkSlice* s : chunkSlices) {
            s->Paint(false);
            s->AnimatePoints(true);
        }
        startRoutine(IdleShow());
        return;
    }
    // Ends the wheel's own routines, the idle show and a spin alike. The slices run their routines
    // themselves, so each is stopped separately below.
    stopAllRoutines();
    for (ChunkSlice* s : chunkSlices) {
        s->AnimatePoints(false);
        // Called for its repaint as well: it sets the background to normal even when no blink loop
        // was running.
        s->AnimateChunkLoop(false);
    }
}

void SpinWheel::paintAll(bool litOdd) {
    // With litOdd, slices 1, 3, 5 and so on light up and the even ones go normal; without it all
    // go normal.
    for (size_t i = 0; i < chunkSlices.size(); ++i) chunkSlices[i]->Paint(litOdd && i % 2 == 1);
}

Routine SpinWheel::IdleShow() {
    for (;;) {
        // This wait comes before the empty check, so a wheel without slices still gives up control
        // on each round.
        co_await waitSeconds(kShowPause);
        paintAll(true);
        if (chunkSlices.empty()) continue;
        chunkSlices[0]->Paint(false);
        co_await waitSeconds(kShowStep);
        // Slice 0 stays lit during the sweep, until paintAll sets it back in the next round.
        chunkSlices[0]->Paint(true);
        co_await waitFrame();
        // Each slice is lit for one step and then left normal, so the odd ones lit by paintAll go
        // out in turn. With 16 slices a round takes 0.2 + 16 * 0.1 = 1.8 seconds plus 16 frame
        // waits.
        for (size_t i = 1; i < chunkSlices.size(); ++i) {
            chunkSlices[i]->Paint(true);
            co_await waitSeconds(kShowStep);
            chunkSlices[i]->Paint(false);
            co_await waitFrame();
        }
    }
}

void SpinWheel::PlayHitClip() {
    // The first silent source is used, so a new knock does not cut off a tick still sounding.
    for (AudioSource* a : audSource)
        if (!a->isPlaying()) {
            a->clip = pointHitSound;
            a->play();
            return;
        }
    // Every source still ticks: this knock goes unheard.
}

void SpinWheel::HitStart(SpriteRenderer* peg) {
    PlayHitClip();
    if (peg) peg->sprite = pointSp[1];
}

void SpinWheel::HitEnd(SpriteRenderer* peg) {
    if (peg) peg->sprite = pointSp[0];
}

void SpinWheel::blinkWonSlice() {
    timer -= engine().deltaTime();
    // The timer also runs down during a turn, so the first blink may come as soon as spinend
    // clears.
    if (timer > 0 || spinend) return;
    const auto i = static_cast<size_t>(SelectedReward());
    if (i >= chunkSlices.size() || !chunkSlices[i]->spRend) return;
    ChunkSlice& won = *chunkSlices[i];
    const SpriteId now = won.spRend->sprite;
    // The sprite on show is itself the blink's state: normal turns lit and lit turns normal, with
    // no separate flag to keep in step.
    if (now == chunkSp[0]) {
        won.Paint(true);
    } else if (now == chunkSp[1]) {
        won.Paint(false);
    } else {
        return;  // a look of neither kind: left as it is
    }
    timer = vracanjetajmera;
}

void SpinWheel::answerEscape() {
    // The key is ignored while an overlay is up or the wheel turns, so it cannot leave the scene
    // then.
    if (!engine().input().keyDown(Key::Escape) || modalOverlayShown(world()) || spinning) return;
    if (shown(buttoncollect)) {
        Collectbutton();
        return;
    }
    // Before any turn: back to the slot with nothing won.
    log::info("leaving the wheel before a turn");
    engine().loadScene(kSlotScene);
}

void SpinWheel::onFrame() {
    blinkWonSlice();
    answerEscape();
}

// ---- scripts and state dumps ------------------------------------------------------------

void SpinWheel::inspect(nlohmann::json& out) const {
    nlohmann::json& w = out["wheel"];
    w["spinning"] = spinning;
    // The drawn slice and SelectedReward can differ during a turn, while the selection follows the
    // pointer; they agree once the wheel has stopped.
    w["k"] = drawn_;
    w["randomTime"] = randomTime;
    w["SelectedReward"] = _selectReward;
    w["angle"] = angle();
    w["theme"] = std::string(enumName(static_cast<WheelTheme>(theme_)));
    w["spinend"] = spinend;
    w["buttons"]["buttoncollect"] = {{"shown", shown(buttoncollect)}, {"pressable", pressable(buttoncollect)}};
    w["dropDownOpen"] = dropDown && dropDown->open();
    nlohmann::json lit = nlohmann::json::array();
    // Read from the sprites on show, so the idle show, the pointer and the blinking all count.
    for (const ChunkSlice* s : chunkSlices)
        if (s->spRend && s->spRend->sprite == chunkSp[1]) lit.push_back(s->myIndex);
    w["litSlices"] = lit;
}

std::optional<Vec2> SpinWheel::controlScreenPoint(std::string_view control) const {
    if (control == "Collectbutton" || control == "ThemeDropDown" || control.starts_with("Theme"))
        return uiControlPoint(engine(), control);
    return std::nullopt;
}

}  // namespace velmor::Quillon
