// VelmorSlots: the slot controller on the scene object "SlotCamera".
//
// It builds five new reel strips for every spin, evaluates what the new
// face pays before the reels move (payout.h), scrolls and stops the reels
// left to right, and credits the win when the fifth reel stops. The motion
// only reveals a result that is already fixed.
//
// The controller is split by concern:
//   velmor_slots.cpp           creation, first activation, the frame, inspection
//   velmor_slots_reels.cpp     strips, Spin, reel motion, StopReel
//   velmor_slots_controls.cpp  bets, lines, buttons, displays, input, panels
//   velmor_slots_lines.cpp     paylines: positions, drawing, number boxes
//   velmor_slots_features.cpp presentation and bonus features: win display,
//                              free spins, bonus games, boosts
//
// Fields carry the names the machine's data and logs use. Configuration
// fields are filled from the machine file (machine.h) before creation.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior.h"
#include "platform/inspect.h"
#include "profile/coin_carriers.h"
#include "slot/machine.h"
#include "slot/payout.h"
#include "slot/strip_builder.h"

namespace velmor {

class UserData;
class Paytable;
class Camera;
class AudioSource;
class ParticleEmitter;

class VelmorSlots : public Behavior, public Inspectable {
public:
    static constexpr float kSlowSpeed = 20;        // world units per second once slowSpeed is set
    static constexpr float kBigWinLineBets = 200;  // a spin's win above this many line bets is a big win
    static constexpr float kOutOfMoneyBelow = 100;

    // ---- configuration, from the machine ------------------------------------
    PayoutOrder payoutOrder = PayoutOrder::fromLeft;
    int32_t iconsPerReel = 8;
    int32_t iconsPerReelDifference = 0;
    float iconSize = 1;
    float spinSpeed = 20;
    float reboundAmount = 0;
    int32_t reboundSpeed = 10;
    int32_t maxBet = 0;
    std::vector<float> betAmounts;
    std::vector<IconInfo> iconInfo;
    std::vector<AudioInfo> audioInfo;
    LinesInfo linesInfo;
    std::vector<ButtonInfo> buttonInfo;
    std::vector<DisplayInfo> displayInfo;
    BonusInfo bonusInfo;
    bool longSpin = false;
    int32_t scatterSize = 0;

    // Takes the machine's configuration (the scene does this before creation).
    void configure(const MachineInfo& machine);

    // ---- forced at creation ----------------------------------------------------
    int32_t numOfSlots = 4;
    int32_t numOfReels = 5;
    float reelOffsetX = 0.18f;
    float reelSpaceX = 0.2f;
    float reelOffsetY = 0.85f;
    int32_t native_width = 480;
    int32_t native_height = 800;
    std::vector<Vec3> linePositions;
    std::vector<float> blankReel;
    float fadeValue = 1;
    Score score;
    std::string infoWordDefault;
    std::string infoWordWin;
    bool collectBonusButtonLight = false;
    bool winBetButtonLight = false;

    // ---- run-time state of the spin cycle -------------------------------------
    std::vector<ReelInfo> reelInfo;
    bool spinning = false;
    float curSpinSpeed = 0;
    bool slowSpeed = false;
    int32_t prevIconCount = 0;
    bool iconsSet = false;
    std::vector<int32_t> prevFaceIcons, faceIcons, faceSprites;
    int32_t nextIconWild = 0;
    int32_t wildIconID = 0;
    int32_t bonusIconID = 0;
    int32_t lineCount = 0;
    int32_t tempBonusState = 0;
    int32_t tempScatter = 0;
    std::vector<int32_t> tempBonusCounter;
    float curSymbol = 0;
    float totalPayout = 0;
    bool ifFiveOfKind = false;
    bool displayWinningEffects = false;
    bool displayWinningLine = false;
    int32_t winningLineCount = 0;
    float effectsTimer = 0;
    float scatterTimer = 0;
    bool generatingLine = false;
    GameObject lines;
    bool showPayTable = false;
    int32_t picks = 0;
    float bonusWinnings = 0;
    bool touching = false;
    bool mouseButtonDown = false;
    float spriteSize = 0, spriteSizeY = 0;
    bool doubleWin = false;
    float backGroundAudioTimer = 0;
    bool isBackGroundAudioFadeOut = false;

