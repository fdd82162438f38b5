// The bonus rotation and the in-reel pick bonus: the reels fade out, a
// screen of closed chests comes up behind them, the player opens as many as
// the trigger granted, and the sum of the opened chests is paid once.
#include <algorithm>
#include <utility>

#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/gui.h"
#include "platform/log.h"
#include "platform/particles.h"
#include "platform/sprite_renderer.h"
#include "platform/text.h"
#include "profile/user_data.h"
#include "slot/controller/bonus_object_value.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kIntro = 3.1f;
constexpr float kSetUp = 0.5f;
constexpr float kAfterLastPick = 1;
constexpr float kReveal = 2;
constexpr float kClose = 0.3f;
constexpr float kTail = 0.3f;
constexpr float kPickReach = 100;
constexpr float kValueFadeIn = 0.25f;  // seconds for a value to come up fully
}  // namespace

static void playClip(const VelmorSlots& s, GameObject source, size_t index, bool setVolume) {
    if (index >= s.audioInfo.size() || !s.audioInfo[index].audioClip || !source) return;
    auto* a = source.get<AudioSource>();
    if (!a) return;
    if (setVolume) a->volume = s.audioInfo[index].audioVolume;
    a->playOneShot(s.audioInfo[index].audioClip);
}

static Camera* cameraOf(GameObject o) {
    return o ? o.get<Camera>() : nullptr;
}

static void playAnimation(GameObject o, const char* clip) {
    if (!o) return;
    if (auto* a = o.get<Animation>()) a->play(clip);
}

// The word that opens every bonus game; its animation's end hides it, so it is shown again each time.
void VelmorSlots::showBonusWord() {
    if (!bonusInfo.bonusText) return;
    if (!bonusInfo.bonusText.activeSelf()) bonusInfo.bonusText.setActive(true);
    playAnimation(bonusInfo.bonusText, "ShowBonusWord");
}

// ---- the rotation ------------------------------------------------------------------------

void VelmorSlots::SetNextBonus() {
    if (!userData) return;
    RoundState round = roundState();
    callBonus(round, tempBonusState);
    keepRound(round);
}

void VelmorSlots::CallBonus() {
    if (!userData) return;
    RoundState round = roundState();
    const BonusCall call = callBonus(round, tempBonusState);
    keepRound(round);
    playBonusCall(call);
}

// Starts the game the rotation chose: the pick bonus here, the others in their scenes.
void VelmorSlots::playBonusCall(const BonusCall& call) {
    log::info("bonus game with ", call.picks, " picks: game ", call.game, " of the rotation");
    rememberBonus(call);
    switch (static_cast<BonusGame>(call.game)) {
        case BonusGame::PickBonus:
            picks = call.picks;
            startRoutine(BonusFade());
            break;
        case BonusGame::Wheel:
            startRoutine(Wheel());
            break;
        case BonusGame::Memory:
            startRoutine(Memory());
            break;
        case BonusGame::Dice:
            startRoutine(Dice());
            break;
        case BonusGame::HorseRace:
            startRoutine(HorceRace());
            break;
        default:
            break;
    }
}

void VelmorSlots::rememberBonus(const BonusCall& call) {
    UserData* u = userData;
    // One bonus game at a time: the one under way keeps its record.
    if (!u || !call.any() || u->inBonusGame) return;
    u->pendingBonusGame = call.game;
    u->pendingBonusPicks = call.picks;
    u->pickBonusOwed = call.pickBonus() ? pickBonusWorth(0, call.picks, closedChestValues()) : 0;
    u->saveRound();
}

void VelmorSlots::forgetBonus(int32_t game) {
    UserData* u = userData;
    if (!u) return;
    if (u->pendingBonusGame == game) u->pendingBonusGame = u->pendingBonusPicks = 0;
    if (game == static_cast<int32_t>(BonusGame::PickBonus)) u->pickBonusOwed = 0;
    u->saveRound();
}

std::vector<float> VelmorSlots::closedChestValues() const {
    std::vector<float> closed;
    if (dealt_) {
        for (const BonusItemInfo& item : bonusInfo.bonusItemInfo)
            if (const auto* v = item.object ? item.object.get<BonusObjectValue>() : nullptr; v && !v->picked)
                closed.push_back(v->Value);
        return closed;
    }
    // Not dealt yet: any of the amounts may come to any chest.
    const float bet = lineBet();
    for (float amount : bonusInfo.winningAmounts) closed.push_back(amount * bet);
    return closed;
}

void VelmorSlots::BonusSpinWin() {
    tempBonusState = kOfferPicks;
    RoundState round = roundState();
    const BonusCall call = takeBonusOffer(round);
    keepRound(round);
    if (userData) playBonusCall(call);
    showPanel(BonusSpinPanel, false);
    LightenButtons();
}

