// Synthesizer: renders a clip recipe (tones of sine, square, triangle, saw
// or noise with attack and release envelopes and optional pitch glides)
// into 16-bit mono samples. Noise comes from a generator seeded by the
// clip's name, so a clip sounds the same on every run.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/assets.h"

namespace velmor {

std::vector<int16_t> synthesize(const ClipDesc& clip, int sampleRate);
// The loudest sample, 0..1 of full scale.
float samplePeak(const std::vector<int16_t>& samples);
// A complete WAV file (RIFF, PCM 16-bit mono) holding the samples.
std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples, int sampleRate);
// Writes such a file; false when it cannot be written completely.
bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate);

}  // namespace velmor
