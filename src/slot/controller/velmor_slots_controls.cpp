// Bets, lines and the machine's controls: the operations and their guards,
// presses routed to operations by the button function's name, the grey-out
// during a spin, the four displays, keyboard and pointer input, and the
// panels that block the machine.
#include <algorithm>

#include "effects/button_click.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/user_data.h"
#include "slot/controller/paytable.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr Color kGreyedOut{0.5f, 0.5f, 0.5f, 1};
constexpr float kClickReach = 100;
}  // namespace

// Bets and lines change only between spins, outside bonus games and free spins.
static bool canChangeBets(const VelmorSlots& s) {
    const UserData* u = s.userData;
    return !s.spinning && u && !u->inBonusGame && !u->scatterSpinning;
}

float VelmorSlots::lineBet() const {
    if (betAmounts.empty() || !userData) return betAmounts.empty() ? 0.0f : betAmounts[0];
    int top = std::min<int>(maxBet, static_cast<int>(betAmounts.size()) - 1);
    int index = std::clamp(static_cast<int>(userData->currentBet), 0, std::max(0, top));
    return betAmounts[static_cast<size_t>(index)];
}

float VelmorSlots::GetTotalBet() const {
    return static_cast<float>(lineCount) * lineBet();
}

void VelmorSlots::IncreaseBet() {
    if (!canChangeBets(*this)) return;
    refusal_.clear();
    float& bet = userData->currentBet;
    bet = static_cast<int>(bet) == maxBet ? 0.0f : bet + 1;
    UpdateText();
}

void VelmorSlots::DecreaseBet() {
    if (!canChangeBets(*this)) return;
    refusal_.clear();
    float& bet = userData->currentBet;
    bet = static_cast<int>(bet) == 0 ? static_cast<float>(maxBet) : bet - 1;
    UpdateText();
}

void VelmorSlots::IncreaseLines() {
    if (!canChangeBets(*this)) return;
    refusal_.clear();
    const int all = static_cast<int>(linesInfo.lineInfo.size());
    lineCount = lineCount == all ? 1 : lineCount + 1;
    UpdateText();
    SetVisuals();
}

void VelmorSlots::DecreaseLines() {
    if (!canChangeBets(*this)) return;
    refusal_.clear();
    const int all = static_cast<int>(linesInfo.lineInfo.size());
    lineCount = lineCount < 2 ? all : lineCount - 1;
    UpdateText();
    SetVisuals();
}

void VelmorSlots::MaxBet() {
    if (!canChangeBets(*this)) return;
    refusal_.clear();
    lineCount = static_cast<int32_t>(linesInfo.lineInfo.size());
    userData->currentBet = static_cast<float>(maxBet);
    // The displays and the lines drawn show the top bet at once, whether the
    // spin goes ahead or is refused (the info line then says why).
    SetVisuals();
    UpdateText();
    Spin(static_cast<float>(lineCount) * lineBet());
}

void VelmorSlots::SetVisuals() {
    displayWinningLine = false;
    displayWinningEffects = false;
    GenerateLineInfo();
    LightIcons();
    for (int i = 0; i < static_cast<int>(linesInfo.lineInfo.size()); ++i)
        if (GameObject p = linesInfo.lineInfo[i].lineParent) p.setActive(i < lineCount);
}

// ---- displays --------------------------------------------------------------------

void VelmorSlots::UpdateText() {
    for (const DisplayInfo& d : displayInfo)
        engine().sendMessage(object(), "Update" + std::string(enumName(d.functionType)), d.textObject);
    // The keys change the bet while the paytable is open; its pays follow.
    if (paytable && showPayTable) paytable->SetScore();
}

// ---- the paytable ------------------------------------------------------------------

void VelmorSlots::PayTable() {
    showPayTable = true;
    showPanel(ButtonsMenu, false);
    if (paytable) paytable->Show();
    topButtonsStep();
}

void VelmorSlots::HidePayTable() {
    showPayTable = false;
    showPanel(ButtonsMenu, true);
    if (paytable) paytable->Hide();
    topButtonsStep();
}

void VelmorSlots::UpdateLineCount(GameObject text) {
    setText(text, std::to_string(lineCount));
}

void VelmorSlots::UpdateBetAmount(GameObject text) {
    setText(text, floatText(lineBet()));
}