    // ---- scene objects (set by the scene; any may be absent) -----------------
    UserData* userData = nullptr;
    Paytable* paytable = nullptr;
    GameObject slotCamera, background;
    GameObject infoWord;  // TextMesh
    GameObject scatterObject, scatterCountObject, freeSpinfire;
    GameObject bigWin, bigWinText, fiveOfKind;
    GameObject coinShower, sendDiamonds;                             // ParticleEmitter
    GameObject specialAudio, bonusSymbolAudio, backgroundSpinAudio;  // AudioSource
    GameObject doubleWinIdicator;
    SpriteId tempButtonUp{}, tempButtonDown{}, winBetButtonUpLight{};
    GameObject BonusSpinPanel, ButtonsMenu, QuitPanel, NoInternetPanel, RateUsPanel, isOutofMoney, DoubleWinPanel,
        boostPanel, MenuPanel, InfoPanel, TriplePayoutPanel;

    // ---- operations ---------------------------------------------------------------
    // Strips and the spin cycle.
    void GenerateNewReels();
    void StorePreviousFaceIcons();
    void RemovePreviousReels();
    void UpdateAmountOfReels();
    void UpdateIconsPerReel();
    void PopulateFaceIcons();
    void RepositionReel(int ID, float yPos);
    void Spin(float Deduction);
    void StopReel(int key);
    void CalculatePayout();

    // Bets, lines and controls.
    void IncreaseBet();
    void DecreaseBet();
    void IncreaseLines();
    void DecreaseLines();
    void MaxBet();
    float GetTotalBet() const;
    float lineBet() const;
    void SetVisuals();
    void UpdateText();
    void UpdateLineCount(GameObject text);
    void UpdateBetAmount(GameObject text);
    void UpdateTotalBet(GameObject text);
    void UpdateTotalWin(GameObject text);
    void Click(Vec2 position);
    void ButtonsUp();
    void DarkenButtons();
    void LightenButtons();
    void testLog(const std::string& text);
    void AddCoins(float amount, bool increment);
    void AddExperience(float amount);

    // Paylines.
    void GenerateLineInfo();
    void LineVisuals(int ID);
    void ReverseLineVisuals(int ID);
    void HideSquares();

    // Presentation and features the spin cycle hands over to.
    void setDefaultButtonLeaderBoard();
    void LightIcons();
    void DarkIcons();
    void CallBonus();
    void SetFreeSpinBack();
    void ReSetFreeSpinBack();
    void EngageScatters();
    void ScatterTimerAdd();
    void BonusSpinWin();
    void GetCoin();
    void InterstitialAds();
    void GetSavedData();
    void notnow();
    void dontofferagain();
    void watchnow();
    Routine BonusAnimatedIcon(int r, int s);
    Routine HideAnimacijaBonusSpin();
    Routine BlinkWinBet();
    Routine ChangeWiningLine();
    Routine ShowBigFreeSpin(int scattersLeft);
    Routine ShowBigWin(float payout);
    Routine ShowFiveOfKind();
    Routine LevelChange();

    // The machine's results for the current spin, as the payout evaluation left them.
    const PayoutSummary& lastPayout() const { return payout_; }
    // Whether a panel that blocks the machine's buttons is showing.
    bool machineBlocked() const;

    // Inspectable.
    void inspect(nlohmann::json& out) const override;
    std::optional<Vec2> controlScreenPoint(std::string_view control) const override;

    // Entry points.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onGui(Gui& gui) override;
    void onPointerDown() override;
    void onPointerUp() override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Camera* camera() const;
    UserData* profile() const { return userData; }
    void findSymbolIds();
    void reelStep(float dt);
    void settleReels(float dt);
    void pointerInput();
    void touchInput();
    void keyInput();
    void escapeKey();
    void spinMusicFade(float dt);
    void freeSpinStep();
    void pressButton(ButtonFunction function);
    void playOnce(GameObject source, size_t clipIndex);
    void showPanel(GameObject panel, bool shown);
    static bool shown(GameObject o);
    void setText(GameObject o, const std::string& text);
    float reelY(int ID) const;
    int cellsOn(int reel) const { return iconsPerReel + reel * iconsPerReelDifference; }

    PayoutRules payoutRules_;
    StripRules stripRules_;
    Strips strips_;
    PayoutSummary payout_;
};

// The float's default text form: up to 7 significant digits, no trailing zeros.
std::string floatText(float value);

}  // namespace velmor
