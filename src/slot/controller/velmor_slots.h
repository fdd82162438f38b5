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
//   velmor_slots_motion.cpp    the reels' look at speed, anticipation, the slam-stop
//   velmor_slots_attract.cpp   the idle attract: paylines previewed, symbols shimmering
//   velmor_slots_controls.cpp  bets, lines, buttons, displays, input, panels
//   velmor_slots_lines.cpp     paylines: positions, drawing, cuts, outlines, number boxes
//   velmor_slots_presentation.cpp  the win presentation: line cycle, animated
//                              cells, banners, coin shower, level-up, skipping
//   velmor_slots_free_spins.cpp    free spins: the award, the timer, the backdrop
//   velmor_slots_bonus.cpp     the bonus rotation and the in-reel pick bonus
//   velmor_slots_handoff.cpp   trips to the bonus-game scenes and back, the
//                              double-up, leaderboard and free-bonus buttons, ads
//   velmor_slots_boosts.cpp    boosts and timed modes: the boost panel, the
//                              double-payout offer, triple payout, the
//                              frequency swap, countdowns, indicators, ads
//   velmor_slots_panels.cpp    the menus and panels around the machine, the
//                              Escape chain, sound, the gift, the rating prompt
//   velmor_slots_settings.cpp  the settings panel and autoplay
//   velmor_slots_features.cpp  the music: the spin music, the base game's loop, ducks
//
// Fields carry the names the machine's data and logs use. Configuration
// fields are filled from the machine file (machine.h) before creation.
#pragma once

#include <array>
#include <bitset>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"
#include "slot/controller/slot_settings.h"
#include "slot/controller/square.h"
#include "slot/machine/machine.h"
#include "slot/machine/payout.h"
#include "slot/machine/settlement.h"
#include "slot/machine/strip_builder.h"
#include "slot/machine/win_tier.h"

namespace velmor {

class UserData;
class Paytable;
class Camera;
class AudioSource;
class ParticleEmitter;
class Gui;

class VelmorSlots : public Behavior, public Scriptable {
public:
    static constexpr float kSlowSpeed = 20;  // world units per second once slowSpeed is set
    static constexpr float kBigWinLineBets = velmor::kBigWinLineBets;
    static constexpr float kOutOfMoneyBelow = 100;
    // Drawing layer of the pick-bonus screen: only the bonus camera draws it.
    static constexpr int kBonusLayer = 8;
    // Positions in buttonInfo of the buttons the controller shows and hides itself.
    static constexpr size_t kDoubleButton = 8;
    static constexpr size_t kCollectBonusButton = 9;

    // ---- the machine -----------------------------------------------------------
    // The machine file's records, held once. The scene fills in their scene
    // objects and art before creation; the boosts change symbol classes in
    // iconInfo. The names below are the ones data, scripts and dumps use.
    MachineInfo machine;
    PayoutOrder& payoutOrder = machine.payoutOrder;
    int32_t& iconsPerReel = machine.iconsPerReel;
    int32_t& iconsPerReelDifference = machine.iconsPerReelDifference;
    float& iconSize = machine.iconSize;
    float& spinSpeed = machine.spinSpeed;
    float& reboundAmount = machine.reboundAmount;
    int32_t& reboundSpeed = machine.reboundSpeed;
    int32_t& maxBet = machine.maxBet;
    std::vector<float>& betAmounts = machine.betAmounts;
    std::vector<IconInfo>& iconInfo = machine.iconInfo;
    LinesInfo& linesInfo = machine.linesInfo;
    std::vector<ButtonInfo>& buttonInfo = machine.buttonInfo;
    std::vector<DisplayInfo>& displayInfo = machine.displayInfo;
    BonusInfo& bonusInfo = machine.bonusInfo;
    bool& longSpin = machine.longSpin;
    int32_t& scatterSize = machine.scatterSize;
    // The machine's clips as the scene made them, by position.
    std::vector<AudioInfo> audioInfo;

    // Takes the machine (the scene does this before creation).
    void configure(const MachineInfo& m);

    // ---- forced at creation ----------------------------------------------------
    int32_t numOfSlots = 4;
    int32_t numOfReels = 5;
    float reelOffsetX = 0.18f;
    float reelSpaceX = 0.2f;
    float reelOffsetY = 0.85f;
    int32_t native_width = 480;
    int32_t native_height = 800;
    std::vector<float> blankReel;
    Score score;

