/*
 * Creates the object that plays a screen's loop; clip, group, looping and volume are set on its
 * source before play() starts it.
 */
#include "art/scene_music.h"

#include "platform/audio_source.h"
#include "platform/engine.h"

namespace velmor {

GameObject addSceneMusic(Engine& engine, Sound music, float volume) {
    GameObject o = engine.create("Music");
    auto& source = o.add<AudioSource>();
    source.clip = soundClip(engine.assets(), music);
    source.group = AudioGroup::Music;
    source.loop = true;
    source.volume = volume;
    source.play();
    return o;
}

}  // namespace velmor
