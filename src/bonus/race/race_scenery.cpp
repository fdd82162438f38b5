/*
 * Two per-frame effects follow the race: a backdrop slid against its parent camera, and dust whose
 * rate tracks a horse's speed.
 */
#include "bonus/race/race_scenery.h"

#include <cmath>

#include "bonus/race/game.h"
#include "bonus/race/horse.h"
#include "platform/engine.h"
#include "platform/particles.h"

namespace velmor::race {

void Parallax::onFrame() {
    const GameObject camera = object().parent();
    if (!camera || period <= 0) return;
    const float travelled = std::fmod(camera.position().x * factor, period);
    Vec3 p = object().localPosition();
    // With the defaults, a camera at x = 25 gives 7.5 mod 6 = 1.5, so x becomes 3 - 1.5 = 1.5.
    p.x = period / 2 - travelled;
    object().setLocalPosition(p);
}

void HoofDust::onFrame() {
    auto* dust = object().get<ParticleEmitter>();
    if (!dust || !horse) return;
    const bool running = horse->enabled() && horse->game && horse->game->IsStarted && horse->Velocity > 0.2f;
    dust->rate = running ? horse->Velocity * perUnitOfSpeed : 0;
    if (running && !dust->isPlaying()) dust->play();
}

}  // namespace velmor::race