    // ---- the spin: strips, reels, the evaluation's results ---------------------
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
    bool ifFiveOfKind = false;
    std::vector<int32_t> tempBonusCounter;
    float curSymbol = 0;
    float totalPayout = 0;
    float spriteSize = 0, spriteSizeY = 0;
    bool doubleWin = false;

    // ---- the presentation: winning lines, cells, banners, sounds -----------------
    std::vector<Vec3> linePositions;
    std::vector<Square> square;
    bool displayWinningEffects = false;
    bool displayWinningLine = false;
    int32_t winningLineCount = 0;
    float effectsTimer = 0;
    bool generatingLine = false;
    GameObject lines;
    std::string infoWordDefault;
    std::string infoWordWin;
    bool winBetButtonLight = false;
    float backGroundAudioTimer = 0;
    bool isBackGroundAudioFadeOut = false;
    GameObject infoWord;  // TextMesh
    GameObject bigWin, bigWinText, fiveOfKind;
    // The big-win banner by tier (big, mega, epic): each tier's look (a
    // child of bigWin, one shown at a time), its fanfare, the shared title.
    std::array<GameObject, 3> winTierLooks{};
    std::array<ClipId, 3> winTierFanfares{};
    GameObject bigWinTitle;               // TextMesh
    SpriteId coinLook{};                  // the coins the grander tiers throw about
    GameObject nextLevel;                 // level-up banner: child "Level Text", an audio source
    GameObject winAmountText;             // the spin's total win, large, while lines cycle
    GameObject coinShower, sendDiamonds;  // ParticleEmitter
    GameObject specialAudio, bonusSymbolAudio, backgroundSpinAudio;  // AudioSource
    GameObject slotMusic;         // AudioSource: the base game's loop, in the music group
    SpriteId tempButtonUp{}, tempButtonDown{}, winBetButtonUpLight{};

    // ---- the reels in motion ---------------------------------------------------------------
    // By symbol id: each symbol's look at speed, and its shimmer while the machine waits.
    std::vector<SpriteId> motionBlurSprites, shimmerSprites;
    // By reel: the stop's knock pitched up from reel to reel (the machine's
    // stop clip where unset), and the rising tone while that reel turns longer.
    std::array<ClipId, kReelCount> reelStopClips{}, anticipationTones{};
    // By reel: the glowing frame while it turns longer.
    std::array<GameObject, kReelCount> anticipationFrames{};
    GameObject anticipationAudio;  // AudioSource of the rising tone
    // A reel this fast shows its symbols smeared and stretched by this much.
    static constexpr float kBlurSpeed = 6;  // world units per second
    static constexpr float kStretchAtSpeed = 1.15f;
    // What each reel still to land turns longer by, the one after it twice
    // as long, and so on, when the landed reels show a feature one symbol short.
    static constexpr float kAnticipationSeconds = 0.8f;
    static constexpr float kQuickAnticipationSeconds = 0.4f;

    // ---- free spins and the bonus games ----------------------------------------------
    float scatterTimer = 0;
    float fadeValue = 1;
    int32_t picks = 0;
    float bonusWinnings = 0;
    bool collectBonusButtonLight = false;
    GameObject scatterObject, scatterCountObject, freeSpinfire;
    GameObject bigFreeSpins, numOfSpins;  // free-spin award banner and its number
    GameObject animacijaBonusSpin;
    GameObject background;
    SpriteId freeSpinBackgroundImage{}, tempBackgroundImage{};
    ClipId freeSpinAudioClip{}, tempBackGroundSpinAudio{};
    SpriteId openChest{}, closedChest{};
    // The plates the pick bonus's values are drawn on: a chest's the player
    // picked, and one left closed (seen in the reveal).
    SpriteId pickedValuePlate{}, valuePlate{};
    SpriteId collectBonusButtonUpLight{};

    // ---- the boosts' controls and indicators -------------------------------------------
    GameObject doubleWinIdicator, tripleWinIdicator;  // world sprites
    // Boost countdowns: objects with a TextMesh showing the time left.
    GameObject bonusTimerObject, scatterTimerObject;
    // Triple payout: the button that opens its panel (TripleX) and the one in
    // the panel that spends an activation (TripleXButton), both UiButtons; the
    // countdown and count texts (UiText), the button's image (UiImage) with
    // its idle and running looks, and the object whose Animation is the idle pulse.
    GameObject TripleX, TripleXButton, TripleTimerText, TripleBrText, TripleButtonImage, animatorTripleX;
    std::array<SpriteId, 2> TriplexTimer{};

