/*
 * Holds the player's balance, level, boosts and unfinished round, keeps them in step with the
 * store and shows them in the title bar. onCreate completes a new store, loads it and pays what
 * the last run left owing. From then on coins, experience and boosts are written as they change,
 * and SavePrefs writes its wider set on pause and quit. onFrame moves the display and runs the
 * clocks. Three amounts belong together: coins is the balance, fluxCoins the number on screen, and
 * pendingCredit what the store already holds ahead of coins.
 */
#include "profile/user_data.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/audio_source.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/text.h"
#include "platform/ui.h"
#include "profile/moment_text.h"
#include "profile/saved_numbers.h"
#include "slot/machine/settlement.h"

namespace velmor {

namespace {

constexpr const char* kLastFreeBonusKey = "LastFreeBonus";

// Writes to whichever text component the object carries. An empty handle is skipped, so the
// profile also works without its title bar.
void setLabel(GameObject label, const std::string& text) {
    if (!label) return;
    if (auto* ui = label.get<UiText>()) ui->text = text;
    if (auto* mesh = label.get<TextMesh>()) mesh->text = text;
}

// The count-up rate is an int fed by float growth; a credit of absurd size
// must saturate rather than overflow.
int saturatingInt(float v) {
    // Converting not-a-number or an out-of-range float to int is undefined, so those cases are
    // settled before the cast.
    if (std::isnan(v)) return 0;
    // As a float this literal is 2147483648, one past the int limit. The next float below it is
    // 2147483520, which fits, so the comparison lets through nothing that would overflow.
    if (v >= 2147483647.0f) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

}  // namespace

// Rounds halves away from zero, so 2.5 gives "3" and -2.5 gives "-3"; an infinity or not-a-number
// shows as "0".
std::string wholeNumberText(float value) {
    if (!std::isfinite(value)) return "0";
    double rounded = std::round(static_cast<double>(value));
    if (rounded == 0) rounded = 0;  // never "-0"
    // The largest float has 39 digits before the point, so sign and terminator fit as well.
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.0f", rounded);
    return buffer;
}

Preferences& UserData::prefs() {
    return engine().prefs();
}

// Null when there is no audio object or it has no source; callers check before they play.
AudioSource* UserData::audio() const {
    return profileAudio ? profileAudio.get<AudioSource>() : nullptr;
}

// ---- creation and first activation ------------------------------------------

void UserData::onCreate() {
    doubleWinEnabled = true;
    // Fresh values reset per-object members such as tempCoins; BetScore::coins and its like are
    // static and keep what they hold.
    betScore = BetScore{};
    wheelScore = WheelScore{};
    memoryScore = MemoryScore{};
    // Both periods are in seconds: 10800 is three hours, 172800 is two days.
    freeBonusPeriod = 10800;
    notificationPeriod = 172800;
    object().markPersistent();

    Preferences& p = prefs();
    // This has to come before the reads below: an absent key reads as 0, which would give a new
    // player level 0 and no coins.
    writeFirstRunValues(p);
    // The first-run values leave this key out, and absent it would read as 0 where a player starts
    // with 1. It is written before LoadPrefs, which reads it back.
    if (!p.hasKey("JokerBr")) {
        jokerBr = 1;
        p.setInt("JokerBr", 1);
    }
    LoadPrefs();
    // Needs LoadPrefs before it: it adds to coins, saves coins and bet, and compares the loaded
    // bonusGame with the stored one.
    restoreRound();
    // A head start of 4.6 seconds towards the first free bonus check.
    intervalTimer = 4.6f;
    // On a new store this also writes the present moment, so the first wait begins at creation.
    lastFreeBonusDate = GetTimePrefs(kLastFreeBonusKey);
    countRatingPrompt();
    level = loadSavedInt(p, "Level");
    experience = loadSavedFloat(p, "Experience");
    lastLevelExperience = loadSavedFloat(p, "LastLevelExperience");
    experienceToLevel = loadSavedFloat(p, "ExperienceToLevel");
    isNextLevel = GetBoolPrefs(kLevelUpPendingKey);
    // Set after restoreRound, so the opening balance, with anything it paid, appears at once and
    // not as a count-up.
    fluxCoins = coins;
    updateExperienceBar();
    UpdateUserInfo();
    SetNotification();
}

// Counts starts and raises review on some of them. From a new store reviewCounter reads 1, 2, 3,
// so the third start raises it and sets counterrateUs to 3. That counter then needs five more
// starts to reach 8, which raises it on start 8, puts it back to 3, and so again on start 13.
void UserData::countRatingPrompt() {
    Preferences& p = prefs();
    reviewCounter = loadSavedInt(p, "ReviewCounter");
    counterrateUs = loadSavedInt(p, "rateUsCounter");
    counterrateUs += 1;
    NextrateUs = 8;
    log::info("Rate Us ", counterrateUs);
    if (reviewCounter == 3 || counterrateUs == NextrateUs) {
        review = true;
        counterrateUs = 3;
    }
    log::info(reviewCounter);
    reviewCounter += 1;
    p.setInt("rateUsCounter", counterrateUs);
    p.setInt("ReviewCounter", reviewCounter);
}

// What the last run left of its round: free spins play on in the slot; a
// pick bonus it did not finish is paid now, at its worth so far.
void UserData::restoreRound() {
    const SavedRound r = readSavedRound(prefs());
    scattersLeft = r.freeSpinsLeft;
    // Spins left over count as running even when the flag was not stored as set.
    scatterSpinning = r.freeSpinsRunning || r.freeSpinsLeft > 0;
    totalFreeCoins = r.freeSpinsPot;
    freeSpinLines = r.freeSpinLines;
    pendingBonusGame = r.pendingBonusGame;
    pendingBonusPicks = r.pendingBonusPicks;
    pickBonusOwed = r.pickBonusOwed;
    float owed = 0;
    // For example, no spins left, not running and a pot of 500: the 500 goes to the balance and
    // the pot to 0.
    if (!scatterSpinning && totalFreeCoins > 0) {
        owed += totalFreeCoins;  // a pot whose spins are all played is the player's
        totalFreeCoins = 0;
    }
    if (pendingBonusGame == static_cast<int>(BonusGame::PickBonus) || pickBonusOwed > 0) {
        log::info("the pick bonus the last run left unfinished pays ", pickBonusOwed);
        owed += pickBonusOwed;
        pendingBonusGame = pendingBonusPicks = 0;
        pickBonusOwed = 0;
    }
    if (scatterSpinning) log::info(scattersLeft, " free spins and a pot of ", totalFreeCoins, " play on");
    // Each payment above cleared a field that was not 0, so a round equal to the stored one means
    // nothing is owed and the write can be skipped.
    if (savedRound() == r) return;
    // The credit and the cleared round reach the store in one batch. Stored apart, a stop between
    // them could pay the same amount twice or lose it.
    coins += owed;
    saveRound();
}

void UserData::onStart() {
    nextDoubleWinPopup = 300;
    counterDoubleWin = 200;
    log::info("UserData variable");
    nextBonus = kNextBonus;
    reportProgress();  // the balance and level the player starts with count too
}

// ---- saved preferences --------------------------------------------------------

void UserData::LoadPrefs() {
    // Reads the same keys SavePrefs writes. Level, experience and the other round fields are read
    // in onCreate, so a resume leaves them as they are in memory. Example for coins: 1200 stored
    // with a pendingCredit of 200 gives a balance of 1000, and the 200 follow when the reels stop.
    Preferences& p = prefs();
    // The store holds what a spin in motion has won already; the balance gets it as the reels stop.
    coins = loadSavedFloat(p, "Coins") - pendingCredit;
    currentBet = loadSavedFloat(p, "CurrentBet");
    bonusGame = loadSavedInt(p, "BonusGame");
    BlockAllAds = GetBoolPrefs("BlockAllAds");
    TripleXBr = loadSavedInt(p, "TripleXBr");
    interstitialCounter = loadSavedInt(p, "InterstitialCounter");
    interstitialBonusCounter = loadSavedInt(p, "interstitialBonusCounter");
    freeBonusActive = GetBoolPrefs("FreeBonusActive");
    doubleWinPayoutTimer = loadSavedFloat(p, "DoubleWinPayoutTimer");
    doubleWinPayout = GetBoolPrefs("DoubleWinPayout");
    isMoreBonus = GetBoolPrefs("IsMoreBonus");
    tripleWinPayoutTimer = loadSavedFloat(p, "TripleWinPayoutTimer");
    tripleWinPayout = GetBoolPrefs("TripleWinPayout");
    tempBonusFrequency = loadSavedInt(p, "TempBonusFrequency");
    moreBonusTimer = loadSavedFloat(p, "MoreBonusTimer");
    isMoreScatter = GetBoolPrefs("IsMoreScatter");
    jokerBr = loadSavedInt(p, "JokerBr");
    tempScatterFrequency = loadSavedInt(p, "TempScatterFrequency");
    moreScatterTimer = loadSavedFloat(p, "MoreScatterTimer");
    IsTripleX = GetBoolPrefs("IsTripleX");
    log::info("User prefs loaded");
}

// Level and experience are missing here because AddExperience stores them as they change; of the
// round, only the rotation's position is written, and saveRound covers the rest. A key added here
// needs its read in LoadPrefs, or a resume and the next start would not see it.
void UserData::SavePrefs() {
    Preferences& p = prefs();
    Preferences::Batch batch(p);
    p.setFloat("Coins", storedCoins());
    p.setFloat("CurrentBet", currentBet);
    p.setInt("BonusGame", bonusGame);
    p.setInt("TripleXBr", TripleXBr);
    SetBoolPrefs("BlockAllAds", BlockAllAds);
    p.setInt("JokerBr", jokerBr);
    p.setInt("InterstitialCounter", interstitialCounter);
    p.setInt("interstitialBonusCounter", interstitialBonusCounter);
    SetBoolPrefs("FreeBonusActive", freeBonusActive);
    SetBoolPrefs("DoubleWinPayout", doubleWinPayout);
    p.setFloat("DoubleWinPayoutTimer", doubleWinPayoutTimer);
    SetBoolPrefs("IsMoreBonus", isMoreBonus);
    SetBoolPrefs("TripleWinPayout", tripleWinPayout);
    p.setFloat("TripleWinPayoutTimer", tripleWinPayoutTimer);
    p.setInt("TempBonusFrequency", tempBonusFrequency);
    p.setFloat("MoreBonusTimer", moreBonusTimer);
    SetBoolPrefs("IsMoreScatter", isMoreScatter);
    p.setInt("TempScatterFrequency", tempScatterFrequency);
    p.setFloat("MoreScatterTimer", moreScatterTimer);
    SetBoolPrefs("IsTripleX", IsTripleX);
    p.flush();
    log::info("User prefs saved");
}

// Gathers the fields restoreRound takes apart. A field added to SavedRound must be copied here
// too, or restoreRound would take a stored value for a change and saveRound would write over it.
SavedRound UserData::savedRound() const {
    SavedRound r;
    r.freeSpinsLeft = scattersLeft;
    r.freeSpinsRunning = scatterSpinning;
    r.freeSpinsPot = totalFreeCoins;
    r.freeSpinLines = freeSpinLines;
    r.bonusGame = bonusGame;
    r.pendingBonusGame = pendingBonusGame;
    r.pendingBonusPicks = pendingBonusPicks;
    r.pickBonusOwed = pickBonusOwed;
    return r;
}

// Takes the round as an argument because a spin stores it as it will stand once settled, ahead of
// the fields in memory.
void UserData::saveRound(const SavedRound& round) {
    Preferences& p = prefs();
    Preferences::Batch batch(p);
    writeSavedRound(p, round);
    p.setFloat("Coins", storedCoins());
    // The bet is part of it: free spins pay at the bet they were won with.
    p.setFloat("CurrentBet", currentBet);
}

// Writes the boost part of SavePrefs, so that a boost starting or ending is stored at once and a
// stop soon after does not lose it. Coins and counters stay out of it.
void UserData::saveBoosts() {
    Preferences& p = prefs();
    Preferences::Batch batch(p);
    p.setInt("TripleXBr", TripleXBr);
    SetBoolPrefs("DoubleWinPayout", doubleWinPayout);
    p.setFloat("DoubleWinPayoutTimer", doubleWinPayoutTimer);
    SetBoolPrefs("IsMoreBonus", isMoreBonus);
    SetBoolPrefs("TripleWinPayout", tripleWinPayout);
    p.setFloat("TripleWinPayoutTimer", tripleWinPayoutTimer);
    p.setInt("TempBonusFrequency", tempBonusFrequency);
    p.setFloat("MoreBonusTimer", moreBonusTimer);
    SetBoolPrefs("IsMoreScatter", isMoreScatter);
    p.setInt("TempScatterFrequency", tempScatterFrequency);
    p.setFloat("MoreScatterTimer", moreScatterTimer);
    SetBoolPrefs("IsTripleX", IsTripleX);
}

void UserData::SetBoolPrefs(std::string_view key, bool value) {
    prefs().setInt(key, value ? 1 : 0);
}

// Only a stored 1 is true; an absent key reads as 0 and so as false.
bool UserData::GetBoolPrefs(std::string_view key) {
    return prefs().getInt(key) == 1;
}

// lastFreeBonus keeps the encoded text whatever key is given, and inspect reports it.
void UserData::SetTimePrefs(std::string_view key, const Moment& value) {
    lastFreeBonus = encodeMoment(value);
    prefs().setString(key, lastFreeBonus);
}

// Reading can also write: when the key is absent or its text cannot be decoded, the present moment
// is stored and returned, so the next call finds a moment it can compare with.
Moment UserData::GetTimePrefs(std::string_view key) {
    lastFreeBonus = prefs().getString(key);
    Moment now = engine().system().now();
    if (!lastFreeBonus.empty()) {
        if (auto m = decodeMoment(lastFreeBonus, now.offsetSeconds)) return *m;
        // Only the profile writes this key, so a text it cannot read means a
        // damaged store; starting the wait afresh is the kindest reading.
        log::warning("saved moment '", key, "' = \"", log::excerpt(lastFreeBonus),
                     "\" cannot be read; counting from now instead");
    }
    SetTimePrefs(key, now);
    return now;
}

// ---- coins, experience, levels --------------------------------------------------

void UserData::AddCoins(float amount, bool increment, int speed) {
    // Balance and store change at once; only the number on screen may follow later, through
    // stepCountUp.
    coins += amount;
    prefs().setFloat("Coins", storedCoins());
    // The starting rate in coins per second, to which fluxInc is added each frame. With a speed of
    // 5 and an amount of 1000 the rate starts at 50 and the growth is 1000 / 500 + 4 = 6, so a
    // frame of 0.02 seconds shows one coin more and the next runs at 56.
    incrementMuliplier = saturatingInt(static_cast<float>(speed) * 10.0f);
    fluxInc = amount / 500.0f + 4.0f;
    // An instant credit moves the display along with the balance, which leaves stepCountUp nothing
    // to count. A debit skips this and makes no sound; the next frame brings the display down.
    if (amount >= 0 && !increment) {
        fluxCoins = coins;
        if (AudioSource* source = audio()) {
            // Looping is turned off so that the credit sound plays once.
            source->loop = false;
            if (audioInfo.size() > 1) {
                source->clip = audioInfo[1].audioClip;
                source->volume = audioInfo[1].audioVolume;
                source->play();
            }
        }
    }
    UpdateUserInfo();
    reportProgress();
}

void UserData::AddExperience(float amount) {
    Preferences& p = prefs();
    Preferences::Batch batch(p);  // a level-up's keys together
    experience += amount;
    p.setFloat("Experience", experience);
    // One call raises at most one level, however large the gain; the next call takes the next
    // step. At kMaxLevel experience still grows, but the thresholds stay where they are.
    if (experience >= experienceToLevel && level < kMaxLevel) {
        // The old threshold becomes the start of the new level's span, so it must be copied before
        // it grows.
        lastLevelExperience = experienceToLevel;
        experienceToLevel += kThresholdStep;
        level += 1;
        p.setInt("Level", level);
        p.setFloat("LastLevelExperience", lastLevelExperience);
        p.setFloat("ExperienceToLevel", experienceToLevel);
        isNextLevel = true;
        // Stored with the level, so a level-up still pending when the game stops is found again by
        // onCreate.
        SetBoolPrefs(kLevelUpPendingKey, true);
        reportProgress();
    }
    UpdateUserInfo();
    updateExperienceBar();
}

void UserData::UpdateUserInfo() {
    // Shows fluxCoins and not coins, so a refresh in the middle of a count-up does not jump ahead
    // to the final balance.
    setLabel(coinText, wholeNumberText(fluxCoins));
    setLabel(levelText, std::to_string(level));
    setLabel(expText, wholeNumberText(experience) + " / " + wholeNumberText(experienceToLevel));
}

void UserData::updateExperienceBar() {
    if (!expBar) return;
    // The bar stays inside its track: a gain past two thresholds (the next
    // level follows on the next gain) or an empty level span must not draw
    // it off the screen or as not-a-number.
    float span = experienceToLevel - lastLevelExperience;
    // Progress within the present level only. With a span from 100 to 300 and an experience of 150
    // the fraction is 0.25, the scale 10.5 and the bar 63 of its 252 pixels wide.
    float fraction = span > 0 ? (experience - lastLevelExperience) / span : 0.0f;
    Vec3 scale = expBar.localScale();
    scale.x = clamp01(fraction) * kExperienceBarFullScale;
    expBar.setLocalScale(scale);
}

// ---- boosts, the free bonus, the reminder -----------------------------------------

void UserData::SetDoubleWinPayout() {
    doubleWinPayout = true;
    log::info("DoubleWinPayout set");
    // Setting the boost again refills the clock to the full time and does not add to what was
    // left.
    doubleWinPayoutTimer = kDoublePayoutSeconds;
    saveBoosts();
}

void UserData::ResetDoubleWinPayout() {
    // The slot holds double payout off every frame of a triple payout: only a change is written.
    const bool was = doubleWinPayout;
    // Only the flag is cleared and the timer stays. Seconds left over are what stepPayoutClocks
    // brings the boost back with after a triple payout; a boost that ran out has a timer of 0 or
    // less and stays off.
    doubleWinPayout = false;
    log::info("DoubleWinPayout reset");
    if (was) saveBoosts();
}

void UserData::SetTripleWinPayout() {
    tripleWinPayout = true;
    log::info("TripleWinPayout set");
    tripleWinPayoutTimer = kTriplePayoutSeconds;
    saveBoosts();
}

void UserData::ResetTripleWinPayout() {
    const bool was = tripleWinPayout;
    tripleWinPayout = false;
    log::info("TripleWinPayout reset");
    if (was) saveBoosts();
}

void UserData::setLastFreeBonus() {
    // Starts the wait for the next free bonus from now. freeBonusActive is not touched here, and
    // while it is on stepFreeBonusClock does not count.
    lastFreeBonusDate = engine().system().now();
    SetTimePrefs(kLastFreeBonusKey, lastFreeBonusDate);
}

// Replaces the pending reminder with one a full period away. It runs at creation, pause, resume
// and quit, so the reminder counts from the last of these and does not pile up.
void UserData::SetNotification() {
    Notifications& n = engine().notifications();
    n.cancel(kReminderId);
    LocalNotification reminder;
    reminder.id = kReminderId;
    // Widened before multiplying: 172800 seconds are 172800000 milliseconds, but past 2147483
    // seconds the product would no longer fit an int.
    reminder.delayMs = static_cast<int64_t>(notificationPeriod) * 1000;
    reminder.repeatMs = static_cast<int64_t>(notificationPeriod) * 1000;
    reminder.title = kGameDisplayName;
    reminder.message = kReminderMessage;
    reminder.color = Color::rgb8(255, 68, 68, 255);
    reminder.sound = true;
    reminder.vibrate = true;
    reminder.lights = true;
    reminder.largeIcon = "app_icon";
    n.scheduleRepeating(reminder);
    log::info("Notification set");
}

// ---- the frame ----------------------------------------------------------------

void UserData::onFrame() {
    float dt = engine().deltaTime();
    stepCountUp(dt);
    stepFreeBonusClock(dt);
    stepPayoutClocks(dt);
}

void UserData::stepCountUp(float dt) {
    AudioSource* source = audio();
    // Counts upwards only; a display above the balance is cut down to it further below.
    if (fluxCoins < coins) {
        // Never away from the balance: a large debit made during a count-up
        // can make the growth negative, and the display must still arrive.
        float step = std::max(0.0f, static_cast<float>(incrementMuliplier) * dt);
        fluxCoins = moveTowards(fluxCoins, coins, step);
        // The rate grows by fluxInc once a frame, so long counts speed up. After a debit of 3000
        // the growth is -3000 / 500 + 4 = -2 and the rate shrinks instead.
        incrementMuliplier = saturatingInt(static_cast<float>(incrementMuliplier) + fluxInc);
        // With neither rate nor growth above 0 the display would stand still for good, so it jumps
        // to the balance.
        if (incrementMuliplier <= 0 && fluxInc <= 0) fluxCoins = coins;
        setLabel(coinText, wholeNumberText(fluxCoins));
        // Starts the sound again whenever it has ended, which carries it through the count even
        // when looping is off.
        if (source && !source->isPlaying()) {
            if (!audioInfo.empty()) {
                if (source->clip != audioInfo[0].audioClip) source->clip = audioInfo[0].audioClip;
                source->volume = audioInfo[0].audioVolume;
            }
            source->play();
        }
    }
    if (fluxCoins > coins) fluxCoins = coins;
    // Ending the loop lets the sound play out where stopping it would cut it short.
    if (fluxCoins == coins && source && source->loop) source->loop = false;
}

void UserData::stepFreeBonusClock(float dt) {
    // A bonus waiting to be collected holds the clock.
    if (freeBonusActive) return;
    intervalTimer += dt;
    if (intervalTimer <= kFreeBonusCheckInterval) return;
    intervalTimer = 0;
    // Measured between stored moments and not by adding up frames, so time with the game closed
    // counts too.
    double elapsed = engine().system().now().secondsSince(lastFreeBonusDate);
    log::debug("seconds since the last free bonus: ", elapsed);
    if (elapsed > freeBonusPeriod) {
        freeBonusActive = true;
        // Without a slot scene nobody is told; the slot checks the flag when it starts.
        if (GameObject slot = engine().find("SlotCamera")) engine().sendMessage(slot, "ShowCollectBonus");
    }
}

// Runs both boosts down. If the slot switches a double payout off with 40 seconds left because a
// triple one runs, the double timer stands at 40; once the triple timer reaches 0 the flag returns
// and the 40 seconds go on.
void UserData::stepPayoutClocks(float dt) {
    if (doubleWinPayout) {
        doubleWinPayoutTimer -= dt;
        // The timer is already 0 or less here, so the check at the end of this method does not
        // switch the boost on again in the same frame.
        if (doubleWinPayoutTimer <= 0) ResetDoubleWinPayout();
    }
    if (tripleWinPayout) tripleWinPayoutTimer -= dt;
    if (tripleWinPayoutTimer <= 0) {
        // Checked every frame; the reset (and its log line) only when triple
        // payout is actually on, so an idle profile does not log each frame.
        if (tripleWinPayout) ResetTripleWinPayout();
        // A double payout held off during the triple one comes back with the
        // seconds it had left. A timer of exactly 0 is one that never ran (a
        // fresh profile): resuming it would hand out a free double payout.
        if (doubleWinPayoutTimer > 0) doubleWinPayout = true;
    }
}

// ---- pause, resume, quit --------------------------------------------------------

void UserData::onPause(bool paused) {
    // The pause state is written as the slot's own log lines write flags.
    // Nothing runs while the game is away (Engine::pause), so the resume reads
    // back exactly what its pause saved; a resume without a pause before it
    // has nothing of its own to read, and an older save must not wind the
    // boosts or the free bonus back.
    if (paused) {
        SavePrefs();
        savedAtPause_ = true;
        log::info("User on pause True save prefs");
    } else if (std::exchange(savedAtPause_, false)) {
        // The exchange has cleared savedAtPause_ by now, so a second resume in a row loads
        // nothing.
        LoadPrefs();
        log::info("User on pause False load prefs");
    }
    SetNotification();
}

void UserData::onQuit() {
    // Saves without loading back; the reminder set next counts its period from the moment of
    // quitting.
    SavePrefs();
    SetNotification();
}

// ---- by name and for inspection --------------------------------------------------

void UserData::declareOperations(Operations& ops) {
    // Callers use these strings, so renaming a method must leave its string alone. The lambdas
    // hold this and are valid only as long as the profile exists.
    ops.add("UpdateUserInfo", [this] { UpdateUserInfo(); });
    ops.add("AddExperience", [this](float amount) { AddExperience(amount); });
    ops.add("SetDoubleWinPayout", [this] { SetDoubleWinPayout(); });
    ops.add("ResetDoubleWinPayout", [this] { ResetDoubleWinPayout(); });
    ops.add("SetTripleWinPayout", [this] { SetTripleWinPayout(); });
    ops.add("ResetTripleWinPayout", [this] { ResetTripleWinPayout(); });
    ops.add("setLastFreeBonus", [this] { setLastFreeBonus(); });
    ops.add("SetNotification", [this] { SetNotification(); });
    ops.add("LoadPrefs", [this] { LoadPrefs(); });
    ops.add("SavePrefs", [this] { SavePrefs(); });
}

void UserData::inspect(nlohmann::json& out) const {
    // An empty handle is reported as null, which tells it from an object with an empty name.
    auto name = [](GameObject o) { return o ? nlohmann::json(o.name()) : nlohmann::json(nullptr); };
    nlohmann::json sounds = nlohmann::json::array();
    for (const AudioInfo& a : audioInfo)
        sounds.push_back({{"clipName", a.clipName}, {"audioVolume", a.audioVolume}, {"audioClip", a.audioClip.value}});
    out["coinText"] = name(coinText);
    out["levelText"] = name(levelText);
    out["expText"] = name(expText);
    out["expBar"] = name(expBar);
    out["expBarScaleX"] = expBar ? expBar.localScale().x : 0.0f;
    out["audioInfo"] = sounds;
    out["objCoinInfo"] = name(objCoinInfo);
    out["objExpInfo"] = name(objExpInfo);
    out["objLevelInfo"] = name(objLevelInfo);
    out["ads"] = ads != nullptr;

    out["coins"] = coins;
    // Differs from coins while a count-up is under way, so a check of the balance should read
    // coins.
    out["fluxCoins"] = fluxCoins;
    out["oldCoins"] = oldCoins;
    out["incrementMuliplier"] = incrementMuliplier;
    out["fluxInc"] = fluxInc;
    out["currentBet"] = currentBet;

    out["level"] = level;
    out["experience"] = experience;
    out["lastLevelExperience"] = lastLevelExperience;
    out["experienceToLevel"] = experienceToLevel;
    out["isNextLevel"] = isNextLevel;

    out["doubleWinEnabled"] = doubleWinEnabled;
    out["doubleWinPayout"] = doubleWinPayout;
    out["doubleWinPayoutTimer"] = doubleWinPayoutTimer;
    out["tripleWinPayout"] = tripleWinPayout;
    out["tripleWinPayoutTimer"] = tripleWinPayoutTimer;
    out["IsTripleX"] = IsTripleX;
    out["TripleXBr"] = TripleXBr;
    out["nextDoubleWinPopup"] = nextDoubleWinPopup;
    out["counterDoubleWin"] = counterDoubleWin;
    out["isMoreBonus"] = isMoreBonus;
    out["moreBonusTimer"] = moreBonusTimer;
    out["tempBonusFrequency"] = tempBonusFrequency;
    out["isMoreScatter"] = isMoreScatter;
    out["moreScatterTimer"] = moreScatterTimer;
    out["tempScatterFrequency"] = tempScatterFrequency;

    out["bonusGame"] = bonusGame;
    out["counterBonus"] = counterBonus;
    out["nextBonus"] = nextBonus;
    out["scattersLeft"] = scattersLeft;
    out["scatterSpinning"] = scatterSpinning;
    out["totalFreeCoins"] = totalFreeCoins;
    out["inBonusGame"] = inBonusGame;
    out["inExternalBonusGame"] = inExternalBonusGame;
    out["freeBonusActive"] = freeBonusActive;
    out["lastFreeBonusDate"] = {{"utcTicks", lastFreeBonusDate.utcTicks},
                                {"offsetSeconds", lastFreeBonusDate.offsetSeconds}};
    out["lastFreeBonus"] = lastFreeBonus;
    out["freeBonusPeriod"] = freeBonusPeriod;
    out["intervalTimer"] = intervalTimer;
    out["notificationPeriod"] = notificationPeriod;

    out["isDoubleWinScene"] = isDoubleWinScene;
    out["isWheelScene"] = isWheelScene;
    out["isMemoryScene"] = isMemoryScene;
    out["isHorceRace"] = isHorceRace;
    out["winDoubleBet"] = winDoubleBet;
    // coins and isBetGame are static, shared beyond this object, while tempCoins belongs to this
    // profile.
    out["betScore"] = {
        {"coins", BetScore::coins}, {"isBetGame", BetScore::isBetGame}, {"tempCoins", betScore.tempCoins}};
    out["wheelScore"] = {{"coins", WheelScore::coins}, {"tempCoins", wheelScore.tempCoins}};
    out["memoryScore"] = {{"coins", MemoryScore::coins}, {"tempCoins", memoryScore.tempCoins}};
    out["jokerBr"] = jokerBr;

    out["BlockAllAds"] = BlockAllAds;
    out["interstitialCounter"] = interstitialCounter;
    out["interstitialBonusCounter"] = interstitialBonusCounter;
    out["reviewCounter"] = reviewCounter;
    out["counterrateUs"] = counterrateUs;
    out["NextrateUs"] = NextrateUs;
    out["review"] = review;
    out["dataSaved"] = dataSaved;
    out["pendingCredit"] = pendingCredit;
    out["pendingBonusGame"] = pendingBonusGame;
    out["pendingBonusPicks"] = pendingBonusPicks;
    out["pickBonusOwed"] = pickBonusOwed;
    out["freeSpinLines"] = freeSpinLines;
}

}  // namespace velmor
