// The win presentation: bonus symbols lighting up as their reels land, the
// cycle through the winning paylines with their cells framed and animated
// and the rest of the face dimmed, the blinking double-up button, the
// big-win, five-of-a-kind and level-up banners, the coin shower while the
// balance counts up, and the skip that jumps a presentation to its end.
// Nothing here changes what a spin pays; the level-up reward is the one
// credit made here.
#include <algorithm>
#include <cmath>

#include "effects/dressing.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/line_renderer.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kDimmed = 0.2f;
constexpr float kLineShown = 0.75f;     // a winning line is shown this long...
constexpr float kLineStep = 1.0f;       // ...of every second it is the current one
constexpr float kBlinkPeriod = 0.3f;    // double-up and free-bonus buttons
constexpr float kBigWinSeconds = 1.9f;  // plus a second for every 500 coins won
constexpr float kBigWinCoinsPerSecond = 500;
constexpr float kFiveOfKindSeconds = 1.9f;
constexpr float kLevelUpDelay = 1;
constexpr float kLevelUpBanner = 5;
constexpr int kLevelUpRewardPerLevel = 100;
}  // namespace

GameObject VelmorSlots::cellObject(int r, int s) const {
    if (r < 0 || r >= static_cast<int>(reelInfo.size())) return {};
    const auto& cells = reelInfo[r].slotOrder;
    if (s < 0 || s >= static_cast<int>(cells.size())) return {};
    return cells[s].sprite;
}

// The cell record behind a cell object, while that object is still on its reel.
static SlotInfo* cellOf(VelmorSlots& s, int r, int index, GameObject object) {
    if (!object || r < 0 || r >= static_cast<int>(s.reelInfo.size())) return nullptr;
    auto& cells = s.reelInfo[r].slotOrder;
    if (index < 0 || index >= static_cast<int>(cells.size()) || !(cells[index].sprite == object)) return nullptr;
    return &cells[index];
}

static void showSprite(GameObject o, SpriteId id, const Assets& assets) {
    if (!o || !assets.valid(id)) return;
    if (auto* r = o.get<SpriteRenderer>()) r->sprite = id;
}

WaitUntil VelmorSlots::waitOrSkip(float seconds) {
    WaitUntil wait = waitSeconds(seconds);
    auto timed = std::move(wait.condition.ready);
    const uint64_t skips = skips_;
    wait.condition.ready = [this, timed = std::move(timed), skips] { return timed() || skips_ != skips; };
    return wait;
}

// ---- the double-up button and the face ---------------------------------------------

void VelmorSlots::setDefaultButtonLeaderBoard() {
    if (buttonInfo.size() > kDoubleButton && tempButtonUp) {
        ButtonInfo& b = buttonInfo[kDoubleButton];
        b.buttonUp = tempButtonUp;
        b.buttonDown = tempButtonDown;
        if (b.sprite)
            if (auto* r = b.sprite.get<SpriteRenderer>()) r->sprite = b.buttonUp;
    }
    if (userData) userData->winDoubleBet = false;
}

void VelmorSlots::startBlinkWinBet() {
    // One blink at a time: a second would make the button flicker out of step.
    stopRoutine(blinkWinBet_);
    blinkWinBet_ = startRoutine(BlinkWinBet());
}

Routine VelmorSlots::BlinkWinBet() {
    if (buttonInfo.size() <= kDoubleButton) co_return;
    const auto lit = [this] { return userData && userData->winDoubleBet; };
    GameObject button = buttonInfo[kDoubleButton].sprite;
    // Shown only where the double-up table is in the build.
    if (button) button.setActive(lit() && destinationInBuild(ButtonFunction::Double));
    while (lit()) {
        ButtonInfo& b = buttonInfo[kDoubleButton];
        SpriteId next = winBetButtonLight ? winBetButtonUpLight : tempButtonUp;
        winBetButtonLight = !winBetButtonLight;
        if (next) {
            b.buttonUp = next;
            showSprite(button, next, engine().assets());
        }
        co_await waitSeconds(kBlinkPeriod);
    }
    if (button) button.setActive(false);
    // The button keeps its own look for the next win, whatever ended the offer.
    if (tempButtonUp) buttonInfo[kDoubleButton].buttonUp = tempButtonUp;
}

