/*
 * Keeps the wheel's coin counter and decides which spin button is on screen and can be pressed. A
 * click handler checks that the wheel is at rest, takes the price of a paid turn, disarms its
 * button and starts the wheel; SpinCompleted arms the button again. onCreate reads the stored
 * counter, loads the skins and resolves the turn type before it sets up the buttons. The counter
 * is written back to the preferences in onPause, and later changes live in memory until the next
 * pause.
 */
#include "bonus/wheel/ui_manager.h"
#include <nlohmann/json.hpp>

#include "bonus/wheel/spin_turn_timer.h"
#include "bonus/wheel/spin_wheel.h"
#include "bonus/wheel/wheel_art.h"
#include "bonus/wheel/wheel_layout.h"
#include "bonus/wheel/wheel_rules.h"
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/modal.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"

namespace velmor::Quillon {

// ---- small helpers over the scene's UI ------------------------------------------------------

void show(GameObject o, bool on) {
    if (o) o.setActive(on);
}

bool shown(GameObject o) {
    return o && o.activeInHierarchy();
}

void pressable(GameObject o, bool can) {
    if (auto* b = o ? o.get<UiButton>() : nullptr) b->interactable = can;
}

bool pressable(GameObject o) {
    auto* b = o ? o.get<UiButton>() : nullptr;
    return b && b->interactable;
}

void setLabel(GameObject o, const std::string& text) {
    if (auto* t = o ? o.get<UiText>() : nullptr) t->text = text;
}

std::string label(GameObject o) {
    auto* t = o ? o.get<UiText>() : nullptr;
    return t ? t->text : std::string();
}

// A later match in the layout order replaces an earlier one, so the loop runs through the whole
// list and the topmost button wins. The layout counts y down from the top, the answer up from the
// bottom: on a screen 1080 high, a centre at 200 comes out as 880.
std::optional<Vec2> uiControlPoint(const Engine& e, std::string_view control) {
    std::optional<Vec2> found;
    for (const UiItem& item : layoutUi(e.world(), e.screenWidth(), e.screenHeight())) {
        const auto* b = item.object.get<UiButton>();
        if (!b || !item.object.activeInHierarchy()) continue;
        if (b->operation != control && item.object.name() != control) continue;
        const Vec2 c = item.screenRect.center();
        found = Vec2{c.x, static_cast<float>(e.screenHeight()) - c.y};
    }
    return found;
}

// ---- the manager ------------------------------------------------------------------------

UIManager* UIManager::Instance(const World& world) {
    return world.findComponent<UIManager>(true);
}

// onCreate binds the spin buttons to two of these operations by their text, so a name changed here
// must change there and in controlScreenPoint too.
void UIManager::declareOperations(Operations& ops) {
    ops.add("OnClickFreeSpin", [this] { OnClickFreeSpin(); });
    ops.add("OnClickPaidSpin", [this] { OnClickPaidSpin(); });
    ops.add("ManipulateCoins", [this](int val) { ManipulateCoins(val); });
    ops.add("ActivateFreeSpin", [this] { ActivateFreeSpin(); });
    ops.add("Mute", [this] { Mute(); });
}

void UIManager::Coins(int32_t value) {
    _coins = value;
    setLabel(coinsText, std::to_string(value));
}

void UIManager::onCreate() {
    Coins(engine().prefs().getInt(COINS_COUNT, kStartingCoins));
    const WheelSkins skins = loadWheelSkins(engine().assets());
    chunkSp = skins.chunk;
    dotSp = skins.dot;
    circleBorderSp = skins.border;
    arrowSp = skins.arrow;
    chunkLitSp = skins.chunkLit;
    dotLitSp = skins.dotLit;
    sliceColors = skins.sliceColors;
    // Must come before the switch: until it runs, spinTurnType still holds its default, FreeOnly,
    // and the buttons would be set up for that.
    SetTurnType();
    // The cost is shown as a loss, so 300 becomes "-300". Widening to 64 bits first keeps the
    // negation of the lowest int32_t from overflowing.
    const std::string cost = std::to_string(-static_cast<int64_t>(SpinWheelSetup::Instance().spinTurnCost));
    switch (spinTurnType) {
        case TurnType::PaidOnly:
            show(spinBtnPaid, true);
            setLabel(paidTurnCostText, cost);
            if (spinTimer) spinTimer->Show(false);
            show(spinBtnFree, false);
            break;
        case TurnType::FreeOnly:
            show(spinBtnFree, true);
            if (spinTimer) spinTimer->Show(false);
            show(spinBtnPaid, false);
            break;
        // The screen opens with the paid button and the timer; ActivateFreeSpin later puts the
        // free button in the paid one's place.
        case TurnType::Both:
            show(spinBtnPaid, true);
            if (spinTimer) spinTimer->Show(true);
            setLabel(paidTurnCostText, cost);
            show(spinBtnFree, false);
            break;
    }
    auto bind = [this](GameObject button, const char* operation) {
        if (auto* b = button ? button.get<UiButton>() : nullptr) {
            b->target = object();
            b->operation = operation;
        }
    };
    bind(spinBtnFree, "OnClickFreeSpin");
    bind(spinBtnPaid, "OnClickPaidSpin");
    showMuted();
}

void UIManager::SetTurnType() {
    const SpinWheelSetup& s = SpinWheelSetup::Instance();
    spinTurnType = turnTypeFor(s.freeTurn, s.paidTurn);
}

void UIManager::OnClickFreeSpin() {
    SpinWheel* wheel = SpinWheel::Instance(world());
    // A turn asked for while the wheel still turns is not spent.
    if (!wheel || wheel->spinning) return;
    pressable(spinBtnFree, false);
    show(spinBtnFree, false);
    if (spinTimer && spinTurnType == TurnType::Both) spinTimer->FreeTurnTaken();
    wheel->StartSpin();
}

void UIManager::OnClickPaidSpin() {
    SpinWheel* wheel = SpinWheel::Instance(world());
    if (!wheel || wheel->spinning) return;
    const int32_t cost = SpinWheelSetup::Instance().spinTurnCost;
    if (Coins() < cost) return;
    ManipulateCoins(-cost);
    pressable(spinBtnPaid, false);
    wheel->StartSpin();
}

void UIManager::ActivateFreeSpin() {
    pressable(spinBtnFree, true);
    show(spinBtnFree, true);
    show(spinBtnPaid, false);
}

bool UIManager::IsPaidTurnPossible() const {
    return Coins() >= SpinWheelSetup::Instance().spinTurnCost;
}

// The counter is weighed against the cost at this moment, so a coin reward has to be added before
// the call. With 200 coins and a cost of 300 the paid button stays visible but cannot be pressed,
// and a later win alone would not arm it.
void UIManager::SpinCompleted() {
    switch (spinTurnType) {
        case TurnType::PaidOnly:
            pressable(spinBtnPaid, IsPaidTurnPossible());
            break;
        case TurnType::FreeOnly:
            // Armed again but left hidden: one free turn a visit.
            pressable(spinBtnFree, true);
            break;
        case TurnType::Both:
            show(spinBtnPaid, true);
            pressable(spinBtnPaid, IsPaidTurnPossible());
            if (spinTimer) spinTimer->Show(true);
            break;
    }
}

// val carries its sign: a win is positive, a turn's cost negative, and both pass through the same
// labels and animation.
void UIManager::ManipulateCoins(int32_t val) {
    setLabel(animTextCost, coinChangeText(val));
    setLabel(collectText, collectTextFor(val));
    show(_animCost, true);
    if (_animCost)
        if (auto* a = _animCost.get<Animation>()) a->play("Show");
    // The carrier holds what the visit won; what a turn cost stays on the wheel's counter.
    wheelScore.setCoins(carrierAfter(wheelScore.getCoins(), val));
    Coins(addCoins(Coins(), val));
}

void UIManager::Mute() {
    AudioSystem& audio = engine().audio();
    audio.setPaused(!audio.paused());
    log::info("sound ", audio.paused() ? "off" : "on");
    showMuted();
}

void UIManager::showMuted() {
    setLabel(muteButton, engine().audio().paused() ? "\xF0\x9F\x94\x87" : "\xF0\x9F\x94\x8A");
}

void UIManager::onFrame() {
    if (engine().input().keyDown(Key::M) && !modalOverlayShown(world())) Mute();
    // Done each frame because show() moves nothing: buttons appear and vanish in several places,
    // and the row closes up here.
    arrangeButtons();
}

void UIManager::arrangeButtons() {
    const SpinWheel* wheel = SpinWheel::Instance(world());
    std::vector<GameObject> row;
    // The order of this list is the order in the row. With the free button hidden and the other
    // two shown, paid gets place 0 of 2 and collect place 1. Without a wheel, collect is an empty
    // handle, which shown() rejects.
    for (GameObject b : {spinBtnFree, spinBtnPaid, wheel ? wheel->buttoncollect : GameObject{}})
        if (shown(b)) row.push_back(b);
    for (size_t i = 0; i < row.size(); ++i)
        if (auto* r = row[i].get<UiRect>())
            r->rect = buttonRow(static_cast<int>(row.size()), static_cast<int>(i));
}

void UIManager::onPause(bool paused) {
    if (!paused) return;
    // Flushed at once, as a paused app may be ended by the system without another call.
    Preferences& prefs = engine().prefs();
    prefs.setInt(COINS_COUNT, Coins());
    prefs.flush();
}

void UIManager::inspect(nlohmann::json& out) const {
    nlohmann::json& w = out["wheel"];
    w["Coins"] = Coins();
    w["WheelScore.coins"] = WheelScore::coins;
    w["spinTurnType"] = std::string(enumName(spinTurnType));
    auto button = [](GameObject o) { return nlohmann::json{{"shown", shown(o)}, {"pressable", pressable(o)}}; };
    w["buttons"]["spinBtnFree"] = button(spinBtnFree);
    w["buttons"]["spinBtnPaid"] = button(spinBtnPaid);
    w["animTextCost"] = label(animTextCost);
    w["collectText"] = label(collectText);
    w["paidTurnCostText"] = label(paidTurnCostText);
}

// Answers for this class's own controls and gives nullopt for others. A hidden button gives
// nullopt too, since uiControlPoint passes over it.
std::optional<Vec2> UIManager::controlScreenPoint(std::string_view control) const {
    for (const char* mine : {"OnClickFreeSpin", "OnClickPaidSpin", "Mute"})
        if (control == mine) return uiControlPoint(engine(), control);
    return std::nullopt;
}

}  // namespace velmor::Quillon
