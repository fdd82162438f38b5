// UIManager: the wheel screen's buttons and counters. It keeps the wheel's
// own coin counter (not the player's balance: it pays for paid turns and is
// stored under "COINS_COUNT"), resolves which turns the setup offers, arms
// the spin buttons, and writes each reward into the visit's coin carrier.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "bonus/wheel/wheel_setup.h"
#include "platform/assets.h"
#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"

namespace velmor::Quillon {

class SpinTurnTimer;

class UIManager : public Behavior, public Scriptable {
public:
    static constexpr const char* COINS_COUNT = "COINS_COUNT";
    static constexpr int32_t kStartingCoins = 3000;

    // The scene's one manager (a search of the scene; none outside it).
    static UIManager* Instance(const World& world);

    SpinTurnTimer* spinTimer = nullptr;
    GameObject collectText;       // the won amount, then " COINS"
    WheelScore wheelScore;        // the carrier to the slot
    TurnType spinTurnType = TurnType::FreeOnly;
    GameObject coinsText;         // shows Coins
    GameObject paidTurnCostText;  // the turn's cost, as a negative number
    GameObject animTextCost;      // the latest change of Coins, with its sign
    GameObject _animCost;         // shown on every change
    GameObject spinBtnFree, spinBtnPaid;
    GameObject muteButton;
    // The skins, one entry per theme ("Skins/Chunk", "Skins/Dot", "Skins/Border", "Skins/BgArrow").
    std::array<SpriteId, kThemeCount> chunkSp{}, dotSp{}, circleBorderSp{}, arrowSp{};
    // The lit looks and slice colours of each skin.
    std::array<SpriteId, kThemeCount> chunkLitSp{}, dotLitSp{};
    std::array<std::array<Color, 4>, kThemeCount> sliceColors{};

    int32_t Coins() const { return _coins; }
    void Coins(int32_t value);

    void onCreate() override;
    void onFrame() override;
    void onPause(bool paused) override;

    void OnClickFreeSpin();
    void OnClickPaidSpin();
    void SetTurnType();
    void ActivateFreeSpin();
    bool IsPaidTurnPossible() const;
    void SpinCompleted();
    void ManipulateCoins(int32_t val);
    void Mute();
    // The spin and collect buttons side by side, or one alone in the middle.
    void arrangeButtons();

    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

protected:
    void declareOperations(Operations& ops) override;

private:
    void showMuted();
    int32_t _coins = 0;
};

// Where a screen-space button is for a script: the topmost shown one whose
// operation, or whose object's name, is `control`; bottom-left pixels.
std::optional<Vec2> uiControlPoint(const Engine& engine, std::string_view control);

// Shows or hides an object (nothing for an empty handle).
void show(GameObject o, bool shown);
bool shown(GameObject o);
// The pressable state of a UI button on an object.
void pressable(GameObject o, bool can);
bool pressable(GameObject o);
void setLabel(GameObject o, const std::string& text);
std::string label(GameObject o);

}  // namespace velmor::Quillon
