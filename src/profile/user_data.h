// UserData: the player profile. One per running application, made from the
// "UserData" template (profile_template.h), kept across scene loads and
// found by its tag "Player". Every scene controller reads and writes its
// fields directly, so they are public and named as the game's data files
// and logs name them.
//
// Coins, experience and level are written to the preferences store the
// moment they change; the other saved fields are written on pause and quit
// and read back at creation and on resume.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/behavior.h"
#include "platform/moment.h"
#include "platform/scriptable.h"
#include "profile/coin_carriers.h"
#include "profile/saved_round.h"
#include "slot/machine/audio_info.h"

namespace velmor {

class Ads;
class AudioSource;
class Preferences;

// The game's name as the player sees it (window title, reminder title).
inline constexpr const char* kGameDisplayName = "Velmor Slots";

class UserData : public Behavior, public Scriptable {
public:
    // The level ladder and the clocks.
    static constexpr float kFirstLevelThreshold = 1000;
    static constexpr float kThresholdStep = 3000;
    // The ladder ends here: far beyond any play (it begins near three billion
    // experience), and low enough that level arithmetic (level-up rewards of
    // level x 100 coins) stays within an int.
    static constexpr int kMaxLevel = 1'000'000;
    static constexpr float kExperienceBarFullScale = 42;
    static constexpr float kFreeBonusCheckInterval = 5;
    static constexpr float kDoublePayoutSeconds = 300;
    static constexpr float kTriplePayoutSeconds = 60;
    static constexpr int kReminderId = 1;
    static constexpr const char* kReminderMessage = "Your bonus is ready, click here to collect";
    // A level gained whose reward is still to be paid (isNextLevel), kept so a crash cannot lose it.
    static constexpr const char* kLevelUpPendingKey = "LevelUpPending";

    // Presentation, set by the template (or a scene that builds its own).
    GameObject coinText;               // label showing fluxCoins
    GameObject levelText;              // label showing level
    GameObject expText;                // label showing "experience / experienceToLevel"
    GameObject expBar;                 // its horizontal scale is the level fraction x 42
    GameObject profileAudio;           // carries the profile's AudioSource
    std::vector<AudioInfo> audioInfo;  // 0: count-up sound, 1: instant-credit sound
    GameObject objCoinInfo;            // filled by the slot scene with "CoinInfo"
    GameObject objExpInfo;             // ... "ExpInfo"
    GameObject objLevelInfo;           // ... "LevelInfo"
    Ads* ads = nullptr;                // the ad component on the profile's own object

    // Balance.
    float coins = 0;
    float fluxCoins = 0;  // the balance as displayed; trails coins during a count-up
    float oldCoins = 0;
    int incrementMuliplier = 0;  // count-up rate, coins per second
    float fluxInc = 0;           // growth of that rate per frame
    float currentBet = 0;        // index into the slot's bet ladder

    // Progress.
    int level = 0;
    float experience = 0;
    float lastLevelExperience = 0;
    float experienceToLevel = 0;
    bool isNextLevel = false;

    // Boosts.
    bool doubleWinEnabled = false;
    bool doubleWinPayout = false;
    float doubleWinPayoutTimer = 0;
    bool tripleWinPayout = false;
    float tripleWinPayoutTimer = 0;
    bool IsTripleX = false;
    int TripleXBr = 0;
    int nextDoubleWinPopup = 0;
    int counterDoubleWin = 0;
    bool isMoreBonus = false;
    float moreBonusTimer = 0;
    int tempBonusFrequency = 0;
    bool isMoreScatter = false;
    float moreScatterTimer = 0;
    int tempScatterFrequency = 0;

    // Bonus state.
    int bonusGame = 0;
    int counterBonus = 0;
    int nextBonus = 0;
    int scattersLeft = 0;
    bool scatterSpinning = false;
    float totalFreeCoins = 0;
    bool inBonusGame = false;
    bool inExternalBonusGame = false;
    bool freeBonusActive = false;
    Moment lastFreeBonusDate{};
    std::string lastFreeBonus;
    int freeBonusPeriod = 0;
    float intervalTimer = 0;
    int notificationPeriod = 0;

    // Hand-off to other scenes.
    bool isDoubleWinScene = false;
    bool isWheelScene = false;
    bool isMemoryScene = false;
    bool isHorceRace = false;
    bool winDoubleBet = false;
    BetScore betScore;
    WheelScore wheelScore;
    MemoryScore memoryScore;
    int jokerBr = 0;

    // Ads and the rating prompt.
    bool BlockAllAds = false;
    int interstitialCounter = 0;
    int interstitialBonusCounter = 0;
    int reviewCounter = 0;
    int counterrateUs = 0;
    int NextrateUs = 0;
    bool review = false;

    // Read by the slot scene at its start; the profile itself never sets it.
    bool dataSaved = false;

    // The round in play as the store keeps it (saved_round.h). A spin in
    // motion has won `pendingCredit` coins that the balance gets when its
    // reels stop; the store holds them with the balance from the spin's start.
    float pendingCredit = 0;
    int pendingBonusGame = 0;  // a bonus game chosen and not played yet (its rotation position)
    int pendingBonusPicks = 0;
    float pickBonusOwed = 0;  // the pick bonus so far: chests opened + the picks left at their expectation
    int freeSpinLines = 0;    // the lines the running free spins play
    // The balance as the store holds it.
    float storedCoins() const { return coins + pendingCredit; }
    // The round as the fields hold it now.
    SavedRound savedRound() const;
    // Writes `round` and the balance (storedCoins) in one transaction.
    void saveRound(const SavedRound& round);
    void saveRound() { saveRound(savedRound()); }
    // Writes the boosts' flags and clocks at once: a boost granted (or
    // spent, or ended) is never undone by a crash before the next save.
    void saveBoosts();

    // Told at the start, after every credit and level-up, and of each spin's
    // win (0 for the rest), so records kept outside the profile (the
    // leaderboard's) follow the player without the profile knowing them.
    using ProgressListener = void (*)(UserData& profile, float spinWin);
    static inline ProgressListener progressListener = nullptr;
    void reportProgress(float spinWin = 0) {
        if (progressListener) progressListener(*this, spinWin);
    }

    // Saved preferences.
    void LoadPrefs();
    void SavePrefs();
    void SetBoolPrefs(std::string_view prefs, bool value);
    bool GetBoolPrefs(std::string_view prefs);
    void SetTimePrefs(std::string_view prefs, const Moment& value);
    Moment GetTimePrefs(std::string_view prefs);

    // Coins, experience and levels.
    void AddCoins(float amount, bool increment, int speed);
    void AddExperience(float amount);
    void UpdateUserInfo();

    // Payout boosts, the free bonus and the reminder.
    void SetDoubleWinPayout();
    void ResetDoubleWinPayout();
    void SetTripleWinPayout();
    void ResetTripleWinPayout();
    void setLastFreeBonus();
    void SetNotification();

    void inspect(nlohmann::json& out) const override;

    // Entry points.
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onPause(bool paused) override;
    void onQuit() override;

protected:
    void declareOperations(Operations& ops) override;

private:
    Preferences& prefs();
    AudioSource* audio() const;
    void countRatingPrompt();
    void restoreRound();
    void updateExperienceBar();
    void stepCountUp(float dt);
    void stepFreeBonusClock(float dt);
    void stepPayoutClocks(float dt);

    bool savedAtPause_ = false;  // the resume reads back only what its own pause saved
};

// Text of a balance or experience label: the value rounded to a whole number.
std::string wholeNumberText(float value);

}  // namespace velmor