    // ---- panels, menus and input ---------------------------------------------------------
    UserData* userData = nullptr;
    Paytable* paytable = nullptr;
    GameObject slotCamera;
    bool showPayTable = false;
    bool touching = false;
    bool mouseButtonDown = false;
    // The screen-space MENU button over the machine (3X is TripleX below).
    GameObject menuButton;
    GameObject BonusSpinPanel, ButtonsMenu, QuitPanel, NoInternetPanel, RateUsPanel, isOutofMoney, DoubleWinPanel,
        boostPanel, MenuPanel, InfoPanel, TriplePayoutPanel;
    // The sound toggle: its text (UiText) and image (UiImage); OnOff is on, off.
    GameObject OnOffText, ONOFF;
    std::array<SpriteId, 2> OnOff{};
    // The settings panel and what it shows.
    GameObject SettingsPanel, autoplayText;
    GameObject musicValue, soundEffectsValue, quickSpinValue, autoplaySpinsValue, autoplayStopWinValue;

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
    // Space, a click on the reels or on SPIN while reels turn: every reel
    // still turning stops at once, in order, on the strip it already has.
    // The face and its pays were fixed when the spin began, so this changes
    // nothing but how soon they show. False when no reel was turning.
    bool SlamStop();
    // Whether the reels still to land are turning longer now, and which one
    // shows the frame and the tone (-1: none).
    bool anticipating() const { return anticipating_; }
    int anticipatedReel() const { return teased_; }
    // The idle attract: after this long with no input on a machine at rest,
    // the paylines show one by one and the symbols shimmer, until any input.
    static constexpr float kIdleAttractAfter = 30;
    bool attracting() const { return attracting_; }
    float idleSeconds() const { return idleSeconds_; }
    int attractLine() const { return attractLine_; }
    // Whether reel r shows its symbols at speed.
    bool reelBlurred(int r) const { return r >= 0 && r < kReelCount && motion_[static_cast<size_t>(r)].blurred; }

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
    void MakeSquares();
    void MakeSquareLines(int n);
    void HideSquares();
    void CutLine(int r);
    void CreateLine();
    void GenerateNewLine();
    // A label with a one-pixel outline in `outColor`, the text in the GUI's colour.
    static void DrawOutline(Gui& gui, Rect position, const std::string& text, Color outColor);

    // The paytable.
    void PayTable();
    void HidePayTable();

    // The win presentation.
    void setDefaultButtonLeaderBoard();
    void LightIcons();
    void DarkIcons();
    void IncWinningLineCount();
    void HideAllLines();
    void AnimateLineIcons();
    Routine AnimateIcon(int r, int s);
    Routine BonusAnimatedIcon(int r, int s);
    Routine BlinkWinBet();
    Routine ChangeWiningLine();
    Routine ShowBigWin(float payout);
    // The tier of the big win on show (None when no big-win banner shows).
    WinTier shownWinTier() const { return shownTier_; }
    Routine ShowFiveOfKind();
    Routine LevelChange();
    // A press of Space or a click while coins count up or a banner shows:
    // the presentation jumps to its end (the balance shown as it is, the
    // banners down); what is owed is paid as it would have been.
    bool presentationSkippable() const;
    void SkipPresentation();

    // Free spins.
    void EngageScatters();
    void ScatterTimerAdd();
    void SetFreeSpinBack();
    void ReSetFreeSpinBack();
    Routine ShowBigFreeSpin(int scattersLeft);
    Routine HideAnimacijaBonusSpin();

    // The bonus rotation and the pick bonus.
    void CallBonus();
    void SetNextBonus();
    Routine BonusFade();
    void ClickBonus(Vec2 position);
    Routine CheckPicks();
    Routine EndBonusGame();
    void CloseChest();
    void RandomArrangement(std::vector<float>& values);
    void showBonusWord();
    void BonusSpinWin();

    // Trips to the bonus-game scenes and back.
    Routine Wheel();
    Routine Memory();
    Routine Dice();
    Routine HorceRace();
    Routine ExternalBonusFade();
    void Double();
    void LeaderBoard();
    // The LOBBY button: to the lobby's machines (scene "Lobby").
    void Lobby();
    void CollectBonus();
    Routine ShowCollectBonus();
    void EndExternalBonusGame();
    void HideUserData();
    void ShowUserData();