void VelmorSlots::RandomArrangement(std::vector<float>& values) {
    // Never an entry with itself: every value leaves its place.
    for (int i = static_cast<int>(values.size()) - 1; i >= 1; --i) {
        const int j = engine().random().range(0, i);
        std::swap(values[static_cast<size_t>(i)], values[static_cast<size_t>(j)]);
    }
}

// ---- the pick bonus ------------------------------------------------------------------------

Routine VelmorSlots::BonusFade() {
    UserData* u = userData;
    if (!u) co_return;
    u->inBonusGame = true;
    if (shown(scatterObject)) scatterObject.setActive(false);
    setText(bonusInfo.bonusAmountText, std::to_string(tempBonusState));
    if (bonusInfo.bonusInfoParent) bonusInfo.bonusInfoParent.setActive(true);
    RandomArrangement(bonusInfo.winningAmounts);
    if (auto* own = object().get<AudioSource>(); own && own->isPlaying()) own->stop();
    playClip(*this, specialAudio, 3, false);
    showBonusWord();
    co_await waitSeconds(kIntro);

    tempBonusState = 0;
    displayWinningEffects = false;
    displayWinningLine = false;
    if (coinShower)
        if (auto* p = coinShower.get<ParticleEmitter>()) p->emitting = false;
    for (LineInfo& l : linesInfo.lineInfo)
        if (l.lineParent) l.lineParent.setActive(false);
    fadeValue = 0;
    u->fluxCoins = u->coins;
    for (ReelInfo& r : reelInfo)
        if (r.reel) r.reel.setActive(false);
    playClip(*this, specialAudio, 4, false);
    playAnimation(bonusInfo.bonusBackground, "BonusStart");
    if (audioInfo.size() > 5 && bonusInfo.bonusBackground)
        if (auto* music = bonusInfo.bonusBackground.get<AudioSource>()) {
            music->clip = audioInfo[5].audioClip;
            music->loop = true;
            music->play();
        }
    const float bet = lineBet();
    for (size_t i = 0; i < bonusInfo.bonusItemInfo.size(); ++i) {
        GameObject item = bonusInfo.bonusItemInfo[i].object;
        if (!item) continue;
        if (auto* r = item.get<SpriteRenderer>()) r->setEnabled(true);
        if (auto* c = item.get<BoxCollider>()) c->setEnabled(true);
        if (auto* v = item.get<BonusObjectValue>()) {
            v->Value = i < bonusInfo.winningAmounts.size() ? bonusInfo.winningAmounts[i] * bet : 0;
            v->picked = false;
        }
    }
    // The chests are dealt: the bonus is worth its picks among these.
    dealt_ = true;
    u->pickBonusOwed = pickBonusWorth(bonusWinnings, picks, closedChestValues());
    u->saveRound();
    co_await waitSeconds(kSetUp);

    if (Camera* slot = cameraOf(slotCamera)) slot->setEnabled(false);
}

void VelmorSlots::ClickBonus(Vec2 position) {
    UserData* u = userData;
    if (!u || !u->inBonusGame || picks <= 0 || u->inExternalBonusGame) return;
    Camera* bonusCamera = cameraOf(bonusInfo.bonusCamera);
    if (!bonusCamera) return;
    auto hit = raycast(world(), bonusCamera->screenPointToRay(position), kPickReach);
    if (!hit || !hit->object.compareTag("Item")) return;
    auto* value = hit->object.get<BonusObjectValue>();
    if (!value) return;
    playClip(*this, bonusInfo.bonusCamera, 6, true);
    bonusWinnings += value->Value;
    value->displayValue = true;
    value->picked = true;
    if (auto* r = hit->object.get<SpriteRenderer>()) {
        closedChest = r->sprite;
        if (openChest) r->sprite = openChest;
    }
    hit->collider->setEnabled(false);
    picks -= 1;
    setText(bonusInfo.bonusAmountText, std::to_string(picks));
    u->pickBonusOwed = pickBonusWorth(bonusWinnings, picks, closedChestValues());
    u->saveRound();
    startRoutine(CheckPicks());
}

Routine VelmorSlots::CheckPicks() {
    // Only the pick that leaves none waits, so the close starts once.
    if (picks != 0) co_return;
    co_await waitSeconds(kAfterLastPick);
    startRoutine(EndBonusGame());
}