static void setFaceAlpha(VelmorSlots& s, float alpha) {
    for (ReelInfo& reel : s.reelInfo) {
        const int n = static_cast<int>(reel.slotOrder.size());
        for (int k = 0; k < kRowCount && k < n; ++k)
            if (GameObject o = reel.slotOrder[n - 1 - k].sprite)
                if (auto* r = o.get<SpriteRenderer>()) r->material.color.a = alpha;
    }
}

void VelmorSlots::LightIcons() {
    setFaceAlpha(*this, 1);
}
void VelmorSlots::DarkIcons() {
    setFaceAlpha(*this, kDimmed);
}

// ---- bonus symbols as they land ------------------------------------------------------

Routine VelmorSlots::BonusAnimatedIcon(int r, int s) {
    GameObject cell = cellObject(r, s);
    if (!cell) co_return;
    const IconInfo& icon = iconInfo[static_cast<size_t>(reelInfo[r].slotOrder[s].ID)];
    const std::vector<SpriteId> frames = icon.spriteAnimation;
    const float hold = icon.animatedFramesPerSecond;
    for (size_t i = 0; i < frames.size(); ++i) {
        showSprite(cell, frames[i], engine().assets());
        co_await waitSeconds(hold);
        if (i + 1 == frames.size()) {
            showSprite(cell, frames[0], engine().assets());
            if (SlotInfo* info = cellOf(*this, r, s, cell)) info->canAnimate = true;
        }
    }
}

// ---- the winning-line cycle --------------------------------------------------------------

void VelmorSlots::IncWinningLineCount() {
    const int all = static_cast<int>(linesInfo.lineInfo.size());
    winningLineCount = winningLineCount + 1 >= all ? 0 : winningLineCount + 1;
}

void VelmorSlots::HideAllLines() {
    for (LineInfo& l : linesInfo.lineInfo)
        if (l.lineParent) l.lineParent.setActive(false);
    HideSquares();
}

Routine VelmorSlots::ChangeWiningLine() {
    winningLineCount = 0;
    const int all = static_cast<int>(linesInfo.lineInfo.size());
    while (displayWinningLine) {
        // A spin that pays has a winner line; without one there is nothing to show.
        int looked = 0;
        while (looked < all && !linesInfo.lineInfo[static_cast<size_t>(winningLineCount)].winner) {
            IncWinningLineCount();
            ++looked;
        }
        if (looked == all) co_return;
        HideAllLines();
        effectsTimer = 0;
        AnimateLineIcons();
        co_await waitSeconds(kLineStep);
        IncWinningLineCount();
    }
}

void VelmorSlots::AnimateLineIcons() {
    log::info(winningLineCount);
    DarkIcons();
    const LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(winningLineCount)];
    floatLineAmount(winningLineCount);
    const int run = std::min<int>(kReelCount, static_cast<int>(line.winningIconIDs.size()));
    for (int j = 0; j < run; ++j) {
        // A run read from the right sits at the right end of the line.
        const int r = payoutOrder == PayoutOrder::fromLeft ? j : kReelCount - 1 - j;
        if (r >= static_cast<int>(reelInfo.size())) continue;
        const int n = static_cast<int>(reelInfo[r].slotOrder.size());
        startRoutine(AnimateIcon(r, n - 1 - line.LineNumbers.row(r)));
    }
}

Routine VelmorSlots::AnimateIcon(int r, int s) {
    GameObject cell = cellObject(r, s);
    if (!cell || !reelInfo[r].slotOrder[s].canAnimate) co_return;
    const int L = winningLineCount;
    const LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(L)];
    if (r < static_cast<int>(square.size())) {
        const Vec3 c = linePositions[static_cast<size_t>(line.lineNumbers[r])];
        Square& frame = square[static_cast<size_t>(r)];
        frame.position({c.x, c.y});
        frame.setColor(line.thisColor);
        frame.setActive(true);
    }
    CutLine(r);
    if (auto* renderer = cell.get<SpriteRenderer>()) renderer->material.color = Color::white();
    const IconInfo& icon = iconInfo[static_cast<size_t>(reelInfo[r].slotOrder[s].ID)];
    const std::vector<SpriteId> frames = icon.spriteAnimation;
    const SpriteId still = icon.sprite;
    const float hold = icon.animatedFramesPerSecond;
    for (size_t i = 0; i < frames.size(); ++i) {
        showSprite(cell, frames[i], engine().assets());
        // A new spin races the animation through its remaining frames.
        if (spinning) continue;
        co_await waitSeconds(hold);
        if (!spinning && i + 1 == frames.size()) showSprite(cell, still, engine().assets());
    }
}

