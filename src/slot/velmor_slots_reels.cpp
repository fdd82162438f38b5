// Strips and the spin cycle: building the reels, Spin, the reel motion and
// StopReel, which finishes the spin when the fifth reel lands.
#include <algorithm>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "profile/user_data.h"
#include "slot/velmor_slots.h"

namespace velmor {

// ---- strips -----------------------------------------------------------------------

void VelmorSlots::GenerateNewReels() {
    // The order matters: the old face must be saved before PopulateFaceIcons overwrites it, and
    // the reel objects must exist before cells are parented to them.
    StorePreviousFaceIcons();
    RemovePreviousReels();
    UpdateAmountOfReels();
    UpdateIconsPerReel();
    PopulateFaceIcons();
}

void VelmorSlots::StorePreviousFaceIcons() {
    prevFaceIcons.resize(static_cast<size_t>(numOfSlots) * numOfReels);
    // The old face is taken over only once iconsSet is true and the sizes agree; buildStrips reads
    // it under the same flag.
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
    // With iconsSet, the lowest cells of each strip repeat the previous face, so the reels start
    // on the symbols that were showing. The return value is how many pieces of a stacked wild were
    // still due when the last strip ended.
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
            // Without icons every strip holds 0, which must not be used as an index here.
            if (!iconInfo.empty()) renderer.sprite = iconInfo[static_cast<size_t>(cell.ID)].sprite;
            Bounds b = renderer.bounds();
            // The size is measured from the renderer, so the sprite and the scale have to be set
            // first.
            cell.size = {b.extents.x * 2, b.extents.y * 2};
            float x = reelOffsetX + id * (cell.size.x + reelSpaceX) - 2.5f * cell.size.x;
            cell.sprite.setPosition({x, i * cell.size.y + reelYNow, 0});
            cell.sprite.setParent(reel.reel, true);
        }
        const float h = n > 0 ? reel.slotOrder[0].size.y : 0;
        // Starts with the lowest cell at -h. When h equals reelOffsetY, say 0.85, that is where
        // the bottom row of a stopped face stands: 0.85 - 2 * 0.85 = -0.85.
        RepositionReel(id, -h);
        // Brings the top cell to reelOffsetY + h. With 8 cells, h = 1 and an offset of 0.85 the
        // target is -5.15, so cell 7 stands at 1.85 and the rows below at 0.85, -0.15 and -1.15. A
        // positive iconsPerReelDifference gives later reels a longer way to travel.
        reel.targetPosition = static_cast<float>(2 - id * iconsPerReelDifference - iconsPerReel) * h + reelOffsetY;
    }
    prevIconCount = iconsPerReel;
}

// Reads the face off the top end of each strip, row 0 uppermost, into entry reel * numOfSlots +
// row: with 4 rows, reel 3 row 2 is entry 14. faceSprites keeps the cell's index in its strip,
// which is negative if the strip is too short; the symbol is then 0.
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
    if (u && !u->scatterSpinning) u->counterBonus += 1;  // refused requests count too
    if (u && u->coins < kOutOfMoneyBelow) showPanel(isOutofMoney, true);
    if (u && u->winDoubleBet) setDefaultButtonLeaderBoard();
    // Each eligible request counts towards the double-win offer. The one that reaches
    // nextDoubleWinPopup opens the panel and returns before anything is charged, so the player has
    // to ask for the spin again.
    if (u && !u->tripleWinPayout && u->doubleWinEnabled && !u->doubleWinPayout && !u->scatterSpinning) {
        u->counterDoubleWin += 1;
        if (u->counterDoubleWin == u->nextDoubleWinPopup) {
            showPanel(DoubleWinPanel, true);
            u->counterDoubleWin = 0;
            return;
        }
    }
    // The last stop of a long spin leaves this set; uncleared, the next spin would skip its run-up
    // and start at the slow speed.
    slowSpeed = false;

    // Nothing has been charged up to here. A balance equal to Deduction is enough, and without a
    // profile there is no spin, so u is valid below.
    if (spinning || !u || u->inBonusGame || u->coins < Deduction) return;

    effectsTimer = 0;
    totalPayout = u->scatterSpinning ? u->totalFreeCoins : 0;
    displayWinningEffects = false;
    displayWinningLine = false;
    if (coinShower)
        if (auto* p = coinShower.get<ParticleEmitter>()) p->emitting = false;

    // Has to run while the old strips still stand on the face. New strips start far above their
    // stop, and lines measured from them would miss the window.
    GenerateLineInfo();
    DarkenButtons();
    HideSquares();
    if (bigWin) bigWin.setActive(false);
    UpdateText();

    isBackGroundAudioFadeOut = false;
    // After 5 seconds spinMusicFade starts lowering the volume by 0.08 per second, so 0.3 takes
    // another 3.75 seconds to fall silent. A new spin restarts the countdown and lifts the volume
    // without restarting music that is still playing.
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

    u->coins -= Deduction;
    u->fluxCoins = u->coins;  // the balance display drops at once
    // Experience follows the full stake, whatever Deduction was.
    AddExperience(lineBet() * static_cast<float>(lineCount));

    // The payout is evaluated from the faceIcons that GenerateNewReels has just filled, and only
    // then are the reels released to move.
    GenerateNewReels();
    CalculatePayout();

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
    // The namespace is spelled out because the member of the same name would hide the free
    // function.
    payout_ = velmor::CalculatePayout(payoutRules_, faceIcons, linesInfo.lineInfo, s);
    tempBonusState = payout_.tempBonusState;
    ifFiveOfKind = payout_.ifFiveOfKind;
    // A spin without scatters leaves tempScatter alone; StopReel clears it once the free spins are
    // granted.
    if (payout_.tempScatter > 0) tempScatter = payout_.tempScatter;
}

