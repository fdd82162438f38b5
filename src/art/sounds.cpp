/*
 * Describes the game's sounds as lists of synthesised tones and hands them out as clips. A sound's
 * name is its identity: asking for a clip looks the name up in the assets first and builds the
 * recipe just when it is missing. Recipes are put together from small helpers that append tones to
 * a clip, with the scene loops in a function of their own. A clip can also be copied at another
 * pitch, and that copy is stored and found again under a name made from the original's.
 */
#include "art/sounds.h"

#include <cmath>
#include <cstring>
#include <string>

namespace velmor {

namespace {

struct Entry {
    Sound sound;
    const char* name;
};

// Read in both directions, from sound to name and from name to sound. Names must be unique and a
// new sound needs its entry here: without one it is called "?", and two such sounds would share
// whichever clip was made first.
constexpr Entry kNames[] = {
    {Sound::ReelStop, "reel-stop"},
    {Sound::SpinLoop, "spin-loop"},
    {Sound::CoinCountUp, "coin-count-up"},
    {Sound::InstantCredit, "instant-credit"},
    {Sound::WinChime, "win-chime"},
    {Sound::BigWinFanfare, "big-win-fanfare"},
    {Sound::BonusStart, "bonus-start"},
    {Sound::BonusMusic, "bonus-music"},
    {Sound::Pick, "pick"},
    {Sound::BonusEnd, "bonus-end"},
    {Sound::ButtonClick, "button-click"},
    {Sound::FreeSpinAward, "free-spin-award"},
    {Sound::BonusSymbol, "bonus-symbol"},
    {Sound::LevelUp, "level-up"},
    {Sound::FreeSpinMusic, "free-spin-music"},
    {Sound::BackgroundSpin, "background-spin"},
    {Sound::SlotMusic, "slot-music"},
    {Sound::LobbyMusic, "lobby-music"},
    {Sound::WheelMusic, "wheel-music"},
    {Sound::MemoryMusic, "memory-music"},
    {Sound::RaceMusic, "race-music"},
    {Sound::DiceMusic, "dice-music"},
    {Sound::TableMusic, "table-music"},
    {Sound::Anticipation, "anticipation"},
    {Sound::MegaWinFanfare, "mega-win-fanfare"},
    {Sound::EpicWinFanfare, "epic-win-fanfare"},
};

// Note frequencies (Hz) of C major around middle C.
constexpr float C3 = 130.81f, E3 = 164.81f, F3 = 174.61f, G3 = 196.00f, A3 = 220.00f, B3 = 246.94f;
constexpr float C4 = 261.63f, D4 = 293.66f, E4 = 329.63f, F4 = 349.23f, G4 = 392.00f, A4 = 440.00f, B4 = 493.88f;
constexpr float C5 = 523.25f, D5 = 587.33f, E5 = 659.25f, F5 = 698.46f, G5 = 783.99f, A5 = 880.00f, C6 = 1046.50f;
constexpr float B5 = 987.77f, E6 = 1318.51f, G6 = 1567.98f;

Tone tone(Wave w, float start, float length, float freq, float volume, float attack = 0.005f, float release = 0.05f,
          float freqEnd = 0) {
    Tone t;
    t.wave = w;
    t.start = start;
    t.length = length;
    t.frequency = freq;
    // Left at 0 by callers that give no end pitch. A glide passes one, such as the reel stop's
    // fall from 140 to 70 Hz.
    t.frequencyEnd = freqEnd;
    t.volume = volume;
    t.attack = attack;
    t.release = release;
    return t;
}

// An arpeggio of notes, each `step` seconds after the last.
void arpeggio(ClipDesc& c, Wave w, float start, float step, float length, std::initializer_list<float> notes,
              float volume) {
    // The helper does not set the clip's length, so the caller has to leave room for the last
    // note. The win chime starts notes at 0, 0.1 and 0.2 s, each 0.35 s long; they overlap, and
    // the last ends at 0.55 s in a clip of 0.6 s.
    float t = start;
    for (float f : notes) {
        c.tones.push_back(tone(w, t, length, f, volume, 0.004f, length * 0.6f));
        t += step;
    }
}

// A held chord: every note from `start` for `length`, softly in and out.
void chord(ClipDesc& c, Wave w, float start, float length, std::initializer_list<float> notes, float volume) {
    // Fades scale with the length: a chord of 1.6 s rises over 0.32 s and falls over the last 0.56
    // s.
    for (float f : notes) c.tones.push_back(tone(w, start, length, f, volume, length * 0.2f, length * 0.35f));
}

// A line of notes, one every `step` seconds; 0 is a rest.
void melody(ClipDesc& c, Wave w, float start, float step, float length, std::initializer_list<float> notes,
            float volume) {
    float t = start;
    for (float f : notes) {
        // A rest adds no tone but still moves the time on, so the notes after it stay on the beat.
        if (f > 0) c.tones.push_back(tone(w, t, length, f, volume, 0.006f, length * 0.7f));
        t += step;
    }
}

// The scenes' loops. Each ends where it begins (its last notes have faded
// out within the loop), so it repeats without a seam.
void music(ClipDesc& c, Sound s) {
    // Each loop's length is its number of steps times the step, so changing a note list means
    // changing the length with it. A sound that is not a scene loop leaves the clip untouched.
    switch (s) {
        case Sound::SlotMusic:  // C, A minor, F, G under a slow bell line
            c.length = 6.4f;
            // Four chords of 1.6 s fill the 6.4 s, and so do the eight bell notes at 0.8 s, two to
            // a chord. The last bell starts at 5.6 s and ends at 6.3 s, just before the repeat.
            chord(c, Wave::Triangle, 0.0f, 1.6f, {C4, E4, G4}, 0.05f);
            chord(c, Wave::Triangle, 1.6f, 1.6f, {A3, C4, E4}, 0.05f);
            chord(c, Wave::Triangle, 3.2f, 1.6f, {F3, A3, C4}, 0.05f);
            chord(c, Wave::Triangle, 4.8f, 1.6f, {G3, B3, D4}, 0.05f);
            melody(c, Wave::Sine, 0, 0.8f, 0.7f, {E5, G5, C6, G5, A5, E5, F5, D5}, 0.06f);
            break;
        case Sound::LobbyMusic:  // warm and unhurried
            c.length = 6.4f;
            chord(c, Wave::Sine, 0.0f, 3.2f, {C4, G4, E5}, 0.05f);
            chord(c, Wave::Sine, 3.2f, 3.2f, {F3, C4, A4}, 0.05f);
            // Sixteen steps of 0.4 s, rests included, make up the 6.4 s; dropping a 0 would pull
            // the rest of the line forward.
            melody(c, Wave::Triangle, 0, 0.4f, 0.35f, {C5, 0, E5, G5, 0, E5, D5, 0, C5, 0, A4, C5, 0, F5, E5, 0},
                   0.06f);
            break;
        case Sound::WheelMusic:  // a bright waltz
            c.length = 3.6f;
            // The bass plays the first beat of each 0.6 s bar. The upper line starts one beat
            // late, so its pairs land on beats two and three and its rests fall under the next
            // bass note.
            melody(c, Wave::Triangle, 0, 0.6f, 0.5f, {C3, G3, F3, G3, C3, G3}, 0.12f);
            melody(c, Wave::Sine, 0.2f, 0.2f, 0.16f, {E5, G5, 0, E5, G5, 0, F5, A5, 0, D5, G5, 0, E5, G5, 0, C5, E5, 0},
                   0.06f);
            break;
        case Sound::MemoryMusic:  // a music box
            c.length = 4.8f;
            melody(c, Wave::Sine, 0, 0.3f, 0.5f, {C6, G5, E5, G5, A5, E5, C5, E5, F5, C6, A5, F5, G5, D5, B4, D5},
                   0.05f);
            chord(c, Wave::Triangle, 0, 2.4f, {C4, G4}, 0.04f);
            chord(c, Wave::Triangle, 2.4f, 2.4f, {F3, C4}, 0.04f);
            break;
        case Sound::RaceMusic:  // a gallop: long, short, short
            c.length = 2.4f;
            // Four bars of 0.6 s, with hits at 0, 0.3 and 0.45 s in each and the root going back
            // and forth between C4 and G3. The melody's 0.3 s step puts two notes in a bar.
            for (int bar = 0; bar < 4; ++bar) {
                const float t = bar * 0.6f, root = bar % 2 ? G3 : C4;
                c.tones.push_back(tone(Wave::Triangle, t, 0.18f, root, 0.12f, 0.004f, 0.1f));
                c.tones.push_back(tone(Wave::Triangle, t + 0.3f, 0.1f, root, 0.09f, 0.004f, 0.06f));
                c.tones.push_back(tone(Wave::Triangle, t + 0.45f, 0.1f, root, 0.09f, 0.004f, 0.06f));
            }
            melody(c, Wave::Square, 0, 0.3f, 0.22f, {G4, C5, E5, G5, E5, C5, D5, B4}, 0.04f);
            break;
        case Sound::DiceMusic:  // a lounge walk
            c.length = 3.2f;
            melody(c, Wave::Triangle, 0, 0.4f, 0.36f, {C3, E3, G3, A3, F3, A3, G3, B3}, 0.12f);
            // The chords sit on the off-beats, 0.2 s after each bass note. The last starts at 3.0
            // s and ends at 3.16 s, inside the 3.2 s loop. The harmony changes halfway, along with
            // the bass.
            for (int beat = 0; beat < 8; ++beat)
                chord(c, Wave::Sine, beat * 0.4f + 0.2f, 0.16f,
                      beat < 4 ? std::initializer_list<float>{E4, G4, C5} : std::initializer_list<float>{F4, A4, C5},
                      0.025f);
            break;
        case Sound::TableMusic:  // cards on the table: low, tense, patient
            c.length = 3.2f;
            melody(c, Wave::Triangle, 0, 0.8f, 0.7f, {A3, E3, F3, G3}, 0.11f);
            // Starting at 0.4 s with every second step silent, these notes sound at 0.4, 1.2, 2.0
            // and 2.8 s, midway between the bass notes.
            melody(c, Wave::Sine, 0.4f, 0.4f, 0.3f, {C5, 0, E5, 0, A4, 0, B4, 0}, 0.045f);
            break;
        default:
            break;
    }
}

// The tone that rises under a reel turning longer: a glide up an octave
// with a fifth above it, swelling to its end.
void anticipation(ClipDesc& c) {
    c.length = 0.9f;
    // The rise of 0.3 to 0.5 s is much longer than in the other effects, and it makes the swell.
    // Each voice ends at twice its starting pitch, so the interval between them holds throughout
    // the glide.
    c.tones = {tone(Wave::Saw, 0, 0.9f, E4, 0.06f, 0.5f, 0.15f, E5),
               tone(Wave::Sine, 0, 0.9f, B4, 0.08f, 0.5f, 0.15f, B5),
               tone(Wave::Triangle, 0, 0.9f, E3, 0.08f, 0.3f, 0.2f, E4)};
}

ClipDesc recipe(Sound s) {
    ClipDesc c;
    // Set for every sound before the tones, because soundClip finds the finished clip again by
    // this name.
    c.name = soundName(s);
    switch (s) {
        case Sound::ReelStop:
            c.length = 0.18f;
            // A burst of noise for the knock over a low tone that drops an octave for the thud;
            // both end inside the 0.18 s.
            c.tones = {tone(Wave::Noise, 0, 0.05f, 0, 0.18f, 0.001f, 0.04f),
                       tone(Wave::Sine, 0, 0.16f, 140, 0.38f, 0.002f, 0.12f, 70)};
            break;
        case Sound::SpinLoop:
            c.length = 0.4f;
            // Both tones last the whole 0.4 s with fades of just 0.02 s, which keeps the gap at
            // the repeat small.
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
            // The held notes come in at 0.5 s, while the last note of the run (0.36 to 0.56 s) is
            // still sounding, so there is no hole between them. They end at 1.5 s.
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, C4, 0.2f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, E4, 0.16f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Triangle, 0.5f, 1.0f, G4, 0.16f, 0.02f, 0.5f));
            c.tones.push_back(tone(Wave::Sine, 0.5f, 1.0f, C6, 0.15f, 0.02f, 0.6f));
            break;
        case Sound::BonusStart:
            c.length = 1.2f;
            c.tones.push_back(tone(Wave::Saw, 0, 0.6f, C4, 0.12f, 0.01f, 0.2f, C5));
            // Starts 0.05 s before the glide ends, so the two join.
            arpeggio(c, Wave::Square, 0.55f, 0.1f, 0.25f, {G4, C5, E5, G5}, 0.16f);
            break;
        case Sound::BonusMusic:
            c.length = 2.4f;
            // Eight notes at 0.3 s make exactly the 2.4 s of the clip, and the last ends at 2.38
            // s.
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
            // Twelve notes at 0.2 s fill the 2.4 s.
            arpeggio(c, Wave::Sine, 0, 0.2f, 0.18f, {C5, G4, E5, G4, D5, G4, E5, C5, G5, E5, D5, C5}, 0.16f);
            break;
        case Sound::BackgroundSpin:
            c.length = 1.6f;
            arpeggio(c, Wave::Triangle, 0, 0.2f, 0.18f, {C4, G4, E4, G4, D4, G4, E4, G4}, 0.14f);
            break;
        case Sound::SlotMusic:
        case Sound::LobbyMusic:
        case Sound::WheelMusic:
        case Sound::MemoryMusic:
        case Sound::RaceMusic:
        case Sound::DiceMusic:
        case Sound::TableMusic:
            music(c, s);
            break;
        case Sound::Anticipation:
            anticipation(c);
            break;
        case Sound::MegaWinFanfare:  // the big win's call, answered a fourth higher, over a held chord
            c.length = 2.6f;
            arpeggio(c, Wave::Square, 0, 0.11f, 0.2f, {C5, E5, G5, C6}, 0.13f);
            // The first call ends at 0.53 s and the answer begins at 0.55 s. Its top note is
            // written as twice F5 because the table of notes has no F6. It ends at 1.08 s, just
            // ahead of the chord at 1.1 s.
            arpeggio(c, Wave::Square, 0.55f, 0.11f, 0.2f, {F5, A5, C6, F5 * 2}, 0.11f);
            chord(c, Wave::Triangle, 1.1f, 1.5f, {C4, E4, G4, C5}, 0.11f);
            c.tones.push_back(tone(Wave::Sine, 1.1f, 1.5f, E6, 0.08f, 0.02f, 0.9f));
            break;
        case Sound::EpicWinFanfare:  // three rising calls, a drum roll and a long chord
            c.length = 3.6f;
            arpeggio(c, Wave::Square, 0, 0.1f, 0.18f, {C5, E5, G5}, 0.12f);
            arpeggio(c, Wave::Square, 0.45f, 0.1f, 0.18f, {D5, F5, A5}, 0.12f);
            arpeggio(c, Wave::Square, 0.9f, 0.1f, 0.18f, {E5, G5, B5, E6}, 0.12f);
            // Twelve short noise hits, 0.05 s apart, grow from a volume of 0.05 to 0.105. They
            // begin with the third call and end at 1.49 s, shortly before the chord at 1.6 s.
            for (int i = 0; i < 12; ++i)
                c.tones.push_back(tone(Wave::Noise, 0.9f + i * 0.05f, 0.04f, 0, 0.05f + i * 0.005f, 0.002f, 0.03f));
            chord(c, Wave::Triangle, 1.6f, 2.0f, {C4, G4, C5, E5}, 0.1f);
            c.tones.push_back(tone(Wave::Sine, 1.6f, 2.0f, G6, 0.06f, 0.05f, 1.2f));
            c.tones.push_back(tone(Wave::Sine, 1.6f, 2.0f, C3, 0.12f, 0.02f, 1.2f));
            break;
    }
    return c;
}

}  // namespace

