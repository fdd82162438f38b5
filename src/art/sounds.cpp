#include "art/sounds.h"

#include <cstring>

namespace velmor {

namespace {

struct Entry {
    Sound sound;
    const char* name;
};

constexpr Entry kNames[] = {
    {Sound::ReelStop, "reel-stop"},          {Sound::SpinLoop, "spin-loop"},
    {Sound::CoinCountUp, "coin-count-up"},   {Sound::InstantCredit, "instant-credit"},
    {Sound::WinChime, "win-chime"},          {Sound::BigWinFanfare, "big-win-fanfare"},
    {Sound::BonusStart, "bonus-start"},      {Sound::BonusMusic, "bonus-music"},
    {Sound::Pick, "pick"},                   {Sound::BonusEnd, "bonus-end"},
    {Sound::ButtonClick, "button-click"},    {Sound::FreeSpinAward, "free-spin-award"},
    {Sound::BonusSymbol, "bonus-symbol"},    {Sound::LevelUp, "level-up"},
    {Sound::FreeSpinMusic, "free-spin-music"}, {Sound::BackgroundSpin, "background-spin"},
};

// Note frequencies (Hz) of C major around middle C.
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, G4 = 392.00f, A4 = 440.00f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, G5 = 783.99f, C6 = 1046.50f;

Tone tone(Wave w, float start, float length, float freq, float volume, float attack = 0.005f,
          float release = 0.05f, float freqEnd = 0) {
    Tone t;
    t.wave = w;
    t.start = start;
    t.length = length;
    t.frequency = freq;
    t.frequencyEnd = freqEnd;
    t.volume = volume;
    t.attack = attack;
    t.release = release;
    return t;
}

// An arpeggio of notes, each `step` seconds after the last.
void arpeggio(ClipDesc& c, Wave w, float start, float step, float length, std::initializer_list<float> notes,
              float volume) {
    float t = start;
    for (float f : notes) {
        c.tones.push_back(tone(w, t, length, f, volume, 0.004f, length * 0.6f));
        t += step;
    }
}

ClipDesc recipe(Sound s) {
    ClipDesc c;
    c.name = soundName(s);
    switch (s) {
        case Sound::ReelStop:
            c.length = 0.18f;
            c.tones = {tone(Wave::Noise, 0, 0.05f, 0, 0.18f, 0.001f, 0.04f),
                       tone(Wave::Sine, 0, 0.16f, 140, 0.38f, 0.002f, 0.12f, 70)};
            break;
        case Sound::SpinLoop:
            c.length = 0.4f;
            c.tones = {tone(Wave::Triangle, 0, 0.4f, 110, 0.12f, 0.02f, 0.02f),
                       tone(Wave::Noise, 0, 0.4f, 0, 0.03f, 0.02f, 0.02f)};
            break;
        case Sound::CoinCountUp:
            c.length = 0.24f;
            arpeggio(c, Wave::Square, 0, 0.06f, 0.04f, {E5, G5, E5, C6}, 0.16f);
            break;
        case Sound::InstantCredit:
            c.length = 0.35f;
            arpeggio(c, Wave::Square, 0, 0.07f, 0.2f, {G5, C6}, 0.2f);
            break;
        case Sound::WinChime:
            c.length = 0.6f;
            arpeggio(c, Wave::Sine, 0, 0.1f, 0.35f, {C5, E5, G5}, 0.24f);
            break;
        case Sound::BigWinFanfare:
            c.length = 1.6f;
            arpeggio(c, Wave::Square, 0, 0.12f, 0.2f, {C5, E5, G5, C6}, 0.14f);
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, C4, 0.2f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, E4, 0.16f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, G4, 0.16f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Sine, 0.5f, 1.0f, C6, 0.15f, 0.02f, 0.6f));
            break;
        case Sound::BonusStart:
            c.length = 1.2f;
            c.tones.push_back(tone(Wave::Saw, 0, 0.6f, C4, 0.12f, 0.01f, 0.2f, C5));
            arpeggio(c, Wave::Square, 0.55f, 0.1f, 0.25f, {G4, C5, E5, G5}, 0.16f);
            break;
        case Sound::BonusMusic:
            c.length = 2.4f;
            arpeggio(c, Wave::Triangle, 0, 0.3f, 0.28f, {C4, E4, G4, E4, D4, G4, A4, G4}, 0.18f);
            break;
        case Sound::Pick:
            c.length = 0.3f;
            c.tones = {tone(Wave::Sine, 0, 0.25f, G5, 0.3f, 0.002f, 0.2f, C6)};
            break;
        case Sound::BonusEnd:
            c.length = 0.9f;
            arpeggio(c, Wave::Sine, 0, 0.12f, 0.5f, {G5, E5, C5}, 0.22f);
            break;
        case Sound::ButtonClick:
            c.length = 0.06f;
            c.tones = {tone(Wave::Square, 0, 0.04f, 1200, 0.2f, 0.001f, 0.03f)};
            break;
        case Sound::FreeSpinAward:
            c.length = 1.0f;
            arpeggio(c, Wave::Sine, 0, 0.08f, 0.4f, {C5, D5, E5, G5, C6}, 0.18f);
            break;
        case Sound::BonusSymbol:
            c.length = 0.4f;
            c.tones = {tone(Wave::Sine, 0, 0.35f, E5, 0.3f, 0.003f, 0.3f),
                       tone(Wave::Sine, 0.05f, 0.3f, C6, 0.15f, 0.003f, 0.25f)};
            break;
        case Sound::LevelUp:
            c.length = 1.2f;
            arpeggio(c, Wave::Square, 0, 0.1f, 0.3f, {C5, E5, G5, C6, G5, C6}, 0.16f);
            break;
        case Sound::FreeSpinMusic:
            c.length = 2.4f;
            arpeggio(c, Wave::Sine, 0, 0.2f, 0.18f, {C5, G4, E5, G4, D5, G4, E5, C5, G5, E5, D5, C5}, 0.16f);
            break;
        case Sound::BackgroundSpin:
            c.length = 1.6f;
            arpeggio(c, Wave::Triangle, 0, 0.2f, 0.18f, {C4, G4, E4, G4, D4, G4, E4, G4}, 0.14f);
            break;
    }
    return c;
}

}  // namespace

const char* soundName(Sound s) {
    for (const Entry& e : kNames)
        if (e.sound == s) return e.name;
    return "?";
}

bool parseSound(const char* name, Sound& out) {
    for (const Entry& e : kNames) {
        if (std::strcmp(e.name, name) == 0) {
            out = e.sound;
            return true;
        }
    }
    return false;
}

ClipId soundClip(Assets& assets, Sound s) {
    if (ClipId existing = assets.findClip(soundName(s))) return existing;
    return assets.addClip(recipe(s));
}

}  // namespace velmor