void VelmorSlots::UpdateTotalBet(GameObject text) {
    setText(text, floatText(GetTotalBet()));
}

void VelmorSlots::UpdateTotalWin(GameObject text) {
    if (totalPayout != 0) {
        setText(text, floatText(totalPayout));
        setInfoText(infoWordWin + " " + floatText(totalPayout));
    } else {
        setText(text, "");
        setInfoText(infoWordDefault);
    }
    // Why the last press did not spin, until the bet, the lines or the balance change.
    if (!refusal_.empty()) setInfoText(refusal_);
}

void VelmorSlots::refuseSpin(float cost) {
    refusal_ = "Not enough coins for a total bet of " + floatText(cost);
    log::info("spin refused: ", refusal_);
    setInfoText(refusal_);
}

// The info line keeps inside the screen: a long text is drawn smaller.
void VelmorSlots::setInfoText(const std::string& text) {
    auto* t = infoWord ? infoWord.get<TextMesh>() : nullptr;
    if (!t) return;
    t->text = text;
    if (infoWordSize_ <= 0) infoWordSize_ = t->characterSize;
    const Camera* cam = camera();
    if (!cam || text.empty()) return;
    // Nine tenths of the view's width; a bold letter or digit is at most 0.62 of the line height wide.
    const float room = 0.9f * 2 * cam->orthographicSize * cam->aspect;
    t->characterSize = std::min(infoWordSize_, room / (0.62f * static_cast<float>(text.size())));
}

void VelmorSlots::testLog(const std::string& text) {
    log::info(text);
    log::info("currentBet ", userData ? userData->currentBet : 0.0f);
    for (float b : betAmounts) log::info(b);
}

void VelmorSlots::AddCoins(float amount, bool increment) {
    credit(amount, increment);
    totalPayout += amount;
}

// A credit to the balance; the settlement has already put it into the win on show.
void VelmorSlots::credit(float amount, bool increment) {
    if (userData) userData->AddCoins(amount, increment, static_cast<int>(userData->currentBet));
    if (increment && amount > 0) countingUp_ = true;
}

void VelmorSlots::AddExperience(float amount) {
    if (userData) userData->AddExperience(amount);
}

// ---- buttons ---------------------------------------------------------------------

void VelmorSlots::ButtonsUp() {
    for (const ButtonInfo& b : buttonInfo)
        if (b.sprite)
            if (auto* r = b.sprite.get<SpriteRenderer>()) r->sprite = b.buttonUp;
}

void VelmorSlots::DarkenButtons() {
    for (const ButtonInfo& b : buttonInfo) {
        if (!b.sprite) continue;
        if (b.functionType == ButtonFunction::PayTable || b.functionType == ButtonFunction::Settings ||
            b.functionType == ButtonFunction::Lobby || b.functionType == ButtonFunction::HidePayTable)
            continue;
        if (auto* r = b.sprite.get<SpriteRenderer>(); r && !(r->material.color == kGreyedOut))
            r->material.color = kGreyedOut;
    }
}

void VelmorSlots::LightenButtons() {
    for (const ButtonInfo& b : buttonInfo)
        if (b.sprite)
            if (auto* r = b.sprite.get<SpriteRenderer>(); r && !(r->material.color == Color::white()))
                r->material.color = Color::white();
}

void VelmorSlots::Click(Vec2 position) {
    Camera* cam = camera();
    if (!cam) return;
    auto hit = raycast(world(), cam->screenPointToRay(position), kClickReach);
    if (showPayTable) {
        // A click outside the open paytable closes it; one on it does nothing but its own buttons.
        const bool onPaytable =
            hit && paytable && paytable->paytableBack &&
            (hit->object == paytable->paytableBack || hit->object.parent() == paytable->paytableBack);
        if (!onPaytable) {
            HidePayTable();
            return;
        }
    }
    if (!hit) return;
    for (const ButtonInfo& b : buttonInfo) {
        if (!b.sprite || !(b.sprite == hit->object)) continue;
        // The pressed look stays until the release, also when the operation refuses.
        if (auto* r = b.sprite.get<SpriteRenderer>()) r->sprite = b.buttonDown;
        pressButton(b.functionType);
    }
}

