/*
 * Turns stored preferences into a checked SlotSettings value and back, passes its sound part to
 * the audio system, and decides when autoplay halts. Loading replaces an absent or unlisted value
 * with the default, so the volume and autoplay code can rely on listed choices. The functions keep
 * no state between calls: a changed setting takes effect in the store and in the sound only once
 * the caller saves and applies it.
 */
#include "slot/controller/slot_settings.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/preferences.h"

namespace velmor {

namespace {

bool readFlag(Preferences& p, const char* key, bool fallback) {
    if (!p.hasKey(key)) return fallback;
    // The -1 fallback is neither 0 nor 1, so if it comes back it is reported like any other bad
    // value.
    const int v = p.getInt(key, -1);
    if (v == 0 || v == 1) return v == 1;
    log::warning("setting ", key, " is stored as something other than 1 or 0; using ", fallback ? "on" : "off");
    return fallback;
}

// None of the lists passed in contains -1, so that fallback can never pass for a choice.
template <size_t N>
int readChoice(Preferences& p, const char* key, const std::array<int, N>& choices, int fallback) {
    if (!p.hasKey(key)) return fallback;
    const int v = p.getInt(key, -1);
    if (std::find(choices.begin(), choices.end(), v) != choices.end()) return v;
    log::warning("setting ", key, " is stored as ", v, ", which is not one of its choices; using ", fallback);
    return fallback;
}

}  // namespace

SlotSettings loadSlotSettings(Preferences& p) {
    // A default-constructed value supplies the fallbacks, which keeps the defaults in one place,
    // the struct's initializers.
    const SlotSettings defaults;
    SlotSettings s;
    s.music = readFlag(p, SlotSettings::kMusicKey, defaults.music);
    s.soundEffects = readFlag(p, SlotSettings::kSoundEffectsKey, defaults.soundEffects);
    s.quickSpin = readFlag(p, SlotSettings::kQuickSpinKey, defaults.quickSpin);
    s.autoplaySpins =
        readChoice(p, SlotSettings::kAutoplaySpinsKey, SlotSettings::kAutoplayCounts, defaults.autoplaySpins);
    s.autoplayStopWin =
        readChoice(p, SlotSettings::kAutoplayStopWinKey, SlotSettings::kStopWinMultiples, defaults.autoplayStopWin);
    s.musicVolume = readChoice(p, SlotSettings::kMusicVolumeKey, SlotSettings::kVolumeLevels, defaults.musicVolume);
    s.effectsVolume =
        readChoice(p, SlotSettings::kEffectsVolumeKey, SlotSettings::kVolumeLevels, defaults.effectsVolume);
    return s;
}

void saveSlotSettings(Preferences& p, const SlotSettings& s) {
    p.setInt(SlotSettings::kMusicKey, s.music ? 1 : 0);
    p.setInt(SlotSettings::kSoundEffectsKey, s.soundEffects ? 1 : 0);
    p.setInt(SlotSettings::kQuickSpinKey, s.quickSpin ? 1 : 0);
    p.setInt(SlotSettings::kAutoplaySpinsKey, s.autoplaySpins);
    p.setInt(SlotSettings::kAutoplayStopWinKey, s.autoplayStopWin);
    p.setInt(SlotSettings::kMusicVolumeKey, s.musicVolume);
    p.setInt(SlotSettings::kEffectsVolumeKey, s.effectsVolume);
    p.flush();
}

// Mute and level are set separately, so a muted group still receives its level. Percent becomes a
// fraction: 70 gives 0.7.
void applyAudioSettings(AudioSystem& audio, const SlotSettings& s) {
    audio.setGroupMuted(AudioGroup::Music, !s.music);
    audio.setGroupMuted(AudioGroup::Effects, !s.soundEffects);
    audio.setGroupVolume(AudioGroup::Music, static_cast<float>(s.musicVolume) / 100.0f);
    audio.setGroupVolume(AudioGroup::Effects, static_cast<float>(s.effectsVolume) / 100.0f);
}

// Relies on kVolumeLevels ascending: the first level above wins, so 70 and 75 both give 80, and
// 100 stays 100.
int louder(int volume) {
    for (int level : SlotSettings::kVolumeLevels)
        if (level > volume) return level;
    return SlotSettings::kVolumeLevels.back();
}

// Walks the ladder from the top, so 75 gives 70 and 0 stays 0.
int quieter(int volume) {
    for (auto it = SlotSettings::kVolumeLevels.rbegin(); it != SlotSettings::kVolumeLevels.rend(); ++it)
        if (*it < volume) return *it;
    return SlotSettings::kVolumeLevels.front();
}

AutoplayStop autoplayStopAfter(const SlotSettings& settings, const AutoplaySpin& spin) {
    // The order sets the reported reason: a spin with both a bonus and a big win counts as
    // Feature.
    if (spin.freeSpinsWon || spin.bonusWon) return AutoplayStop::Feature;
    if (spin.bigWin || spin.fiveOfKind) return AutoplayStop::BigWin;
    // Without the check for 0, every positive win would stop autoplay. The comparison is strict:
    // at multiple 10 and bet 40, a win of 400 goes on and 401 stops.
    if (settings.autoplayStopWin > 0 && spin.win > static_cast<float>(settings.autoplayStopWin) * spin.totalBet)
        return AutoplayStop::WinAboveMultiple;
    return AutoplayStop::None;
}

bool autoplayMaySpend(float coins, float totalBet) {
    // With a bet of 100, a balance of 200 may spin and 199 may not.
    return coins - totalBet >= totalBet;
}

std::string_view autoplayStopText(AutoplayStop stop) {
    switch (stop) {
        case AutoplayStop::None:
            return "nothing";
        case AutoplayStop::Feature:
            return "a feature";
        case AutoplayStop::BigWin:
            return "a big win";
        case AutoplayStop::WinAboveMultiple:
            return "a win above the chosen multiple of the bet";
        case AutoplayStop::LowBalance:
            return "a balance that would drop below the total bet";
        case AutoplayStop::Interrupted:
            // Leaves the switch for the final return, which also covers a value outside the
            // enumerators.
            break;
    }
    return "an interruption";
}

}  // namespace velmor