    // Boosts and timed modes.
    void Boost();
    void Doublepayout();
    void Morebonus();
    void MoreScater();
    void quitboostpanel();
    void watchnow();
    void notnow();
    void dontofferagain();
    void TriplexButton();
    void TriplePayoutOn();
    void TriplePayoutQuit();
    void SetMoreBonus();
    void SetBonusFrequency();
    void ReSetMoreBonus();
    void SetMoreScatter();
    void SetScatterFrequency();
    void ReSetMoreScatter();
    void ResetTripleTimer();
    void setDisplayedTimer(GameObject object, float timer);
    void setDisplayedTimerTriple(GameObject text, float timer);
    void VideoAds();
    void InterstitialAds();
    void BlockAds();
    // The entry of iconInfo the more-scatter boost raises.
    static constexpr int kMoreScatterIcon = velmor::kMoreScatterIcon;

    // Panels and menus.
    void MenuOn();
    void MenuQuit();
    void InfoOn();
    void InfoQuit();
    void CloseInternetPanel();
    void No();
    void Yes();
    void Mute();
    void GetCoin();
    void rateuson();
    void rateusoff();
    void PrivacyPolicy();
    void QuitOn();
    void GetSavedData();

    // Settings and autoplay.
    void Settings();
    void SettingsQuit();
    void ToggleMusic();
    void ToggleSoundEffects();
    void MusicLouder();
    void MusicQuieter();
    void EffectsLouder();
    void EffectsQuieter();
    void ToggleQuickSpin();
    void NextAutoplaySpins();
    void NextAutoplayStopWin();
    void StartAutoplay();
    void StopAutoplay(AutoplayStop why);
    const SlotSettings& settings() const { return settings_; }
    int autoplaySpinsLeft() const { return autoplayLeft_; }
    bool autoplayRunning() const { return autoplayLeft_ > 0; }
    // Quick spin: reels run this much faster and reach speed sooner; strips
    // and results are the same as at normal speed.
    static constexpr float kQuickSpinSpeedUp = 2.5f;
    static constexpr float kQuickSpinApproach = 3;
    // Autoplay's pause between one spin settling and the next.
    static constexpr float kAutoplayPause = 0.8f;
    static constexpr float kAutoplayQuickPause = 0.4f;

    // The machine's results for the current spin, as the payout evaluation left them.
    const PayoutSummary& lastPayout() const { return payout_; }
    // Whether a panel that blocks the machine's buttons is showing.
    bool machineBlocked() const;

