#include "bonus/race/race_sounds.h"

namespace velmor::race {

namespace {

constexpr float C4 = 261.63f, G4 = 392.00f, C5 = 523.25f, E5 = 659.25f, G5 = 783.99f, C6 = 1046.50f;

// A tone by its parts, as the clips below list them.
Tone note(Wave wave, float start, float length, float frequency, float volume, float attack, float release,
          float glideTo = 0) {
    return Tone{.wave = wave,
                .start = start,
                .length = length,
                .frequency = frequency,
                .frequencyEnd = glideTo,
                .volume = volume,
                .attack = attack,
                .release = release};
}

ClipDesc startSignal() {
    ClipDesc c{"race start", 1.5f, {}};
    // Two strokes of the starting bell, then a short rising call.
    for (float at : {0.0f, 0.22f}) {
        c.tones.push_back(note(Wave::Sine, at, 0.5f, 1318.5f, 0.22f, 0.002f, 0.45f));
        c.tones.push_back(note(Wave::Sine, at, 0.4f, 2637.0f, 0.08f, 0.002f, 0.35f));
    }
    float t = 0.5f;
    for (float f : {G4, C5, E5, G5}) {
        c.tones.push_back(note(Wave::Square, t, 0.16f, f, 0.1f, 0.01f, 0.08f));
        t += 0.12f;
    }
    c.tones.push_back(note(Wave::Square, t, 0.45f, C6, 0.1f, 0.01f, 0.3f));
    return c;
}

ClipDesc hooves() {
    // Six horses, each striking the ground three times a stride, out of step
    // with one another: a low thud and a short scuff of dirt for each hoof.
    ClipDesc c{"race hooves", 0.6f, {}};
    for (int horse = 0; horse < 6; ++horse) {
        const float offset = static_cast<float>(horse) * 0.097f;
        for (float beat : {0.0f, 0.075f, 0.15f}) {
            float at = offset + beat;
            if (at >= 0.58f) at -= 0.58f;
            c.tones.push_back(note(Wave::Sine, at, 0.07f, 95, 0.2f, 0.002f, 0.05f, 48));
            c.tones.push_back(note(Wave::Noise, at, 0.025f, 0, 0.05f, 0.001f, 0.02f));
        }
    }
    return c;
}

ClipDesc cheer() {
    ClipDesc c{"race end", 2.2f, {}};
    c.tones.push_back(note(Wave::Noise, 0, 2.1f, 0, 0.14f, 0.35f, 1.1f));  // the crowd
    float t = 0.1f;
    for (float f : {C5, E5, G5}) {
        c.tones.push_back(note(Wave::Square, t, 0.18f, f, 0.12f, 0.01f, 0.1f));
        t += 0.14f;
    }
    for (float f : {C4, G4, C5, E5}) c.tones.push_back(note(Wave::Triangle, t, 1.1f, f, 0.11f, 0.02f, 0.7f));
    c.tones.push_back(note(Wave::Sine, t, 1.1f, C6, 0.1f, 0.02f, 0.8f));
    return c;
}

}  // namespace

ClipId raceClip(Assets& assets, RaceSound sound) {
    ClipDesc recipe = sound == RaceSound::Start ? startSignal() : sound == RaceSound::Hooves ? hooves() : cheer();
    if (ClipId existing = assets.findClip(recipe.name)) return existing;
    return assets.addClip(std::move(recipe));
}

}  // namespace velmor::race
