/*
 * Plays clips on a fixed set of channels in plain arithmetic and keeps their mono sum as floats.
 * play() takes the first free channel, render() steps the busy channels forward and appends one
 * sum per sample, and samples() turns the recording into 16-bit values. Synthesised clips stay in
 * clips_ for the object's life, because channels point straight into them.
 */
#include "backend/sdl/mixdown.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "backend/sdl/synth.h"
#include "platform/assets.h"

namespace velmor {

Mixdown::Mixdown(const Assets& assets, int sampleRate, int channels)
    : assets_(assets), rate_(std::max(1, sampleRate)), channels_(static_cast<size_t>(std::max(1, channels))) {}

const std::vector<int16_t>* Mixdown::samplesOf(ClipId clip) {
    if (!assets_.valid(clip)) return nullptr;
    auto it = clips_.find(clip.value);
    if (it == clips_.end()) {
        // References to unordered_map values survive a rehash, so the pointers channels hold stay
        // good as more clips are added.
        it = clips_.emplace(clip.value, synthesize(assets_.clip(clip), rate_)).first;
        peaks_[clip.value] = samplePeak(it->second);
    }
    return &it->second;
}

int Mixdown::play(ClipId clip, bool loop, float volume) {
    const std::vector<int16_t>* samples = samplesOf(clip);
    // An empty clip must not take a channel: render() reads a sample before it checks for the end.
    if (!samples || samples->empty()) return -1;
    for (size_t i = 0; i < channels_.size(); ++i) {
        if (channels_[i].clip) continue;
        channels_[i] = {samples, 0, loop, std::clamp(volume, 0.0f, 1.0f)};
        return static_cast<int>(i);
    }
    return -1;
}

void Mixdown::halt(int channel) {
    if (channel >= 0 && channel < static_cast<int>(channels_.size())) channels_[channel] = {};
}

void Mixdown::setVolume(int channel, float volume) {
    if (channel >= 0 && channel < static_cast<int>(channels_.size()))
        channels_[channel].volume = std::clamp(volume, 0.0f, 1.0f);
}

bool Mixdown::playing(int channel) const {
    return channel >= 0 && channel < static_cast<int>(channels_.size()) && channels_[channel].clip;
}

void Mixdown::pauseAll(bool paused) {
    paused_ = paused;
}

float Mixdown::peak(ClipId clip) {
    // samplesOf() fills peaks_ on a clip's first use, so it has to run before the lookup.
    if (!samplesOf(clip)) return 0;
    return peaks_[clip.value];
}

void Mixdown::render(double seconds) {
    // A step of 1/64 s at 44100 Hz owes 689.0625 samples: 689 are made now and 0.0625 waits for
    // the next call.
    owed_ += std::max(0.0, seconds) * rate_;
    const auto count = static_cast<size_t>(owed_);
    owed_ -= static_cast<double>(count);
    mix_.reserve(mix_.size() + count);
    for (size_t n = 0; n < count; ++n) {
        float sum = 0;
        // Paused time is still recorded, as silence, while the channels hold their positions.
        if (!paused_) {
            for (Channel& c : channels_) {
                if (!c.clip) continue;
                sum += static_cast<float>((*c.clip)[c.position]) / 32767.0f * c.volume;
                if (++c.position >= c.clip->size()) {
                    if (c.loop)
                        c.position = 0;
                    else
                        c = {};
                }
            }
        }
        const float level = std::fabs(sum);
        peak_ = std::max(peak_, level);
        if (level > 1) ++clipped_;
        mix_.push_back(sum);
    }
}

std::vector<int16_t> Mixdown::samples() const {
    std::vector<int16_t> out(mix_.size());
    // A sum of 1.5 is held to 1 and gives 32767; 0.5 gives 16384.
    for (size_t i = 0; i < mix_.size(); ++i)
        out[i] = static_cast<int16_t>(std::lround(std::clamp(mix_[i], -1.0f, 1.0f) * 32767.0f));
    return out;
}

double decibelsFullScale(float level) {
    // Written as a negation so that NaN lands here too.
    if (!(level > 0)) return -std::numeric_limits<double>::infinity();
    return 20.0 * std::log10(static_cast<double>(level));
}

}  // namespace velmor
