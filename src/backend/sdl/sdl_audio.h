// SdlAudio: the mixer channels on SDL_mixer, with every clip recipe
// synthesised into a chunk once, on a thread of its own: a clip asked to play
// before its chunk is ready does not start (the audio mirror asks again next
// frame), so no frame waits for a sound. Without a sound device it falls back
// to SDL's dummy driver, and without that it stays silent; nothing fails.
#pragma once

#include <SDL2/SDL_mixer.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "backend/sdl/audio_mirror.h"
#include "backend/sdl/background_queue.h"
#include "platform/assets.h"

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
    // Asks for every clip that has no chunk yet; returns how many. Later clips are asked
    // for when first played.
    size_t prepare(const Assets& assets);
    // Between frames: takes the chunks made since.
    void collect();
    // Blocks until every clip asked for is made (tests).
    void finish();
    size_t chunks() const { return chunks_.size(); }

    int play(ClipId clip, bool loop, float volume) override;
    void halt(int channel) override;
    void setVolume(int channel, float volume) override;
    bool playing(int channel) const override;
    void pauseAll(bool paused) override;
    float peak(ClipId clip) override;

private:
    struct ClipJob {
        uint32_t clip = 0;
        ClipDesc desc;
    };
    struct Made {
        uint32_t clip = 0;
        Mix_Chunk* chunk = nullptr;  // null: it could not be made (logged)
        float peak = 0;              // the loudest sample, 0 to 1
    };
    Mix_Chunk* chunk(ClipId clip);
    void take(std::vector<Made> made);

    bool open_ = false;
    int rate_ = 44100;
    const Assets* assets_ = nullptr;
    std::unordered_map<uint32_t, Mix_Chunk*> chunks_;
    std::unordered_set<uint32_t> asked_;
    std::unique_ptr<BackgroundQueue<ClipJob, Made>> synth_;
    std::unordered_map<uint32_t, float> peaks_;
};

}  // namespace velmor
