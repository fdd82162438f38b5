/*
 * Opens an audio device, has a background queue synthesise clips into mixer chunks, and plays them
 * on the first idle channel. Playing a clip or reading its peak goes through chunk(), which queues
 * a clip not asked for before and gives null until take() has stored the result. Finished work
 * reaches the maps only through collect(), finish() or the destructor, so a clip stays unplayable
 * until one of the first two runs. When no device opens, synth_ stays null, which is why open_ is
 * checked before it is used.
 */
#include "backend/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backend/sdl/synth.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace velmor {

namespace {

constexpr int kChannels = 32;

// On failure the subsystem is released again, so the constructor can try once more with another
// driver. On success `rate` is what the device really runs at, which may differ from the 44100
// asked for; clips are synthesised at that rate.
bool openDevice(int& rate) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return true;
}

// No sound card and no sound server: asking the real drivers only fills the log with their complaints.
bool soundPlausible() {
    std::error_code ec;
    if (std::filesystem::exists("/dev/snd", ec)) return true;
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* run = std::getenv("XDG_RUNTIME_DIR")) {
        std::filesystem::path dir(run);
        if (std::filesystem::exists(dir / "pulse" / "native", ec) || std::filesystem::exists(dir / "pipewire-0", ec))
            return true;
    }
    return false;
}

}  // namespace

SdlAudio::SdlAudio() {
    // A driver named in the environment is tried even when there is no sign of a sound device.
    bool chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
    open_ = (chosen || soundPlausible()) && openDevice(rate_);
    if (!open_) {
        log::info("audio: no sound device; using the silent driver");
        const char* previous = std::getenv("SDL_AUDIODRIVER");
        // Copied, because setenv may invalidate the pointer that getenv returned.
        std::string keep = previous ? previous : "";
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_ = openDevice(rate_);
        if (previous)
            setenv("SDL_AUDIODRIVER", keep.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }
    if (!open_) {
        log::warning("audio: cannot open any audio driver: ", Mix_GetError(), "; the game stays silent");
        return;
    }
    Mix_AllocateChannels(kChannels);
    const int rate = rate_;
    // The rate is captured by value, so a job reads no field of this object from the worker's
    // thread.
    synth_ = std::make_unique<BackgroundQueue<ClipJob, Made>>([rate] {
        return [rate](ClipJob& job) {
            // Loading converts the samples to the device's format; it reads the mixer's settings only.
            const std::vector<int16_t> samples = synthesize(job.desc, rate);
            std::vector<uint8_t> wav = wavFile(samples, rate);
            Mix_Chunk* c = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size())), 1);
            if (!c) log::error("audio: cannot load clip '", job.desc.name, "': ", Mix_GetError());
            return Made{job.clip, c, samplePeak(samples)};
        };
    });
}

SdlAudio::~SdlAudio() {
    if (!open_) return;
    // Channels stop first, since they must not play a chunk being freed. Results still in the
    // queue are then taken into the map, so the loop below frees them too, before the mixer
    // closes.
    Mix_HaltChannel(-1);
    synth_->stop();
    take(synth_->takeFinished(true));
    for (auto& [id, c] : chunks_)
        if (c) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::take(std::vector<Made> made) {
    for (Made& m : made) {
        // A failed clip is stored as a null entry, so chunk() finds it and does not ask again. If
        // the slot already holds a chunk, the newcomer is freed and the old one, which may be
        // playing, stays.
        if (Mix_Chunk*& slot = chunks_[m.clip]; !slot) {
            slot = m.chunk;
            peaks_[m.clip] = m.peak;
        } else if (m.chunk) {
            Mix_FreeChunk(m.chunk);
        }
    }
}

void SdlAudio::collect() {
    if (open_) take(synth_->takeFinished());
}

void SdlAudio::finish() {
    if (!open_) return;
    synth_->drain();
    take(synth_->takeFinished(true));
}

Mix_Chunk* SdlAudio::chunk(ClipId clip) {
    if (!open_ || !assets_ || !assets_->valid(clip)) return nullptr;
    if (auto it = chunks_.find(clip.value); it != chunks_.end()) return it->second;
    if (asked_.insert(clip.value).second) synth_->submit({clip.value, assets_->clip(clip)}, true);
    return nullptr;
}

size_t SdlAudio::prepare(const Assets& assets) {
    assets_ = &assets;
    size_t asked = 0;
    if (!open_) return asked;
    for (uint32_t v = 1; v <= assets.clipCount(); ++v) {
        // Clip ids run from 1 to clipCount(). Ids already in asked_ are skipped, so a repeated
        // call queues and counts only the new ones.
        if (!asked_.insert(v).second) continue;
        synth_->submit({v, assets.clip(ClipId{v})});
        ++asked;
    }
    return asked;
}

int SdlAudio::play(ClipId clip, bool loop, float volume) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    // A channel keeps its last volume: the new clip's is set while the
    // channel is still idle, so not one buffer plays at the old one.
    for (int channel = 0; channel < kChannels; ++channel) {
        if (Mix_Playing(channel)) continue;
        setVolume(channel, volume);
        return Mix_PlayChannel(channel, c, loop ? -1 : 0);
    }
    return -1;
}

float SdlAudio::peak(ClipId clip) {
    // This also queues a clip not yet asked for; 0 is returned until its chunk is there, and for
    // one that failed.
    if (!chunk(clip)) return 0;
    auto it = peaks_.find(clip.value);
    return it == peaks_.end() ? 0.0f : it->second;
}

void SdlAudio::halt(int channel) {
    if (open_) Mix_HaltChannel(channel);
}

void SdlAudio::setVolume(int channel, float volume) {
    // Adding 0.5 rounds to the nearest mixer step: with a maximum of 128, 0.7 gives 90.1, cut to
    // 90.
    if (open_) Mix_Volume(channel, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

bool SdlAudio::playing(int channel) const {
    return open_ && Mix_Playing(channel) != 0;
}

void SdlAudio::pauseAll(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        Mix_PauseMusic();
    } else {
        Mix_Resume(-1);
        Mix_ResumeMusic();
    }
}

}  // namespace velmor