// A winning line's amount floats up from its middle cell the first time the line is shown.
void VelmorSlots::floatLineAmount(int index) {
    if (index < 0 || static_cast<size_t>(index) >= floatedLines_.size() ||
        index >= static_cast<int>(linesInfo.lineInfo.size()) || floatedLines_.test(static_cast<size_t>(index)))
        return;
    floatedLines_.set(static_cast<size_t>(index));
    const LineInfo& line = linesInfo.lineInfo[static_cast<size_t>(index)];
    if (!(line.winningValue > 0)) return;
    const Vec3 c = linePositions[static_cast<size_t>(line.lineNumbers[kReelCount / 2])];
    addFloatingText(engine(), {c.x, c.y, -1.2f}, "+" + wholeNumberText(line.winningValue), Color::rgb8(255, 226, 110),
                    0.34f);
}

// ---- per frame: the coin shower, the line blink, the large win --------------------------

void VelmorSlots::presentationStep(float dt) {
    UserData* u = userData;
    if (countingUp_ && (!u || u->fluxCoins >= u->coins)) countingUp_ = false;
    if (displayWinningEffects && u && coinShower)
        if (auto* shower = coinShower.get<ParticleEmitter>()) {
            const bool counting = u->fluxCoins != u->coins;
            if (counting && !shower->emitting)
                shower->emitting = true;
            else if (!counting && shower->emitting)
                shower->emitting = false;
        }

    if (displayWinningLine) {
        effectsTimer += dt;
        GameObject current;
        if (winningLineCount >= 0 && winningLineCount < static_cast<int>(linesInfo.lineInfo.size()))
            current = linesInfo.lineInfo[static_cast<size_t>(winningLineCount)].lineParent;
        if (effectsTimer < kLineShown) {
            if (current) current.setActive(true);
        } else if (effectsTimer > kLineShown) {
            if (current) current.setActive(false);
            HideSquares();
        }
        if (effectsTimer >= kLineStep) effectsTimer = 0;
    }

    // The spin's total, large over the title until the next spin; a banner takes its place.
    if (winAmountText) {
        const bool show = totalPayout > 0 && !spinning && !bannerShown() && !(u && u->inBonusGame);
        if (winAmountText.activeSelf() != show) winAmountText.setActive(show);
        if (show) setText(winAmountText, "WIN " + wholeNumberText(totalPayout));
    }
}

void VelmorSlots::bigWinTextStep() {
    if (!shown(bigWin) || !userData) return;
    const std::string t = std::to_string(static_cast<long long>(std::lround(userData->fluxCoins - userData->oldCoins)));
    if (auto* text = bigWinText ? bigWinText.get<TextMesh>() : nullptr; text && text->text != t) text->text = t;
}

// ---- banners ------------------------------------------------------------------------------

void VelmorSlots::showBanner(GameObject banner) {
    if (!banner) return;
    banner.setActive(true);
    if (auto* a = banner.get<AudioSource>()) a->play();
    for (ParticleEmitter* p : banner.getAllInChildren<ParticleEmitter>()) p->play();
}