    // Scriptable.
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
    // The end of a spin, played from what the settlement decided.
    void landReel(int key);
    float markWinningCells();
    void endSpin();
    void offerDoubleUp();
    void playFreeSpinAward(const SpinOutcome& outcome);
    void playSpinBanners(float win, bool freeSpinsEnded);
    void playBonusCall(const BonusCall& call);
    // What a spin decides is stored with its stake (saved_round.h).
    PayoutSummary decidedPayout() const;
    void storeDecidedSpin();
    // A bonus game chosen is kept in the store until it is played (or paid).
    void rememberBonus(const BonusCall& call);
    void forgetBonus(int32_t game);
    // The values of the pick bonus's chests still closed (before a deal: of every chest it may deal).
    std::vector<float> closedChestValues() const;
    void credit(float amount, bool increment);
    // A spin the balance cannot pay: the info line says so.
    void refuseSpin(float cost);
    void setInfoText(const std::string& text);
    // The round's counters as the settlement reads them, and their write-back.
    RoundState roundState() const;
    void keepRound(const RoundState& round);
    void reelStep(float dt);
    void reachStop(int key);
    void settleReels(float dt);
    // The reels in motion (velmor_slots_motion.cpp).
    void showReelMotion(int key, float speed);
    float windBack(int key, float y);
    void startAnticipation(int landedKey);
    void anticipationStep();
    void stopAnticipation();
    bool reelsTurning() const;
    bool onReels(Vec2 position) const;
    // The idle attract (velmor_slots_attract.cpp).
    void attractStep(float dt);
    bool attractAllowed() const;
    void startAttract();
    void stopAttract();
    // Calls visit(face index, cell, its look) for every visible cell that has a look.
    template <class Visit>
    void forEachFaceLook(Visit visit);
    void pointerInput();
    void routePress(Vec2 position);
    bool hitsButton(Vec2 position) const;
    void buttonClickStep();
    void touchInput();
    void keyInput();
    void escapeKey();
    void soundToggleStep();
    void boostIndicatorStep();
    void boostCountdownStep(float dt);
    void panelTextStep();
    void startBoosts();
    void showRatingPrompt();
    bool networkGate(GameObject pressedPanel);
    void symbolClassesChanged();
    void showTripleCount();
    void refreshSettingsPanel();
    void settingsChanged();
    void autoplayStep(float dt);
    void noteAutoplaySpin();
    bool pressOnScreenUi(Vec2 position) const;
    void spinMusicFade(float dt);
    void sceneMusicStep(float dt);
    bool bannerShown() const;
    void freeSpinStep();
    void fadeStep(float dt);
    void presentationStep(float dt);
    void bigWinTextStep();
    void drawLineBoxes(Gui& gui);
    void drawBonusValues(Gui& gui);
    void returnFromBonusGames();
    // A trip to a bonus-game scene: false (logged, nothing changed) when the scene is missing.
    bool canLeaveFor(const char* scene) const;
    // Whether a button's destination scene (if it has one) is in this build.
    bool destinationInBuild(ButtonFunction f) const;
    void destinationButtonsStep();
    // MENU and 3X float over the machine only: not over the paytable or the chest room.
    void topButtonsStep();
    Routine leaveForBonusGame(int game);
    WaitUntil waitOrSkip(float seconds);
    void finishCountUp();
    void showBanner(GameObject banner);
    void startBlinkWinBet();
    void dressBigWin(WinTier tier);
    void floatLineAmount(int index);
    GameObject cellObject(int r, int s) const;
    void pressButton(ButtonFunction function);
    void playOnce(GameObject source, size_t clipIndex);
    void showPanel(GameObject panel, bool shown);
    static bool shown(GameObject o);
    void setText(GameObject o, const std::string& text);
    float reelY(int ID) const;
    int cellsOn(int reel) const { return machine.cellsOnReel(reel); }

    struct ReelMotion {
        bool blurred = false;   // shows its symbols at speed
        float extraTravel = 0;  // world units it still turns beyond its strip, winding back round it
    };
    std::array<ReelMotion, kReelCount> motion_{};
    bool anticipating_ = false;
    bool slamming_ = false;
    float knockScale_ = 1;  // of each stop knock: reels landing together are softer each
    int teased_ = -1;
    uint64_t slamStops_ = 0;
    bool attracting_ = false;
    float idleSeconds_ = 0, attractClock_ = 0;
    int attractLine_ = -1;
    Vec2 lastPointer_{};
    std::vector<bool> attractLinesShown_;   // each line's object, shown or not, when it began
    std::vector<SpriteId> attractSprites_;  // what each face cell showed when it began
    WinTier shownTier_ = WinTier::None;
    uint64_t bigWinsShown_ = 0;
    std::bitset<64> floatedLines_;  // winning lines whose amount has floated up this spin
    RoutineId blinkWinBet_ = 0;
    RoutineId lineCycle_ = 0;
    uint64_t skips_ = 0;
    bool countingUp_ = false;                // a credit of the presentation is counting up on the balance
    bool dealt_ = false;                     // the pick bonus's chests hold their values
    std::string refusal_;                    // why the last spin asked for was refused; the info line says it
    float infoWordSize_ = 0;                 // the info line's own text size, as the scene made it
    std::vector<Frequency> machineClasses_;  // each symbol's class as the machine file gives it
    SlotSettings settings_;
    int autoplayLeft_ = 0;
    float autoplayIdle_ = 0;  // seconds the machine has been ready for the next autoplay spin
    AutoplayStop autoplayVerdict_ = AutoplayStop::None;  // of the last autoplay spin, applied once it has ended
    PayoutRules payoutRules_;
    StripRules stripRules_;
    Strips strips_;
    PayoutSummary payout_;
};

// The float's default text form: up to 7 significant digits, no trailing zeros.
std::string floatText(float value);

// A countdown as minutes and seconds, each of at least two digits: 120 s
// reads 02:00, 65.7 s reads 01:05, 0.4 s reads 00:00. Both parts are
// truncated towards zero.
std::string countdownText(float seconds);

}  // namespace velmor
