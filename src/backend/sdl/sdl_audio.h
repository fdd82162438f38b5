// SdlAudio: the mixer channels on SDL_mixer, with every clip recipe
// synthesised into a chunk once. Without a sound device it falls back to
// SDL's dummy driver, and without that it stays silent; nothing fails.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <unordered_map>
#include <vector>

#include "backend/sdl/audio_mirror.h"

namespace velmor {

class Assets;

class SdlAudio : public MixerChannels {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool open() const { return open_; }
    int sampleRate() const { return rate_; }
    // Synthesises every clip that has no chunk yet; later clips are made when first played.
    size_t prepare(const Assets& assets);

    int play(ClipId clip, bool loop, float volume) override;
    void halt(int channel) override;
    void setVolume(int channel, float volume) override;
    bool playing(int channel) const override;
    void pauseAll(bool paused) override;
    float peak(ClipId clip) override;

private:
    Mix_Chunk* chunk(ClipId clip);

    bool open_ = false;
    int rate_ = 44100;
    const Assets* assets_ = nullptr;
    std::unordered_map<uint32_t, Mix_Chunk*> chunks_;
    std::unordered_map<uint32_t, float> peaks_;
};

}  // namespace velmor