// The banner dressed for its tier: its look, title and fanfare; the grander
// tiers throw extra coins about, which clear themselves away.
void VelmorSlots::dressBigWin(WinTier tier) {
    const size_t look = tier == WinTier::Epic ? 2 : tier == WinTier::Mega ? 1 : 0;
    for (size_t i = 0; i < winTierLooks.size(); ++i)
        if (winTierLooks[i]) winTierLooks[i].setActive(i == look);
    if (GameObject shown = winTierLooks[look])
        if (auto* a = shown.get<Animation>()) a->play("Pop");
    if (bigWinTitle)
        if (auto* t = bigWinTitle.get<TextMesh>()) {
            t->text = winTierTitle(tier);
            t->color = tier == WinTier::Epic   ? Color::rgb8(255, 190, 245)
                       : tier == WinTier::Mega ? Color::rgb8(170, 240, 255)
                                               : Color::rgb8(255, 214, 90);
        }
    if (auto* a = bigWin ? bigWin.get<AudioSource>() : nullptr; a && winTierFanfares[look])
        a->clip = winTierFanfares[look];
    if (look == 0 || !bigWin) return;
    const Vec3 c = bigWin.position();
    const int bursts = look == 2 ? 4 : 2;
    for (int i = 0; i < bursts; ++i) {
        const float x = (static_cast<float>(i) / static_cast<float>(bursts - 1) - 0.5f) * 4.2f;
        addSparkBurst(engine(), {c.x + x, c.y - 0.6f, c.z - 0.5f}, Color::white(), look == 2 ? 36 : 28, coinLook);
    }
}

Routine VelmorSlots::ShowBigWin(float payout) {
    setText(bigWinText, "0");
    if (userData) userData->oldCoins = userData->coins - payout;
    // Only the look follows the tier: the banner's rule and its time are the big win's.
    shownTier_ = std::max(WinTier::Big, winTier(payout, lineBet()));
    dressBigWin(shownTier_);
    showBanner(bigWin);
    ScatterTimerAdd();
    const uint64_t mine = ++bigWinsShown_;
    co_await waitOrSkip(payout / kBigWinCoinsPerSecond + kBigWinSeconds);
    // A later spin's big win has its own banner and its own time.
    if (bigWinsShown_ != mine) co_return;
    if (bigWin) bigWin.setActive(false);
    shownTier_ = WinTier::None;
}

Routine VelmorSlots::ShowFiveOfKind() {
    showBanner(fiveOfKind);
    ScatterTimerAdd();
    co_await waitOrSkip(kFiveOfKindSeconds);
    if (fiveOfKind) fiveOfKind.setActive(false);
}

Routine VelmorSlots::LevelChange() {
    UserData* u = userData;
    if (!u) co_return;
    const uint64_t skipsAtStart = skips_;
    u->isNextLevel = false;
    spinning = true;  // no spin of any kind during the celebration
    co_await waitOrSkip(kLevelUpDelay);

    const int reward = u->level * kLevelUpRewardPerLevel;
    // Every new level also earns one triple-payout activation, kept at once.
    u->TripleXBr += 1;
    engine().prefs().setInt("TripleXBr", u->TripleXBr);
    showTripleCount();
    log::info("level ", u->level, ": a triple-payout activation earned, ", u->TripleXBr, " held");
    if (nextLevel)
        setText(nextLevel.findChild("Level Text"),
                std::to_string(u->level) + "\n<size=5>\n<color=white>" + std::to_string(reward) + "</color></size>");
    {
        // Paid and no longer owed, in one commit.
        Preferences::Batch batch(engine().prefs());
        AddCoins(static_cast<float>(reward), true);
        u->SetBoolPrefs(UserData::kLevelUpPendingKey, false);
    }
    UpdateText();
    displayWinningEffects = true;
    showBanner(nextLevel);
    if (skips_ != skipsAtStart) finishCountUp();
    co_await waitOrSkip(kLevelUpBanner);
    if (skips_ != skipsAtStart) finishCountUp();

    if (nextLevel) nextLevel.setActive(false);
    spinning = false;
    InterstitialAds();
}

// ---- skipping -------------------------------------------------------------------------------

bool VelmorSlots::presentationSkippable() const {
    const UserData* u = userData;
    if (!u || u->inBonusGame) return false;
    return shown(bigWin) || shown(fiveOfKind) || shown(nextLevel) || (countingUp_ && u->fluxCoins < u->coins);
}

void VelmorSlots::finishCountUp() {
    UserData* u = userData;
    if (!u) return;
    u->fluxCoins = u->coins;
    u->UpdateUserInfo();
    if (coinShower)
        if (auto* shower = coinShower.get<ParticleEmitter>()) shower->emitting = false;
}

void VelmorSlots::SkipPresentation() {
    if (!presentationSkippable()) return;
    // Every credit is already in the balance; only its display and the banners wait.
    ++skips_;
    finishCountUp();
    bigWinTextStep();
    log::info("win presentation skipped");
}

}  // namespace velmor
