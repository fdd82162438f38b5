/*
 * Tones are summed as doubles into one buffer at their start offsets, then a second pass bends the
 * peaks and scales to 16 bits, once the overlaps are known. One noise state runs through a clip's
 * tones in list order, so adding or moving a noise tone changes the noise of those after it. The
 * WAV functions build the whole file in memory before it is written.
 */
#include "backend/sdl/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

namespace velmor {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Phase counts cycles, not radians, and its whole part is dropped. Noise ignores it and advances
// the caller's state once per sample, so a tone's frequency does not change its noise.
double wave(Wave w, double phase, uint32_t& noise) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(kTwoPi * p);
        // Square and saw are softened a little: the raw edges buzz at game volumes.
        case Wave::Square:
            return std::tanh(std::sin(kTwoPi * p) * 4) * 0.8;
        case Wave::Triangle:
            return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Saw:
            return (2 * p - 1) * 0.8;
        case Wave::Noise:
            noise = noise * 1664525u + 1013904223u;
            // The top 24 bits divided by 2^23 span 0 to just under 2, so the result stays in -1 to
            // just under 1.
            return static_cast<double>(noise >> 8) / (1 << 23) - 1;
    }
    return 0;
}

uint32_t nameSeed(const std::string& s) {
    uint32_t h = 2166136261u;
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h | 1;
}

void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::vector<int16_t> synthesize(const ClipDesc& clip, int sampleRate) {
    // The negated test also turns away a length that is not a number.
    if (sampleRate <= 0 || !(clip.length > 0)) return {};
    size_t total = static_cast<size_t>(std::min(60.0f, clip.length) * sampleRate);
    std::vector<double> mix(total, 0.0);
    uint32_t noise = nameSeed(clip.name);
    for (const Tone& t : clip.tones) {
        if (!(t.length > 0) || t.volume <= 0) continue;
        size_t first = static_cast<size_t>(std::max(0.0f, t.start) * sampleRate);
        size_t count = static_cast<size_t>(t.length * sampleRate);
        double phase = 0;
        for (size_t i = 0; i < count && first + i < total; ++i) {
            double time = static_cast<double>(i) / sampleRate;
            double u = static_cast<double>(i) / std::max<size_t>(1, count);
            double freq = t.frequencyEnd > 0 ? t.frequency + (t.frequencyEnd - t.frequency) * u : t.frequency;
            double env = 1;
            if (t.attack > 0 && time < t.attack) env = time / t.attack;
            double left = t.length - time;
            // Attack and release may overlap, and the smaller wins: with length 0.1 and both at
            // 0.08, the level peaks at 0.625 halfway.
            if (t.release > 0 && left < t.release) env = std::min(env, left / t.release);
            mix[first + i] += wave(t.wave, phase, noise) * env * t.volume;
            // Adding up steps keeps the wave continuous while the pitch glides; the current
            // frequency times the time would sweep too far.
            phase += freq / sampleRate;
        }
    }
    // Overlapping tones may add past full scale: bend the peaks instead of clipping them.
    std::vector<int16_t> out(total);
    for (size_t i = 0; i < total; ++i) {
        double v = mix[i];
        // The curve leaves 0.8 at the slope of the straight part, so there is no kink: 1.0 becomes
        // about 0.952.
        if (std::fabs(v) > 0.8) v = (v > 0 ? 1 : -1) * (0.8 + 0.2 * std::tanh((std::fabs(v) - 0.8) / 0.2));
        out[i] = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32767);
    }
    return out;
}

float samplePeak(const std::vector<int16_t>& samples) {
    int peak = 0;
    for (int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
    return static_cast<float>(peak) / 32767.0f;
}

std::vector<uint8_t> wavFile(const std::vector<int16_t>& samples, int sampleRate) {
    std::vector<uint8_t> out;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.reserve(44 + dataBytes);
    for (char c : std::string("RIFF")) out.push_back(static_cast<uint8_t>(c));
    // Counts what follows the first 8 bytes: 100 samples make 200 data bytes and 236 here.
    put32(out, 36 + dataBytes);
    for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * 2);
    put16(out, 2);
    put16(out, 16);
    for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
    put32(out, dataBytes);
    for (int16_t s : samples) put16(out, static_cast<uint16_t>(s));
    return out;
}

bool writeWavFile(const std::string& path, const std::vector<int16_t>& samples, int sampleRate) {
    const std::vector<uint8_t> bytes = wavFile(samples, sampleRate);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error still shows in the result.
    out.close();
    return static_cast<bool>(out);
}

}  // namespace velmor