// The pointer is to a string literal, so callers may keep it.
const char* soundName(Sound s) {
    for (const Entry& e : kNames)
        if (e.sound == s) return e.name;
    return "?";
}

// The match is exact, including case. On false `out` keeps its old value, and `name` must not be
// null.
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
    // The recipe is built on the first request; later ones for the same assets get that same clip.
    if (ClipId existing = assets.findClip(soundName(s))) return existing;
    return assets.addClip(recipe(s));
}

ClipId transposedClip(Assets& assets, ClipId clip, int semitones) {
    // An unmoved or invalid clip comes back as it is, so no copy is stored for it.
    if (semitones == 0 || !assets.valid(clip)) return clip;
    ClipDesc moved = assets.clip(clip);
    // A positive shift needs its plus sign written, while to_string brings the minus: "pick +2"
    // and "pick -3". Shifting a shifted clip adds a second suffix.
    moved.name += (semitones > 0 ? " +" : " ") + std::to_string(semitones);
    if (ClipId existing = assets.findClip(moved.name)) return existing;
    // Twelve semitones double the frequency. Seven give about 1.498, which takes A4 at 440 Hz to
    // about 659 Hz, close to E5.
    const float ratio = std::pow(2.0f, static_cast<float>(semitones) / 12.0f);
    for (Tone& t : moved.tones) {
        if (t.wave == Wave::Noise) continue;
        t.frequency *= ratio;
        // An end pitch of 0 stays 0, so a tone without a glide does not gain one.
        t.frequencyEnd *= ratio;
    }
    return assets.addClip(std::move(moved));
}

}  // namespace velmor
