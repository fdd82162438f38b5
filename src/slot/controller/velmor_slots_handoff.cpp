// Trips to the bonus-game scenes and back. The profile survives a scene
// load and the slot scene is built anew, so what must cross the trip is a
// flag in the profile and a coin carrier's class-wide amount: the hand-off
// sets both, the game writes its result into the carrier, and the slot's
// start credits it once and clears the flag.
//
// A destination this build has no scene for is refused before anything
// changes: the player stays on the slot with nothing charged or lost.
#include "ads/ads.h"
#include "platform/animation.h"
#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/sprite_renderer.h"
#include "profile/coin_carriers.h"
#include "profile/user_data.h"
#include "slot/controller/velmor_slots.h"

namespace velmor {

namespace {
constexpr float kBeforeLeaving = 4;
constexpr float kIntro = 3.1f;
constexpr float kBlinkPeriod = 0.3f;

enum class Trip { Wheel, Memory, Dice, HorseRace };

struct Destination {
    const char* scene;
    const char* name;
};

Destination destination(Trip t) {
    switch (t) {
        case Trip::Wheel:
            return {"demo", "the wheel of fortune"};
        case Trip::Memory:
            return {"memorygame", "the memory game"};
        case Trip::Dice:
            return {"demoDice", "the dice table"};
        case Trip::HorseRace:
            break;
    }
    return {"HorseRaceGame", "the horse race"};
}
}  // namespace

bool VelmorSlots::canLeaveFor(const char* scene) const {
    if (engine().hasScene(scene)) return true;
    log::warning("the scene '", scene, "' is not in this build; staying on the slot");
    return false;
}

// ---- the four external bonus games -------------------------------------------------------

Routine VelmorSlots::Wheel() {
    return leaveForBonusGame(static_cast<int>(Trip::Wheel));
}
Routine VelmorSlots::Memory() {
    return leaveForBonusGame(static_cast<int>(Trip::Memory));
}
Routine VelmorSlots::Dice() {
    return leaveForBonusGame(static_cast<int>(Trip::Dice));
}
Routine VelmorSlots::HorceRace() {
    return leaveForBonusGame(static_cast<int>(Trip::HorseRace));
}

// The rotation's position of a trip's game.
static int32_t rotationOf(Trip t) {
    switch (t) {
        case Trip::Wheel:
            return static_cast<int32_t>(BonusGame::Wheel);
        case Trip::Memory:
            return static_cast<int32_t>(BonusGame::Memory);
        case Trip::Dice:
            return static_cast<int32_t>(BonusGame::Dice);
        case Trip::HorseRace:
            break;
    }
    return static_cast<int32_t>(BonusGame::HorseRace);
}

Routine VelmorSlots::leaveForBonusGame(int game) {
    const Trip trip = static_cast<Trip>(game);
    const Destination to = destination(trip);
    UserData* u = userData;
    // A bonus that cannot be played is dropped: a pending one would hold free spins back for good.
    if (spinning || !u || u->inBonusGame || !canLeaveFor(to.scene)) {
        tempBonusState = 0;
        if (u && !u->inBonusGame) forgetBonus(rotationOf(trip));
        co_return;
    }
    log::info("leaving for ", to.name);
    startRoutine(ExternalBonusFade());
    co_await waitSeconds(kBeforeLeaving);

    switch (trip) {
        case Trip::Wheel:
            WheelScore::coins = 0;
            u->isWheelScene = true;
            break;
        case Trip::Memory:
        case Trip::Dice:
            MemoryScore::coins = 0;
            u->isMemoryScene = true;
            break;
        case Trip::HorseRace:
            BetScore::coins = 0;
            BetScore::isBetGame = false;
            u->isHorceRace = true;
            break;
    }
    HideUserData();
    // The game's own scene keeps its result from here; the slot's start
    // credits it (a game cut short by a crash there is not replayed).
    forgetBonus(rotationOf(trip));
    engine().loadScene(to.scene);
}

Routine VelmorSlots::ExternalBonusFade() {
    UserData* u = userData;
    if (!u) co_return;
    u->inBonusGame = true;
    u->inExternalBonusGame = true;
    if (shown(scatterObject)) scatterObject.setActive(false);
    if (auto* own = object().get<AudioSource>(); own && own->isPlaying()) own->stop();
    auto play = [this](size_t index) {
        if (audioInfo.size() > index && specialAudio)
            if (auto* a = specialAudio.get<AudioSource>(); a && audioInfo[index].audioClip)
                a->playOneShot(audioInfo[index].audioClip);
    };
    play(3);
    showBonusWord();
    co_await waitSeconds(kIntro);
    tempBonusState = 0;
    play(4);
}

// ---- double-up, leaderboard, free bonus ----------------------------------------------------

static bool machineBusy(const VelmorSlots& s) {
    const UserData* u = s.userData;
    return s.spinning || !u || u->inBonusGame || u->scatterSpinning;
}

void VelmorSlots::Double() {
    if (machineBusy(*this) || !canLeaveFor("Blackjack")) return;
    UserData* u = userData;
    BetScore::coins = totalPayout;
    if (!u->winDoubleBet) return;
    u->winDoubleBet = false;
    u->isDoubleWinScene = true;
    u->coins -= totalPayout;  // the stake leaves the balance; the display follows next frame
    score.setCoins(u->coins);
    log::info("double-up for ", totalPayout);
    engine().loadScene("Blackjack");
}

void VelmorSlots::LeaderBoard() {
    if (machineBusy(*this) || !canLeaveFor("LeaderBoardSampleScene")) return;
    score.setCoins(userData->coins);
    engine().loadScene("LeaderBoardSampleScene");
}

// Like the leaderboard, the lobby is left for between spins only: free
// spins and bonus games are played to their end on the machine they began on.
void VelmorSlots::Lobby() {
    if (machineBusy(*this) || !canLeaveFor("Lobby")) return;
    engine().loadScene("Lobby");
}

// The game the free bonus would start, as the rotation stands.
static const char* nextBonusScene(int bonusGame) {
    switch (static_cast<BonusGame>(nextBonusGame(bonusGame))) {
        case BonusGame::Wheel:
            return destination(Trip::Wheel).scene;
        case BonusGame::Memory:
            return destination(Trip::Memory).scene;
        case BonusGame::Dice:
            return destination(Trip::Dice).scene;
        case BonusGame::HorseRace:
            return destination(Trip::HorseRace).scene;
        default:
            return nullptr;  // the pick bonus, played here
    }
}

void VelmorSlots::CollectBonus() {
    if (machineBusy(*this)) return;
    UserData* u = userData;
    // The three hours start again and the game is chosen in one commit: the
    // bonus is played (or kept for the next start), never both lost and spent.
    Preferences::Batch batch(engine().prefs());
    // The next game of the rotation this build has: one whose scene is
    // missing is passed over (the pick bonus, played here, is always there).
    for (const char* scene; (scene = nextBonusScene(u->bonusGame)) && !engine().hasScene(scene);) {
        log::info("the free bonus passes over ", scene, ", which this build lacks");
        u->bonusGame = nextBonusGame(u->bonusGame);
    }
    u->setLastFreeBonus();
    tempBonusState = kOfferPicks;
    u->freeBonusActive = false;
    u->SetBoolPrefs("FreeBonusActive", false);
    CallBonus();
    if (buttonInfo.size() > kCollectBonusButton && buttonInfo[kCollectBonusButton].sprite)
        buttonInfo[kCollectBonusButton].sprite.setActive(false);
}

Routine VelmorSlots::ShowCollectBonus() {
    if (buttonInfo.size() <= kCollectBonusButton) co_return;
    GameObject button = buttonInfo[kCollectBonusButton].sprite;
    if (!button) co_return;
    button.setActive(true);
    while (userData && userData->freeBonusActive && button) {
        SpriteId next = collectBonusButtonLight ? collectBonusButtonUpLight : buttonInfo[kCollectBonusButton].buttonUp;
        collectBonusButtonLight = !collectBonusButtonLight;
        if (auto* r = button.get<SpriteRenderer>(); r && next) r->sprite = next;
        co_await waitSeconds(kBlinkPeriod);
    }
}

// The scene a machine button leaves for, if it leaves the slot.
static const char* destinationOf(ButtonFunction f) {
    switch (f) {
        case ButtonFunction::Double:
            return "Blackjack";
        case ButtonFunction::LeaderBoard:
            return "LeaderBoardSampleScene";
        case ButtonFunction::Lobby:
            return "Lobby";
        default:
            return nullptr;
    }
}

bool VelmorSlots::destinationInBuild(ButtonFunction f) const {
    const char* scene = destinationOf(f);
    return !scene || engine().hasScene(scene);
}

// A button that would lead to a scene this build lacks is not shown at all:
// a button that does nothing when pressed is worse than none. (The double-up
// button, shown only with a win, asks as it blinks.)
void VelmorSlots::destinationButtonsStep() {
    for (ButtonInfo& b : buttonInfo) {
        if (!b.sprite || b.functionType == ButtonFunction::Double || !destinationOf(b.functionType)) continue;
        const bool there = destinationInBuild(b.functionType);
        if (b.sprite.activeSelf() != there) b.sprite.setActive(there);
    }
}

// ---- the return ------------------------------------------------------------------------------

// At the slot scene's first activation: what a bonus-game scene left in its carrier is credited once.
void VelmorSlots::returnFromBonusGames() {
    UserData* u = userData;
    if (!u) return;
    if (!u->objCoinInfo) u->objCoinInfo = engine().find("CoinInfo");
    if (!u->objExpInfo) u->objExpInfo = engine().find("ExpInfo");
    if (!u->objLevelInfo) u->objLevelInfo = engine().find("LevelInfo");

    if (u->isDoubleWinScene) {
        log::info("back from the double-up with ", BetScore::coins);
        AddCoins(BetScore::coins, true);
        displayWinningEffects = true;
        u->isDoubleWinScene = false;
        u->interstitialCounter += 1;
        if (u->interstitialCounter > 2) {
            u->interstitialCounter = 0;
            InterstitialAds();
        }
    }
    u->winDoubleBet = false;
    u->isDoubleWinScene = false;
    if (u->isWheelScene) {
        AddCoins(WheelScore::coins, true);
        EndExternalBonusGame();
    }
    u->isWheelScene = false;
    if (u->isMemoryScene) {
        AddCoins(MemoryScore::coins, true);
        EndExternalBonusGame();
    }
    u->isMemoryScene = false;
    if (u->isHorceRace) {
        AddCoins(BetScore::coins, true);
        EndExternalBonusGame();
    }
    u->isHorceRace = false;
}

void VelmorSlots::EndExternalBonusGame() {
    ShowUserData();
    displayWinningEffects = true;
    if (!userData) return;
    userData->inBonusGame = false;
    userData->inExternalBonusGame = false;
    if (freeSpinfire) freeSpinfire.setActive(userData->scatterSpinning);
}

void VelmorSlots::HideUserData() {
    for (const char* name : {"CoinInfo", "ExpInfo", "LevelInfo"})
        if (GameObject o = engine().find(name)) o.setActive(false);
}

void VelmorSlots::ShowUserData() {
    if (!userData) return;
    for (GameObject o : {userData->objCoinInfo, userData->objExpInfo, userData->objLevelInfo})
        if (o) o.setActive(true);
}

void VelmorSlots::InterstitialAds() {
    if (!userData || userData->BlockAllAds) return;
    log::info("interstitial requested");
    if (userData->ads)
        userData->ads->ShowInterstitial();
    else
        log::info("interstitial ad: the profile has no ad layer");
}

}  // namespace velmor