Routine VelmorSlots::EndBonusGame() {
    UserData* u = userData;
    picks = 0;
    if (bonusInfo.bonusInfoParent) bonusInfo.bonusInfoParent.setActive(false);
    for (BonusItemInfo& item : bonusInfo.bonusItemInfo) {
        if (!item.object) continue;
        if (auto* r = item.object.get<SpriteRenderer>()) r->setEnabled(false);
        if (auto* c = item.object.get<BoxCollider>()) c->setEnabled(false);
        if (auto* v = item.object.get<BonusObjectValue>()) v->displayValue = true;
    }
    co_await waitSeconds(kReveal);

    for (BonusItemInfo& item : bonusInfo.bonusItemInfo) {
        item.valueOpacity = 0;
        if (!item.object) continue;
        if (auto* v = item.object.get<BonusObjectValue>()) v->displayValue = false;
    }
    if (bonusInfo.bonusBackground)
        if (auto* a = bonusInfo.bonusBackground.get<Animation>(); a && a->hasClip("BonusEnd")) a->play("BonusEnd");
    playClip(*this, specialAudio, 7, true);
    co_await waitSeconds(kClose);

    if (u) u->inBonusGame = false;
    HideSquares();
    LightIcons();
    if (u) u->winDoubleBet = false;
    if (Camera* slot = cameraOf(slotCamera)) slot->setEnabled(true);
    fadeValue = 1;
    {
        // Paid and no longer owed, in one commit.
        Preferences::Batch batch(engine().prefs());
        AddCoins(bonusWinnings, true);
        forgetBonus(static_cast<int32_t>(BonusGame::PickBonus));
    }
    dealt_ = false;
    displayWinningEffects = true;
    log::info("pick bonus paid ", bonusWinnings);
    bonusWinnings = 0;
    UpdateText();
    if (bonusInfo.bonusBackground)
        if (auto* music = bonusInfo.bonusBackground.get<AudioSource>(); music && music->isPlaying()) music->stop();
    for (ReelInfo& r : reelInfo)
        if (r.reel) r.reel.setActive(true);
    CloseChest();
    if (u) {
        u->interstitialBonusCounter += 1;
        if (u->interstitialBonusCounter > 0) {
            u->interstitialBonusCounter = 0;
            InterstitialAds();
        }
    }
    co_await waitSeconds(kTail);
}

void VelmorSlots::CloseChest() {
    if (!closedChest) return;
    for (BonusItemInfo& item : bonusInfo.bonusItemInfo)
        if (item.object)
            if (auto* r = item.object.get<SpriteRenderer>()) r->sprite = closedChest;
}

// ---- per frame and the GUI pass --------------------------------------------------------------

void VelmorSlots::fadeStep(float dt) {
    for (GameObject o : bonusInfo.fadeObjects) {
        auto* r = o ? o.get<SpriteRenderer>() : nullptr;
        if (r && r->color.a != fadeValue) r->color.a = moveTowards(r->color.a, fadeValue, dt);
    }
    if (userData && userData->inBonusGame && bonusInfo.bonusBackground)
        if (auto* music = bonusInfo.bonusBackground.get<AudioSource>())
            music->volume = moveTowards(music->volume, 1 - fadeValue, dt);
}

// Each opened chest's value over it, fading in; after the last pick every
// chest's. Each stands on a plate of its own, so it reads on the gold of an
// open chest and, once the chests are gone, the screen is not bare: the
// picked chests' plates are gold, the others plain.
void VelmorSlots::drawBonusValues(Gui& gui) {
    if (!userData || !userData->inBonusGame) return;
    const Camera* cam = cameraOf(bonusInfo.bonusCamera);
    if (!cam) return;
    const float k = static_cast<float>(gui.screenWidth()) / static_cast<float>(native_width);
    // Fully up within a quarter second, at any frame rate.
    const float step = engine().deltaTime() / kValueFadeIn;
    const GuiStyle kept = gui.labelStyle;
    for (BonusItemInfo& item : bonusInfo.bonusItemInfo) {
        if (!item.object) continue;
        auto* v = item.object.get<BonusObjectValue>();
        if (!v || !v->displayValue) continue;
        Vec3 p = cam->worldToScreenPoint(item.object.position());
        // On an open chest the value sits on its front, leaving the coins inside in view.
        const auto* chestLook = item.object.get<SpriteRenderer>();
        const float drop = chestLook && chestLook->enabled() ? 26 * k : 0;
        const float y = static_cast<float>(gui.screenHeight()) - p.y + drop;
        item.valueOpacity = moveTowards(item.valueOpacity, 1, step);
        if (SpriteId plate = v->picked ? pickedValuePlate : valuePlate) {
            gui.color = Color::white().withAlpha(item.valueOpacity);
            gui.drawTexture({p.x - 50 * k, y - 27 * k, 100 * k, 54 * k}, plate);
        }
        gui.labelStyle.fontSize = static_cast<int>(24 * k);
        gui.labelStyle.alignment = TextAnchor::MiddleCenter;
        gui.labelStyle.bold = true;
        gui.labelStyle.textColor = Color::white();
        gui.color = Color::white().withAlpha(item.valueOpacity);
        DrawOutline(gui, {p.x - 50 * k, y - 40 * k, 100 * k, 80 * k}, floatText(v->Value),
                    Color::black().withAlpha(item.valueOpacity));
    }
    gui.labelStyle = kept;
    gui.color = Color::white();
}

}  // namespace velmor
