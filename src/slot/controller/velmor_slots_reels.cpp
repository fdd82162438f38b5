// Strips and the spin cycle: building the reels, Spin, the reel motion and
// StopReel, which finishes the spin when the fifth reel lands.
#include <algorithm>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"
#include "slot/machine/anticipation.h"

namespace velmor {

// ---- strips -----------------------------------------------------------------------

void VelmorSlots::GenerateNewReels() {
    StorePreviousFaceIcons();
    RemovePreviousReels();
    UpdateAmountOfReels();
    UpdateIconsPerReel();
    PopulateFaceIcons();
}

void VelmorSlots::StorePreviousFaceIcons() {
    prevFaceIcons.resize(static_cast<size_t>(numOfSlots) * numOfReels);
    if (iconsSet && faceIcons.size() == prevFaceIcons.size()) prevFaceIcons = faceIcons;
}

void VelmorSlots::RemovePreviousReels() {
    // At once, so the new reels never overlap the old ones in a frame.
    for (ReelInfo& r : reelInfo) {
        for (SlotInfo& s : r.slotOrder)
            if (s.sprite) engine().destroy(s.sprite);
        if (r.reel) engine().destroy(r.reel);
    }
    reelInfo.clear();
}

void VelmorSlots::UpdateAmountOfReels() {
    reelInfo.assign(static_cast<size_t>(numOfReels), ReelInfo{});
    for (int i = 0; i < numOfReels; ++i) {
        GameObject reel = engine().create("Reel " + std::to_string(i), object());
        reel.add<AudioSource>().playOnCreate = false;
        reelInfo[i].reel = reel;
    }
}

void VelmorSlots::UpdateIconsPerReel() {
    nextIconWild = buildStrips(stripRules_, {iconsPerReel, iconsPerReelDifference}, engine().random(), prevFaceIcons,
                               iconsSet && !iconInfo.empty(), strips_);
    for (int id = 0; id < numOfReels && id < kReelCount; ++id) {
        ReelInfo& reel = reelInfo[id];
        const std::vector<int32_t>& strip = strips_[id];
        const int n = static_cast<int>(strip.size());
        reel.slotOrder.assign(static_cast<size_t>(n), SlotInfo{});
        const float reelYNow = reel.reel.position().y;
        for (int i = 0; i < n; ++i) {
            SlotInfo& cell = reel.slotOrder[i];
            cell.sprite = engine().create("Slot " + std::to_string(i));
            auto& renderer = cell.sprite.add<SpriteRenderer>();
            cell.sprite.setLocalScale({iconSize, iconSize, 1});
            cell.ID = strip[i];
            if (!iconInfo.empty()) renderer.sprite = iconInfo[static_cast<size_t>(cell.ID)].sprite;
            Bounds b = renderer.bounds();
            cell.size = {b.extents.x * 2, b.extents.y * 2};
            float x = reelOffsetX + id * (cell.size.x + reelSpaceX) - 2.5f * cell.size.x;
            cell.sprite.setPosition({x, i * cell.size.y + reelYNow, 0});
            cell.sprite.setParent(reel.reel, true);
        }
        const float h = n > 0 ? reel.slotOrder[0].size.y : 0;
        RepositionReel(id, -h);
        reel.targetPosition = static_cast<float>(2 - id * iconsPerReelDifference - iconsPerReel) * h + reelOffsetY;
    }
    prevIconCount = iconsPerReel;
}

void VelmorSlots::PopulateFaceIcons() {
    const size_t size = static_cast<size_t>(numOfSlots) * numOfReels;
    faceIcons.assign(size, 0);
    faceSprites.assign(size, 0);
    for (int r = 0; r < numOfReels && r < static_cast<int>(reelInfo.size()); ++r) {
        const int n = static_cast<int>(reelInfo[r].slotOrder.size());
        for (int k = 0; k < numOfSlots; ++k) {
            const int index = n - 1 - k;
            faceSprites[r * numOfSlots + k] = index;
            faceIcons[r * numOfSlots + k] = index >= 0 ? reelInfo[r].slotOrder[index].ID : 0;
        }
    }
}

void VelmorSlots::RepositionReel(int ID, float yPos) {
    GameObject reel = reelInfo[static_cast<size_t>(ID)].reel;
    Vec3 p = reel.position();
    reel.setPosition({p.x, yPos, p.z});
}

float VelmorSlots::reelY(int ID) const {
    return reelInfo[static_cast<size_t>(ID)].reel.position().y;
}

// ---- the spin -------------------------------------------------------------------

void VelmorSlots::Spin(float Deduction) {
    UserData* u = userData;
    if (u) {
        RoundState round = roundState();
        countSpinRequest(round);  // refused requests count too
        keepRound(round);
    }
    if (u && u->coins < kOutOfMoneyBelow) showPanel(isOutofMoney, true);
    if (u && u->winDoubleBet) setDefaultButtonLeaderBoard();
    if (u && !u->tripleWinPayout && u->doubleWinEnabled && !u->doubleWinPayout && !u->scatterSpinning) {
        u->counterDoubleWin += 1;
        if (u->counterDoubleWin == u->nextDoubleWinPopup) {
            showPanel(DoubleWinPanel, true);
            u->counterDoubleWin = 0;
            return;
        }
    }
    slowSpeed = false;

    if (spinning || !u || u->inBonusGame) return;
    if (u->coins < Deduction) {
        if (Deduction > 0) refuseSpin(Deduction);
        return;
    }
    refusal_.clear();

    effectsTimer = 0;
    RoundState round = roundState();
    beginSpin(round);
    keepRound(round);
    displayWinningEffects = false;
    displayWinningLine = false;
    if (coinShower)
        if (auto* p = coinShower.get<ParticleEmitter>()) p->emitting = false;

    GenerateLineInfo();
    DarkenButtons();
    HideSquares();
    if (bigWin) bigWin.setActive(false);
    shownTier_ = WinTier::None;
    floatedLines_.reset();
    UpdateText();

    isBackGroundAudioFadeOut = false;
    backGroundAudioTimer = 5;
    if (backgroundSpinAudio)
        if (auto* a = backgroundSpinAudio.get<AudioSource>()) {
            a->volume = 0.3f;
            if (!a->isPlaying()) a->play();
        }

    spinning = true;
    if (sendDiamonds)
        if (auto* p = sendDiamonds.get<ParticleEmitter>()) {
            p->emitting = true;
            p->play();
        }

    // The stake, the experience it earns and all the spin decides reach the
    // store together: a spin cut short is found paid, never refunded.
    Preferences::Batch batch(engine().prefs());
    u->coins -= Deduction;
    u->fluxCoins = u->coins;  // the balance display drops at once
    AddExperience(lineBet() * static_cast<float>(lineCount));

    GenerateNewReels();
    CalculatePayout();
    storeDecidedSpin();

    for (ReelInfo& r : reelInfo) {
        r.spinning = true;
        if (auto* a = r.reel.get<AudioSource>()) {
            if (audioInfo.size() > 1) a->volume = audioInfo[1].audioVolume;
            a->rolloff = Rolloff::Linear;
            a->spatialBlend = 0;
        }
    }
}

void VelmorSlots::CalculatePayout() {
    for (LineInfo& l : linesInfo.lineInfo)
        if (l.lineParent) l.lineParent.setActive(false);
    PayoutSettings s;
    s.lineBet = lineBet();
    s.lineCount = lineCount;
    s.order = payoutOrder;
    s.doubleWinPayout = userData && userData->doubleWinPayout;
    s.tripleWinPayout = userData && userData->tripleWinPayout;
    payout_ = velmor::CalculatePayout(payoutRules_, faceIcons, linesInfo.lineInfo, s);
    tempBonusState = payout_.tempBonusState;
    ifFiveOfKind = payout_.ifFiveOfKind;
    if (payout_.tempScatter > 0) tempScatter = payout_.tempScatter;
}

// What the reels will show the player, as the end of the spin settles it.
PayoutSummary VelmorSlots::decidedPayout() const {
    PayoutSummary p = payout_;
    p.tempScatter = tempScatter;
    p.tempBonusState = tempBonusState;
    p.ifFiveOfKind = ifFiveOfKind;
    return p;
}

// The spin is decided as it starts: the store takes the round as it will
// stand once the spin is settled, and the balance with the win in it
// (pendingCredit, which the balance itself gets as the reels stop).
void VelmorSlots::storeDecidedSpin() {
    UserData* u = userData;
    if (!u) return;
    RoundState round = roundState();
    const SpinOutcome o = settleSpin(decidedPayout(), lineBet(), round);
    u->pendingCredit = o.lineCredit + o.potCredit;
    SavedRound saved = u->savedRound();
    saved.freeSpinsLeft = round.scattersLeft;
    saved.freeSpinsRunning = round.scatterSpinning;
    saved.freeSpinsPot = round.totalFreeCoins;
    saved.freeSpinLines = round.scatterSpinning ? lineCount : 0;
    saved.bonusGame = round.bonusGame;
    if (o.bonus.any()) {
        saved.pendingBonusGame = o.bonus.game;
        saved.pendingBonusPicks = o.bonus.picks;
        saved.pickBonusOwed = o.bonus.pickBonus() ? pickBonusWorth(0, o.bonus.picks, closedChestValues()) : 0;
    }
    u->saveRound(saved);
}

// ---- reel motion ----------------------------------------------------------------

void VelmorSlots::reelStep(float dt) {
    if (!spinning) return;
    // Quick spin runs the same strips faster: the result and the order of the stops are unchanged.
    const float speedUp = settings_.quickSpin ? kQuickSpinSpeedUp : 1.0f;
    const float approach = settings_.quickSpin ? kQuickSpinApproach : 1.0f;
    curSpinSpeed = slowSpeed ? kSlowSpeed * speedUp
                             : curSpinSpeed + (spinSpeed * speedUp - curSpinSpeed) * std::min(1.0f, approach * dt);
    for (int key = 0; key < numOfReels && key < static_cast<int>(reelInfo.size()); ++key) {
        ReelInfo& reel = reelInfo[key];
        if (!reel.spinning) continue;
        const float stop = reel.targetPosition - reboundAmount;
        // Compare the value computed here, not the one read back through the
        // parent's transform, so the stop point is met exactly.
        const float y = windBack(key, moveTowards(reelY(key), stop, curSpinSpeed * dt));
        RepositionReel(key, y);
        showReelMotion(key, curSpinSpeed);
        if (y == stop && reel.spinning) reachStop(key);
    }
    anticipationStep();
}

// A reel at its stop point: it stops, and the reels after it may run slow.
void VelmorSlots::reachStop(int key) {
    StopReel(key);
    if (key >= 1) {
        if (longSpin) slowSpeed = true;
        if (key == 2) startRoutine(HideAnimacijaBonusSpin());
    }
}

void VelmorSlots::settleReels(float dt) {
    for (int i = 0; i < static_cast<int>(reelInfo.size()); ++i) {
        ReelInfo& reel = reelInfo[i];
        if (reel.spinning) continue;
        const float y = reelY(i);
        if (y < reel.targetPosition)
            RepositionReel(i, y + (reel.targetPosition - y) * std::min(1.0f, static_cast<float>(reboundSpeed) * dt));
    }
}

// ---- the stop -------------------------------------------------------------------

void VelmorSlots::StopReel(int key) {
    landReel(key);
    if (key == kReelCount - 1) endSpin();
}

// A reel lands with its stop sound; bonus symbols light up as they land,
// while they can still make three on a line.
void VelmorSlots::landReel(int key) {
    ReelInfo& reel = reelInfo[static_cast<size_t>(key)];
    reel.spinning = false;
    showReelMotion(key, 0);
    // The stop's knock, pitched up from reel to reel when the scene made it so.
    if (audioInfo.size() > 1 && audioInfo[1].audioClip)
        if (auto* a = reel.reel.get<AudioSource>()) {
            const ClipId pitched = reelStopClips[static_cast<size_t>(key)];
            a->playOneShot(pitched ? pitched : audioInfo[1].audioClip, knockScale_);
        }

    const int n = static_cast<int>(reel.slotOrder.size());
    for (int i = 0; i < lineCount && i < static_cast<int>(linesInfo.lineInfo.size()); ++i) {
        const LineInfo& line = linesInfo.lineInfo[i];
        curSymbol = static_cast<float>(faceIcons[line.lineNumbers[key]]) + blankReel[key];
        if (curSymbol == static_cast<float>(bonusIconID) && tempBonusCounter[i] >= key - 2) {
            if (bonusSymbolAudio)
                if (auto* a = bonusSymbolAudio.get<AudioSource>()) a->play();
            startRoutine(BonusAnimatedIcon(key, n - 1 - line.LineNumbers.row(key)));
            tempBonusCounter[i] += 1;
        }
    }
    if (!anticipating_ && key + 1 < kReelCount &&
        anticipates(payoutRules_, faceIcons, linesInfo.lineInfo, lineCount, key + 1))
        startAnticipation(key);
}

// The cells of every winning run may animate; returns the spin's line win.
float VelmorSlots::markWinningCells() {
    float win = 0;
    for (const LineInfo& line : linesInfo.lineInfo) {
        if (line.winner) {
            for (size_t j = 0; j < line.winningIconIDs.size() && j < kReelCount; ++j) {
                const int r = payoutOrder == PayoutOrder::fromLeft ? static_cast<int>(j) : 4 - static_cast<int>(j);
                auto& cells = reelInfo[static_cast<size_t>(r)].slotOrder;
                const int index = static_cast<int>(cells.size()) - 1 - line.winningIconIDs[j];
                if (index >= 0 && index < static_cast<int>(cells.size())) cells[index].canAnimate = true;
            }
        }
        if (line.winningValue > 0) win += line.winningValue;
    }
    return win;
}

// The fifth reel has landed: the settlement decides what the spin pays and
// what comes next; this plays it.
void VelmorSlots::endSpin() {
    // What the start stored is settled now, in one commit with the credits.
    Preferences::Batch batch(engine().prefs());
    if (userData) userData->pendingCredit = 0;
    curSpinSpeed = 0;
    spinning = false;
    stopAnticipation();
    if (auto* own = object().get<AudioSource>()) own->stop();
    std::fill(tempBonusCounter.begin(), tempBonusCounter.end(), 0);

    PayoutSummary result;
    result.total = markWinningCells();
    result.tempScatter = tempScatter;
    result.tempBonusState = tempBonusState;
    result.ifFiveOfKind = ifFiveOfKind;
    UserData* u = userData;
    if (!u) {
        // No profile, no play: what is on the reels is only shown.
        playSpinBanners(result.total, false);
        UpdateText();
        return;
    }
    RoundState round = roundState();
    const SpinOutcome o = settleSpin(result, lineBet(), round);
    keepRound(round);

    if (o.offer) showPanel(BonusSpinPanel, true);
    if (o.bonus.any()) playBonusCall(o.bonus);
    if (o.bigWin) displayWinningEffects = true;
    if (o.win > 0) {
        u->reportProgress(o.win);
        if (o.lineCredit > 0) credit(o.lineCredit, displayWinningEffects);
        offerDoubleUp();
        displayWinningLine = true;
        stopRoutine(lineCycle_);
        lineCycle_ = startRoutine(ChangeWiningLine());
    }
    if (o.freeSpinsAwarded > 0) playFreeSpinAward(o);
    if (o.noFreeSpinsLeft) {
        if (shown(BonusSpinPanel))
            DarkenButtons();
        else
            LightenButtons();
        if (o.freeSpinsEnded) ReSetFreeSpinBack();
        if (o.doubleUpOnPot) offerDoubleUp();
        credit(o.potCredit, true);
    }
    if (freeSpinfire) freeSpinfire.setActive(u->scatterSpinning);
    u->freeSpinLines = u->scatterSpinning ? lineCount : 0;
    u->saveRound();
    playSpinBanners(o.win, o.freeSpinsEnded);
    UpdateText();
    if (u->isNextLevel && !u->scatterSpinning && !u->inBonusGame) startRoutine(LevelChange());
}

// The double-up button blinks with its own look kept aside.
void VelmorSlots::offerDoubleUp() {
    if (buttonInfo.size() > kDoubleButton) {
        tempButtonUp = buttonInfo[kDoubleButton].buttonUp;
        tempButtonDown = buttonInfo[kDoubleButton].buttonDown;
    }
    startBlinkWinBet();
}

void VelmorSlots::playFreeSpinAward(const SpinOutcome& o) {
    scatterTimer = 2;
    if (o.freeSpinsBegin) SetFreeSpinBack();
    startRoutine(ShowBigFreeSpin(o.freeSpinsAwarded));
    tempScatter = 0;
    if (tempBonusState == 0 && specialAudio && audioInfo.size() > 2)
        if (auto* a = specialAudio.get<AudioSource>()) {
            if (a->isPlaying()) a->stop();
            a->volume = audioInfo[2].audioVolume;
            a->playOneShot(audioInfo[2].audioClip);
        }
}

// Five of a kind has its own banner; a big win has its own unless free spins just ended.
void VelmorSlots::playSpinBanners(float win, bool freeSpinsEnded) {
    if (ifFiveOfKind)
        startRoutine(ShowFiveOfKind());
    else if (!freeSpinsEnded && displayWinningEffects)
        startRoutine(ShowBigWin(win));
}

// ---- the round's counters ---------------------------------------------------------

RoundState VelmorSlots::roundState() const {
    RoundState r;
    r.totalPayout = totalPayout;
    if (const UserData* u = userData) {
        r.counterBonus = u->counterBonus;
        r.nextBonus = u->nextBonus;
        r.bonusGame = u->bonusGame;
        r.scattersLeft = u->scattersLeft;
        r.scatterSpinning = u->scatterSpinning;
        r.totalFreeCoins = u->totalFreeCoins;
        r.winDoubleBet = u->winDoubleBet;
    }
    return r;
}

void VelmorSlots::keepRound(const RoundState& r) {
    totalPayout = r.totalPayout;
    UserData* u = userData;
    if (!u) return;
    u->counterBonus = r.counterBonus;
    u->bonusGame = r.bonusGame;
    u->scattersLeft = r.scattersLeft;
    u->scatterSpinning = r.scatterSpinning;
    u->totalFreeCoins = r.totalFreeCoins;
    u->winDoubleBet = r.winDoubleBet;
}

}  // namespace velmor