// ---- reel motion ----------------------------------------------------------------

void VelmorSlots::reelStep(float dt) {
    if (!spinning) return;
    // Quick spin runs the same strips faster: the result and the order of the stops are unchanged.
    const float speedUp = settings_.quickSpin ? kQuickSpinSpeedUp : 1.0f;
    const float approach = settings_.quickSpin ? kQuickSpinApproach : 1.0f;
    // Normal speed closes a share of the gap each frame: from 0 towards 20 with approach 1 and dt
    // 0.02 it goes 0.4, then 0.792. The cap at 1 keeps a long frame from overshooting. Slow speed
    // applies at once, without easing.
    curSpinSpeed = slowSpeed ? kSlowSpeed * speedUp
                             : curSpinSpeed + (spinSpeed * speedUp - curSpinSpeed) * std::min(1.0f, approach * dt);
    // Going through the reels in ascending order keeps the stops left to right even when several
    // arrive in the same frame.
    for (int key = 0; key < numOfReels && key < static_cast<int>(reelInfo.size()); ++key) {
        ReelInfo& reel = reelInfo[key];
        if (!reel.spinning) continue;
        // The reel runs reboundAmount past its resting place; settleReels then draws it back up.
        const float stop = reel.targetPosition - reboundAmount;
        // Compare the value computed here, not the one read back through the
        // parent's transform, so the stop point is met exactly.
        const float y = moveTowards(reelY(key), stop, curSpinSpeed * dt);
        RepositionReel(key, y);
        if (y == stop && reel.spinning) {
            StopReel(key);
            if (key >= 1) {
                if (longSpin) slowSpeed = true;
                if (key == 2) startRoutine(HideAnimacijaBonusSpin());
            }
        }
    }
}

