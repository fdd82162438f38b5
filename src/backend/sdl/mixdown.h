// Mixdown: the mixer's channels played in software onto a recording, on
// the game clock, so a headless run can hear what a player would: the same
// clips synthesised at the same rate, added up at the volumes the audio
// mirror gives each channel. What it records is the sum before anything
// could cut it off, so its peak says whether the real mixer would clip.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "backend/sdl/audio_mirror.h"

namespace velmor {

class Assets;

class Mixdown : public MixerChannels {
public:
    explicit Mixdown(const Assets& assets, int sampleRate = 44100, int channels = 32);

    int play(ClipId clip, bool loop, float volume) override;
    void halt(int channel) override;
    void setVolume(int channel, float volume) override;
    bool playing(int channel) const override;
    void pauseAll(bool paused) override;
    float peak(ClipId clip) override;

    // Plays `seconds` more of every channel onto the recording.
    void render(double seconds);

    int sampleRate() const { return rate_; }
    double seconds() const { return static_cast<double>(mix_.size()) / rate_; }
    // The loudest the sum got, 0..1 of full scale (above 1: it would have clipped).
    float recordedPeak() const { return peak_; }
    // Samples whose sum passed full scale.
    size_t clippedSamples() const { return clipped_; }
    // The recording as 16-bit mono PCM, cut at full scale as a mixer would.
    std::vector<int16_t> samples() const;

private:
    struct Channel {
        const std::vector<int16_t>* clip = nullptr;
        size_t position = 0;
        bool loop = false;
        float volume = 1;
    };
    const std::vector<int16_t>* samplesOf(ClipId clip);

    const Assets& assets_;
    int rate_;
    std::vector<Channel> channels_;
    std::unordered_map<uint32_t, std::vector<int16_t>> clips_;
    std::unordered_map<uint32_t, float> peaks_;
    std::vector<float> mix_;
    double owed_ = 0;  // samples owed to the recording, as a fraction carried between renders
    bool paused_ = false;
    float peak_ = 0;
    size_t clipped_ = 0;
};

// Decibels of a level relative to full scale (-inf for silence).
double decibelsFullScale(float level);

}  // namespace velmor
