#include "slot/controller/velmor_slots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "platform/ui_layout.h"
#include "profile/profile_template.h"
#include "profile/user_data.h"
#include "slot/controller/paytable.h"

namespace velmor {

std::string floatText(float value) {
    if (value == 0) return "0";  // never "-0"
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.7g", static_cast<double>(value));
    std::string s = buffer;
    // The exponent form reads 1E+07, as the platform's own formatting writes it.
    for (char& c : s)
        if (c == 'e') c = 'E';
    return s;
}

void VelmorSlots::configure(const MachineInfo& m) {
    machine = m;
    audioInfo.clear();
    for (const ClipRecipe& c : m.audioInfo) audioInfo.push_back({c.clipName, c.audioVolume, ClipId{}});
}

Camera* VelmorSlots::camera() const {
    if (slotCamera)
        if (auto* c = slotCamera.get<Camera>()) return c;
    return object().get<Camera>();
}

bool VelmorSlots::shown(GameObject o) {
    return o && o.activeSelf();
}

void VelmorSlots::showPanel(GameObject panel, bool show) {
    if (panel) panel.setActive(show);
}

void VelmorSlots::setText(GameObject o, const std::string& text) {
    if (!o) return;
    if (auto* t = o.get<TextMesh>()) t->text = text;
}

// The symbol ids of the wild and bonus entries. Found before the first
// strips are built, so even the opening face stacks its wild correctly.
void VelmorSlots::findSymbolIds() {
    for (size_t i = 0; i < iconInfo.size(); ++i)
        if (iconInfo[i].iconType == IconType::Bonus) {
            bonusIconID = static_cast<int32_t>(i);
            break;
        }
    for (size_t i = 0; i < iconInfo.size(); ++i)
        if (iconInfo[i].iconType == IconType::Wild) {
            wildIconID = static_cast<int32_t>(i);
            break;
        }
    payoutRules_ = PayoutRules::from(iconInfo);
    stripRules_ = StripRules::from(iconInfo, wildIconID);
}

// ---- creation and first activation --------------------------------------------

void VelmorSlots::onCreate() {
    numOfSlots = kRowCount;
    numOfReels = kReelCount;
    reelOffsetX = 0.18f;
    reelSpaceX = 0.2f;
    reelOffsetY = 0.85f;
    native_width = 480;
    native_height = 800;
    linePositions.assign(kFaceSize, Vec3{});
    blankReel.assign(kReelCount, 0.0f);
    fadeValue = 1;
    score = Score{};
    infoWordDefault = "Playing 40 lines.Good Luck!";
    infoWordWin = "Spin Pays:";
    collectBonusButtonLight = true;
    winBetButtonLight = true;
    log::info("awake");

    userData = ensureProfile(engine(), object());
    if (userData && userData->dataSaved) GetSavedData();
    if (userData) {
        // A bet index saved by a machine with a longer ladder must not read past this one.
        float& bet = userData->currentBet;
        if (!std::isfinite(bet) || bet < 0 || bet > static_cast<float>(maxBet)) {
            log::warning("saved bet index ", bet, " is not on this machine's ladder (0 to ", maxBet, "); using 0");
            bet = 0;
        }
        if (userData->inExternalBonusGame) {
            userData->inExternalBonusGame = false;
            userData->interstitialBonusCounter += 1;
            if (userData->interstitialBonusCounter > 0) {
                userData->interstitialBonusCounter = 0;
                InterstitialAds();
            }
        }
    }

    paytable = nullptr;
    if (GameObject slot = engine().find("SlotCamera")) paytable = slot.get<Paytable>();
    if (scatterObject) scatterObject.setActive(false);
    if (bonusInfo.bonusInfoParent) bonusInfo.bonusInfoParent.setActive(false);
    if (coinShower)
        if (auto* p = coinShower.get<ParticleEmitter>()) p->emitting = false;

    machineClasses_.clear();
    for (const IconInfo& icon : iconInfo) machineClasses_.push_back(icon.frequency);
    settings_ = loadSlotSettings(engine().prefs());
    applyAudioSettings(engine().audio(), settings_);

    findSymbolIds();
    GenerateNewReels();
    for (int i = 0; i < static_cast<int>(reelInfo.size()); ++i) RepositionReel(i, reelInfo[i].targetPosition);
    GenerateLineInfo();

    lineCount = static_cast<int32_t>(linesInfo.lineInfo.size());
    // Free spins under way play on with the lines they were won with.
    if (userData && userData->scatterSpinning && userData->freeSpinLines > 0)
        lineCount = std::min(userData->freeSpinLines, lineCount);
    tempBonusCounter.assign(linesInfo.lineInfo.size(), 0);
    iconsSet = true;
    fadeValue = 1;
    for (ButtonInfo& b : buttonInfo)
        if (b.sprite)
            if (auto* r = b.sprite.get<SpriteRenderer>()) b.buttonUp = r->sprite;
    doubleWin = false;
    UpdateText();
}

void VelmorSlots::onStart() {
    log::info("varable");
    log::info("start");
    log::info("userData.isDoubleWinScene ", userData && userData->isDoubleWinScene ? "True" : "False");
    if (doubleWinIdicator)
        if (auto* r = doubleWinIdicator.get<SpriteRenderer>()) r->material.color.a = 1;
    engine().touchesAsPointer = true;
    findSymbolIds();
    slotCamera = engine().find("SlotCamera");
    engine().keepScreenOn = true;
    if (!reelInfo.empty() && !reelInfo[0].slotOrder.empty()) {
        spriteSize = reelInfo[0].slotOrder[0].size.x;
        spriteSizeY = reelInfo[0].slotOrder[0].size.y;
    }
    background = engine().find("Classic Background");
    MakeSquares();
    setInfoText(infoWordDefault);
    UpdateText();
    if (Camera* c = camera()) c->aspect = 0.5859375f;

    returnFromBonusGames();
    // The double-up button shows only while a win may be doubled, the
    // free-bonus button only while the free bonus is ready.
    if (buttonInfo.size() > kDoubleButton && buttonInfo[kDoubleButton].sprite)
        buttonInfo[kDoubleButton].sprite.setActive(false);
    if (buttonInfo.size() > kCollectBonusButton && buttonInfo[kCollectBonusButton].sprite)
        buttonInfo[kCollectBonusButton].sprite.setActive(false);
    destinationButtonsStep();
    if (userData && userData->freeBonusActive) startRoutine(ShowCollectBonus());
    if (userData && userData->scatterSpinning) {
        SetFreeSpinBack();
        scatterTimer = 2;  // a moment to see where play goes on before the next free spin
    }
    // A bonus game chosen before the last run ended, and not played yet, is played now.
    if (userData && userData->pendingBonusGame > static_cast<int32_t>(BonusGame::PickBonus) && !userData->inBonusGame)
        playBonusCall({userData->pendingBonusGame, userData->pendingBonusPicks});
    startBoosts();
    showRatingPrompt();
}

void VelmorSlots::GetSavedData() {
    // Nothing in the game saves this yet: the profile never sets dataSaved.
    log::info("saved slot data: nothing to restore");
}

// ---- the frame -----------------------------------------------------------------

// The slot's frame, in a fixed order: what one step leaves, the next reads.
void VelmorSlots::onFrame() {
    const float dt = engine().deltaTime();
    // 1. A changed strip length rebuilds the reels; a payline being drawn grows.
    if (prevIconCount != iconsPerReel) GenerateNewReels();
    if (generatingLine) GenerateNewLine();
    // Any input ends the idle attract before it does what it does; a machine left alone starts it.
    attractStep(dt);
    // 2. Pointer presses and releases; the keys and autoplay work the machine as presses do.
    pointerInput();
    keyInput();
    autoplayStep(dt);
    // 3. The sound toggle shows whether the sound is on.
    soundToggleStep();
    // 4. Touches.
    touchInput();
    // 5. The reel scene and the bonus music fade.
    fadeStep(dt);
    // 6. The reels move.
    reelStep(dt);
    // 7. The coin shower, then the winning-line blink.
    presentationStep(dt);
    // 8. Free spins.
    freeSpinStep();
    // 9. Stopped reels settle.
    settleReels(dt);
    // 10. Escape.
    escapeKey();
    // 11. The payout indicators and the triple countdown.
    boostIndicatorStep();
    // 12. The spin music fades out (and the base game's loop makes room for it).
    spinMusicFade(dt);
    sceneMusicStep(dt);
    // 13. The more-bonus and more-scatter countdowns.
    boostCountdownStep(dt);
    // 14. The big-win banner's text.
    bigWinTextStep();
    // Last, what the panels and the autoplay label show of it all, only the
    // buttons whose scenes are in the build, and whether the machine's buttons
    // click at the next press.
    panelTextStep();
    destinationButtonsStep();
    topButtonsStep();
    buttonClickStep();
}

void VelmorSlots::onPointerDown() {
    log::info("MouseDown");
}
void VelmorSlots::onPointerUp() {
    log::info("Drag ended!");
}

// ---- operations by name ----------------------------------------------------------

void VelmorSlots::declareOperations(Operations& ops) {
    ops.add("Spin", [this](float deduction) { Spin(deduction); });
    ops.add("IncreaseBet", [this] { IncreaseBet(); });
    ops.add("DecreaseBet", [this] { DecreaseBet(); });
    ops.add("IncreaseLines", [this] { IncreaseLines(); });
    ops.add("DecreaseLines", [this] { DecreaseLines(); });
    ops.add("MaxBet", [this] { MaxBet(); });
    ops.add("UpdateText", [this] { UpdateText(); });
    ops.add("UpdateLineCount", [this](GameObject t) { UpdateLineCount(t); });
    ops.add("UpdateBetAmount", [this](GameObject t) { UpdateBetAmount(t); });
    ops.add("UpdateTotalBet", [this](GameObject t) { UpdateTotalBet(t); });
    ops.add("UpdateTotalWin", [this](GameObject t) { UpdateTotalWin(t); });
    ops.add("testLog", [this](std::string text) { testLog(text); });
    ops.add("BonusSpinWin", [this] { BonusSpinWin(); });
    ops.add("PayTable", [this] { PayTable(); });
    ops.add("HidePayTable", [this] { HidePayTable(); });
    ops.add("LeaderBoard", [this] { LeaderBoard(); });
    ops.add("Lobby", [this] { Lobby(); });
    ops.add("Double", [this] { Double(); });
    ops.add("CollectBonus", [this] { CollectBonus(); });
    ops.add("CallBonus", [this] { CallBonus(); });
    ops.add("SkipPresentation", [this] { SkipPresentation(); });
    ops.add("SlamStop", [this] { SlamStop(); });
    ops.add("CreateLine", [this] { CreateLine(); });
    // Boosts and timed modes.
    ops.add("Boost", [this] { Boost(); });
    ops.add("Doublepayout", [this] { Doublepayout(); });
    ops.add("Morebonus", [this] { Morebonus(); });
    ops.add("MoreScater", [this] { MoreScater(); });
    ops.add("quitboostpanel", [this] { quitboostpanel(); });
    ops.add("watchnow", [this] { watchnow(); });
    ops.add("notnow", [this] { notnow(); });
    ops.add("dontofferagain", [this] { dontofferagain(); });
    ops.add("TriplexButton", [this] { TriplexButton(); });
    ops.add("TriplePayoutOn", [this] { TriplePayoutOn(); });
    ops.add("TriplePayoutQuit", [this] { TriplePayoutQuit(); });
    ops.add("SetMoreBonus", [this] { SetMoreBonus(); });
    ops.add("SetBonusFrequency", [this] { SetBonusFrequency(); });
    ops.add("ReSetMoreBonus", [this] { ReSetMoreBonus(); });
    ops.add("SetMoreScatter", [this] { SetMoreScatter(); });
    ops.add("SetScatterFrequency", [this] { SetScatterFrequency(); });
    ops.add("ReSetMoreScatter", [this] { ReSetMoreScatter(); });
    ops.add("ResetTripleTimer", [this] { ResetTripleTimer(); });
    ops.add("VideoAds", [this] { VideoAds(); });
    ops.add("InterstitialAds", [this] { InterstitialAds(); });
    ops.add("BlockAds", [this] { BlockAds(); });
    // Panels and menus.
    ops.add("MenuOn", [this] { MenuOn(); });
    ops.add("MenuQuit", [this] { MenuQuit(); });
    ops.add("InfoOn", [this] { InfoOn(); });
    ops.add("InfoQuit", [this] { InfoQuit(); });
    ops.add("CloseInternetPanel", [this] { CloseInternetPanel(); });
    ops.add("No", [this] { No(); });
    ops.add("Yes", [this] { Yes(); });
    ops.add("QuitOn", [this] { QuitOn(); });
    ops.add("Mute", [this] { Mute(); });
    ops.add("GetCoin", [this] { GetCoin(); });
    ops.add("rateuson", [this] { rateuson(); });
    ops.add("rateusoff", [this] { rateusoff(); });
    ops.add("PrivacyPolicy", [this] { PrivacyPolicy(); });
    // Settings and autoplay.
    ops.add("Settings", [this] { Settings(); });
    ops.add("SettingsQuit", [this] { SettingsQuit(); });
    ops.add("ToggleMusic", [this] { ToggleMusic(); });
    ops.add("ToggleSoundEffects", [this] { ToggleSoundEffects(); });
    ops.add("MusicLouder", [this] { MusicLouder(); });
    ops.add("MusicQuieter", [this] { MusicQuieter(); });
    ops.add("EffectsLouder", [this] { EffectsLouder(); });
    ops.add("EffectsQuieter", [this] { EffectsQuieter(); });
    ops.add("ToggleQuickSpin", [this] { ToggleQuickSpin(); });
    ops.add("NextAutoplaySpins", [this] { NextAutoplaySpins(); });
    ops.add("NextAutoplayStopWin", [this] { NextAutoplayStopWin(); });
    ops.add("StartAutoplay", [this] { StartAutoplay(); });
    ops.add("StopAutoplay", [this] { StopAutoplay(AutoplayStop::Interrupted); });
    ops.addRoutine("ShowCollectBonus", [this] { return ShowCollectBonus(); });
    ops.addRoutine("EndBonusGame", [this] { return EndBonusGame(); });
    ops.addRoutine("BlinkWinBet", [this] { return BlinkWinBet(); });
    ops.addRoutine("ChangeWiningLine", [this] { return ChangeWiningLine(); });
    ops.addRoutine("ShowBigFreeSpin", [this](int n) { return ShowBigFreeSpin(n); });
    ops.addRoutine("ShowBigWin", [this](float payout) { return ShowBigWin(payout); });
    ops.addRoutine("ShowFiveOfKind", [this] { return ShowFiveOfKind(); });
    ops.addRoutine("LevelChange", [this] { return LevelChange(); });
    ops.addRoutine("HideAnimacijaBonusSpin", [this] { return HideAnimacijaBonusSpin(); });
}

// ---- inspection -------------------------------------------------------------------

void VelmorSlots::inspect(nlohmann::json& out) const {
    out["faceIcons"] = faceIcons;
    out["lineCount"] = lineCount;
    out["currentBet"] = userData ? userData->currentBet : 0.0f;
    out["lineBet"] = lineBet();
    out["totalBet"] = GetTotalBet();
    out["totalPayout"] = totalPayout;
    out["spinning"] = spinning;
    nlohmann::json& ls = out["lines"] = nlohmann::json::array();
    for (const LineInfo& l : linesInfo.lineInfo)
        ls.push_back({{"winningValue", l.winningValue}, {"winner", l.winner}, {"winningIconIDs", l.winningIconIDs}});
    out["tempScatter"] = tempScatter;
    out["tempBonusState"] = tempBonusState;
    out["ifFiveOfKind"] = ifFiveOfKind;
    out["Coins"] = userData ? userData->coins : 0.0f;
    out["scattersLeft"] = userData ? userData->scattersLeft : 0;
    out["bonusGame"] = userData ? userData->bonusGame : 0;
    out["inBonusGame"] = userData && userData->inBonusGame;
    out["picks"] = picks;
    out["bonusWinnings"] = bonusWinnings;
    out["displayWinningLine"] = displayWinningLine;
    out["winningLineCount"] = winningLineCount;
    out["displayWinningEffects"] = displayWinningEffects;
    // How the spin is being shown: none of it changes what it pays.
    nlohmann::json& feel = out["presentation"] = nlohmann::json::object();
    feel["anticipating"] = anticipating_;
    feel["anticipatedReel"] = teased_;
    nlohmann::json& blurred = feel["blurredReels"] = nlohmann::json::array();
    for (int r = 0; r < kReelCount; ++r) blurred.push_back(reelBlurred(r));
    feel["slamStops"] = slamStops_;
    feel["winTier"] = winTierTitle(shownTier_);
    feel["attract"] = attracting_;
    feel["attractLine"] = attractLine_;
    feel["idleSeconds"] = idleSeconds_;
    nlohmann::json& panels = out["panels"] = nlohmann::json::object();
    const std::pair<const char*, GameObject> named[] = {{"BonusSpinPanel", BonusSpinPanel},
                                                        {"QuitPanel", QuitPanel},
                                                        {"NoInternetPanel", NoInternetPanel},
                                                        {"RateUsPanel", RateUsPanel},
                                                        {"isOutofMoney", isOutofMoney},
                                                        {"DoubleWinPanel", DoubleWinPanel},
                                                        {"boostPanel", boostPanel},
                                                        {"MenuPanel", MenuPanel},
                                                        {"InfoPanel", InfoPanel},
                                                        {"TriplePayoutPanel", TriplePayoutPanel}};
    for (const auto& [name, panel] : named) panels[name] = shown(panel);
    panels["showPayTable"] = showPayTable;
}

std::optional<Vec2> VelmorSlots::controlScreenPoint(std::string_view control) const {
    const Camera* cam = camera();
    if (!cam) return std::nullopt;
    for (const ButtonInfo& b : buttonInfo) {
        if (enumName(b.functionType) != control || !b.sprite || !b.sprite.activeInHierarchy()) continue;
        Vec3 p = cam->worldToScreenPoint(b.sprite.position());
        return Vec2{p.x, p.y};
    }
    // The panels' buttons, by the operation they start; the topmost one shown.
    const Engine& e = engine();
    std::optional<Vec2> found;
    for (const UiItem& item : layoutUi(world(), e.screenWidth(), e.screenHeight())) {
        const auto* b = item.object.get<UiButton>();
        if (!b || b->operation != control || !(b->target == object()) || !item.object.activeInHierarchy()) continue;
        const Vec2 c = item.screenRect.center();
        found = Vec2{c.x, static_cast<float>(e.screenHeight()) - c.y};
    }
    return found;
}

}  // namespace velmor