// Eases stopped reels up to their target. With reboundSpeed 10 and dt 0.02 each frame closes a
// fifth of the remaining gap, and the cap at 1 prevents overshoot. Moving reels are left to
// reelStep.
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
    ReelInfo& reel = reelInfo[static_cast<size_t>(key)];
    reel.spinning = false;
    if (audioInfo.size() > 1 && audioInfo[1].audioClip)
        if (auto* a = reel.reel.get<AudioSource>()) a->playOneShot(audioInfo[1].audioClip);

    // Bonus symbols light up as they land, while they can still make three on a line.
    const int n = static_cast<int>(reel.slotOrder.size());
    for (int i = 0; i < lineCount && i < static_cast<int>(linesInfo.lineInfo.size()); ++i) {
        const LineInfo& line = linesInfo.lineInfo[i];
        curSymbol = static_cast<float>(faceIcons[line.lineNumbers[key]]) + blankReel[key];
        // The counter holds the bonus symbols already landed on this line. The third reel (key 2)
        // needs none before it, the fourth needs one and the fifth two; otherwise three can no
        // longer be reached.
        if (curSymbol == static_cast<float>(bonusIconID) && tempBonusCounter[i] >= key - 2) {
            if (bonusSymbolAudio)
                if (auto* a = bonusSymbolAudio.get<AudioSource>()) a->play();
            startRoutine(BonusAnimatedIcon(key, n - 1 - line.LineNumbers.row(key)));
            tempBonusCounter[i] += 1;
        }
    }
    // Everything below runs once per spin, on the fifth reel's stop.
    if (key != 4) return;

    // The spin ends.
    UserData* u = userData;
    curSpinSpeed = 0;
    spinning = false;
    if (auto* own = object().get<AudioSource>()) own->stop();
    std::fill(tempBonusCounter.begin(), tempBonusCounter.end(), 0);

    float win = 0;
    // The sum covers all lines, not just the first lineCount, so the evaluation must leave no old
    // winnings on lines that are not played.
    for (const LineInfo& line : linesInfo.lineInfo) {
        if (line.winner) {
            for (size_t j = 0; j < line.winningIconIDs.size() && j < kReelCount; ++j) {
                // Position j counts from the side the win starts on: from the right, j = 0 is reel
                // 4 and j = 1 is reel 3.
                const int r = payoutOrder == PayoutOrder::fromLeft ? static_cast<int>(j) : 4 - static_cast<int>(j);
                auto& cells = reelInfo[static_cast<size_t>(r)].slotOrder;
                // winningIconIDs is used as a row from the top, not as a symbol: row 1 of 8 cells
                // is index 6.
                const int index = static_cast<int>(cells.size()) - 1 - line.winningIconIDs[j];
                if (index >= 0 && index < static_cast<int>(cells.size())) cells[index].canAnimate = true;
            }
        }
        if (line.winningValue > 0) win += line.winningValue;
    }

    if (u && win == 0 && u->counterBonus >= u->nextBonus) showPanel(BonusSpinPanel, true);
    if (tempBonusState > 0) CallBonus();
    const float bet = lineBet();
    // Strictly more than 200 line bets: at a line bet of 5, a win of 1000 is not big but 1005 is.
    if (bet > 0 && win / bet > kBigWinLineBets) displayWinningEffects = true;

    if (u && win > 0) {
        u->reportProgress(win);
        // Free-spin wins are only collected here and reach the balance in one sum when the free
        // spins end: wins of 50, 0 and 30 pay 80.
        if (u->scatterSpinning) {
            u->totalFreeCoins += win;
            totalPayout = u->totalFreeCoins;
        } else {
            AddCoins(win, displayWinningEffects);
        }
        u->winDoubleBet = true;
        if (buttonInfo.size() > 8) {
            tempButtonUp = buttonInfo[8].buttonUp;
            tempButtonDown = buttonInfo[8].buttonDown;
        }
        startBlinkWinBet();
        displayWinningLine = true;
        // Stops the previous spin's line cycle, so that two never run side by side.
        stopRoutine(lineCycle_);
        lineCycle_ = startRoutine(ChangeWiningLine());
    } else if (u) {
        u->winDoubleBet = false;
    }

    // Comes before the end check below: scatters on the last free spin raise scattersLeft again
    // and the free spins carry on.
    if (u && tempScatter > 0) {
        scatterTimer = 2;
        u->scattersLeft += tempScatter;
        if (!u->scatterSpinning) SetFreeSpinBack();
        u->scatterSpinning = true;
        startRoutine(ShowBigFreeSpin(tempScatter));
        // Must be cleared, since CalculatePayout overwrites it only with a positive count and the
        // same award would be granted again.
        tempScatter = 0;
        if (tempBonusState == 0 && specialAudio && audioInfo.size() > 2)
            if (auto* a = specialAudio.get<AudioSource>()) {
                if (a->isPlaying()) a->stop();
                a->volume = audioInfo[2].audioVolume;
                a->playOneShot(audioInfo[2].audioClip);
            }
    }

    bool freeSpinsEnded = false;
    // Also taken at the end of an ordinary spin, where it gives the buttons back unless the bonus
    // panel is open.
    if (u && u->scattersLeft == 0) {
        if (shown(BonusSpinPanel))
            DarkenButtons();
        else
            LightenButtons();
        if (u->scatterSpinning) {
            ReSetFreeSpinBack();
            totalPayout = 0;
            freeSpinsEnded = true;
        }
        u->scatterSpinning = false;
        // The last free spin lost but earlier ones won, so the win button is offered for the
        // collected sum. If the last one won, the blinking has already been started above.
        if (win == 0 && u->totalFreeCoins > 0) {
            u->winDoubleBet = true;
            if (buttonInfo.size() > 8) {
                tempButtonUp = buttonInfo[8].buttonUp;
                tempButtonDown = buttonInfo[8].buttonDown;
            }
            startBlinkWinBet();
        }
        // After an ordinary spin the sum is 0 and this adds nothing. Resetting it afterwards keeps
        // it from being paid twice.
        AddCoins(u->totalFreeCoins, true);
        u->totalFreeCoins = 0;
    }

    if (freeSpinfire) freeSpinfire.setActive(u && u->scatterSpinning);

    // One presentation at most: five of a kind goes before a big win, and the spin that ends the
    // free spins shows no big win.
    if (ifFiveOfKind)
        startRoutine(ShowFiveOfKind());
    else if (!freeSpinsEnded && displayWinningEffects)
        startRoutine(ShowBigWin(win));

    UpdateText();

    // A level change reached during free spins or a bonus game waits for a later spin's end.
    if (u && u->isNextLevel && !u->scatterSpinning && !u->inBonusGame) startRoutine(LevelChange());
}

}  // namespace velmor