void VelmorSlots::pressButton(ButtonFunction function) {
    if (function == ButtonFunction::Spin) {
        // While autoplay runs, Spin is the player's way to stop it (and the reels turning).
        if (autoplayRunning()) {
            StopAutoplay(AutoplayStop::Interrupted);
            SlamStop();
            return;
        }
        // While reels turn, a press lands them; it is no new spin request.
        if (SlamStop()) return;
        if (userData && userData->scattersLeft == 0) engine().sendMessage(object(), "Spin", GetTotalBet());
        return;
    }
    std::string name(enumName(function));
    if (hasOperation(name))
        invoke(name);
    else
        log::info(name, ": not available yet");
}

// ---- input -------------------------------------------------------------------------

bool VelmorSlots::machineBlocked() const {
    // A full-screen overlay (the consent panel, a full-screen ad) holds the machine too.
    return shown(BonusSpinPanel) || shown(QuitPanel) || shown(DoubleWinPanel) || shown(boostPanel) ||
           shown(isOutofMoney) || modalOverlayShown(world());
}

// A press goes to the pick bonus while it runs, else it skips a running
// presentation, else it works the machine.
void VelmorSlots::routePress(Vec2 position) {
    UserData* u = userData;
    if (pressOnScreenUi(position)) return;
    if (u && u->inBonusGame) {
        if (picks > 0 && !u->inExternalBonusGame) ClickBonus(position);
        return;
    }
    if (machineBlocked()) return;
    // A press on the turning reels lands them.
    if (reelsTurning() && !showPayTable && onReels(position)) {
        SlamStop();
        return;
    }
    // A press on a working button works it (a spin ends a count-up by itself); any other skips.
    if (presentationSkippable() && !showPayTable && (spinning || !hitsButton(position))) {
        SkipPresentation();
        return;
    }
    Click(position);
}

// The machine's buttons click only while a press would reach them.
void VelmorSlots::buttonClickStep() {
    const bool listening = !machineBlocked() && !(userData && userData->inBonusGame);
    for (const ButtonInfo& b : buttonInfo)
        if (auto* click = b.sprite ? b.sprite.get<ButtonClick>() : nullptr; click && click->enabled() != listening)
            click->setEnabled(listening);
}

bool VelmorSlots::hitsButton(Vec2 position) const {
    const Camera* cam = camera();
    if (!cam) return false;
    auto hit = raycast(world(), cam->screenPointToRay(position), kClickReach);
    if (!hit) return false;
    for (const ButtonInfo& b : buttonInfo)
        if (b.sprite && b.sprite == hit->object) return true;
    return false;
}

void VelmorSlots::pointerInput() {
    const InputState& in = engine().input();
    if (in.pointerDown) {
        mouseButtonDown = true;
        routePress(in.pointerPosition);
    }
    if (in.pointerUp) {
        mouseButtonDown = false;
        ButtonsUp();
    }
}

void VelmorSlots::touchInput() {
    const InputState& in = engine().input();
    if (!in.touches.empty() && !touching && !mouseButtonDown && in.touches.front().phase == TouchPhase::Began) {
        touching = true;
        routePress(in.touches.front().position);
    }
    if (touching) {
        bool ended = in.touches.empty() || in.touches.front().phase == TouchPhase::Ended ||
                     in.touches.front().phase == TouchPhase::Cancelled;
        if (ended) {
            touching = false;
            ButtonsUp();
        }
    }
}

// The keyboard works the machine the way its buttons do: Space spins,
// left and right change the lines, up and down the bet. M is the sound toggle.
void VelmorSlots::keyInput() {
    const InputState& in = engine().input();
    if (in.keyDown(Key::M) && !modalOverlayShown(world())) Mute();
    const bool any = in.keyDown(Key::Space) || in.keyDown(Key::Left) || in.keyDown(Key::Right) || in.keyDown(Key::Up) ||
                     in.keyDown(Key::Down);
    if (!any || (userData && userData->inBonusGame) || machineBlocked()) return;
    if (in.keyDown(Key::Space)) {
        // Turning reels land (autoplay goes on); else a presentation ends; else a spin.
        if (!SlamStop()) {
            if (presentationSkippable())
                SkipPresentation();
            else
                pressButton(ButtonFunction::Spin);
        }
    }
    if (in.keyDown(Key::Left)) DecreaseLines();
    if (in.keyDown(Key::Right)) IncreaseLines();
    if (in.keyDown(Key::Up)) IncreaseBet();
    if (in.keyDown(Key::Down)) DecreaseBet();
}

}  // namespace velmor
