// SlotSettings: the player's own choices for the slot screen — music and
// sound effects, quick spin, and autoplay — kept in the preferences store,
// and the rules autoplay follows between spins.
//
// Autoplay plays a chosen number of spins by itself. It never spends the
// last total bet of the balance, and it hands the machine back to the player
// after any feature (free spins, a bonus game, a big win or five of a kind)
// or after a win above the chosen multiple of the total bet.
#pragma once

#include <array>
#include <string_view>

namespace velmor {

class Preferences;
class AudioSystem;

struct SlotSettings {
    static constexpr std::array<int, 4> kAutoplayCounts{10, 25, 50, 100};
    // Multiples of the total bet; 0 means a win never stops autoplay by its size.
    static constexpr std::array<int, 5> kStopWinMultiples{0, 2, 5, 10, 25};
    // The music and effects levels, in percent.
    static constexpr std::array<int, 11> kVolumeLevels{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100};

    // Keys of the preferences store. Flags are stored as 1 or 0.
    static constexpr const char* kMusicKey = "SettingsMusic";
    static constexpr const char* kSoundEffectsKey = "SettingsSoundEffects";
    static constexpr const char* kQuickSpinKey = "SettingsQuickSpin";
    static constexpr const char* kAutoplaySpinsKey = "SettingsAutoplaySpins";
    static constexpr const char* kAutoplayStopWinKey = "SettingsAutoplayStopWin";
    static constexpr const char* kMusicVolumeKey = "SettingsMusicVolume";
    static constexpr const char* kEffectsVolumeKey = "SettingsEffectsVolume";

    bool music = true;
    bool soundEffects = true;
    bool quickSpin = false;
    int autoplaySpins = 10;
    int autoplayStopWin = 10;
    // Each group's level while it is on; off is silent whatever the level.
    int musicVolume = 70;
    int effectsVolume = 100;

    bool operator==(const SlotSettings&) const = default;
};

// Reads the settings; a key that is absent gives its default. A stored value
// that is not one of the choices is reported in the log and the default is
// used, but the store keeps it until the player changes that setting.
SlotSettings loadSlotSettings(Preferences& prefs);
// Writes every setting and flushes, so a choice survives a crash.
void saveSlotSettings(Preferences& prefs, const SlotSettings& settings);
// Music and effects are the audio system's two groups: each off or on at its level.
void applyAudioSettings(AudioSystem& audio, const SlotSettings& settings);
// A level one step up or down the ladder of levels, kept on it.
int louder(int volume);
int quieter(int volume);

// The choice after `current` in a list, wrapping; the first for a value not in it.
template <size_t N>
int nextChoice(const std::array<int, N>& choices, int current) {
    for (size_t i = 0; i < N; ++i)
        if (choices[i] == current) return choices[(i + 1) % N];
    return choices[0];
}

// ---- autoplay's rules -----------------------------------------------------------

// What one spin turned out to be, known as soon as it is evaluated.
struct AutoplaySpin {
    float win = 0;  // the spin's line wins
    float totalBet = 0;
    bool freeSpinsWon = false;
    bool bonusWon = false;
    bool bigWin = false;  // the machine's own big win (its banner shows)
    bool fiveOfKind = false;
};

enum class AutoplayStop {
    None,
    Feature,           // free spins or a bonus game were won
    BigWin,            // a big win or five of a kind
    WinAboveMultiple,  // a win above the chosen multiple of the total bet
    LowBalance,        // the next spin would leave less than one total bet
    Interrupted,       // the player, a panel that asks something, or a refused spin
};

// Why autoplay stops after this spin (None: it goes on).
AutoplayStop autoplayStopAfter(const SlotSettings& settings, const AutoplaySpin& spin);
// Whether autoplay may start another spin: paying it must leave at least one
// more total bet in the balance.
bool autoplayMaySpend(float coins, float totalBet);
// Words for the log: "a feature", "a big win"...
std::string_view autoplayStopText(AutoplayStop stop);

}  // namespace velmor
