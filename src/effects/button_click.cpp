#include "effects/button_click.h"

#include "platform/audio_source.h"
#include "platform/world.h"

namespace velmor {

void ButtonClick::onPointerDown() {
    if (!SoundSource) return;
    if (auto* audio = SoundSource.get<AudioSource>()) audio->play();
}

}  // namespace velmor
