// ParticleEmitter: a small emitter of sprites with rate, lifetime, speed,
// direction, gravity and size/colour over life. Simulated by the engine on a
// random stream of its own, so effects never disturb the game's draws.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/component.h"
#include "platform/math.h"

namespace velmor {

class Random;

struct Particle {
    Vec3 position{};
    Vec3 velocity{};
    float age = 0;
    float life = 1;
    float rotation = 0;
    float spin = 0;
};

class ParticleEmitter : public Component {
public:
    bool emitting = true;  // the emission switch
    float rate = 20;       // particles per second while playing and emitting
    int burst = 0;         // emitted at once by play()
    float lifetime = 1.5f;
    float speedMin = 1, speedMax = 3;
    float angle = 90;   // degrees, 90 = up
    float spread = 30;  // +- degrees around angle
    Vec3 gravity{0, -4, 0};
    Vec2 area{0, 0};  // emission box size around the object
    float startSize = 0.2f, endSize = 0.1f;
    Color startColor = Color::white();
    Color endColor = Color::white().withAlpha(0);
    SpriteId sprite{};
    int maxParticles = 300;
    float duration = 0;  // seconds of emission per play(); 0 = until stopped
    int sortingOrder = 50;
    bool playOnStart = false;

    void play();
    void stop(bool clearParticles = false);
    bool isPlaying() const { return playing_; }
    // Emitting, about to play on start, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty() || (playOnStart && !autoStarted_); }
    const std::vector<Particle>& particles() const { return particles_; }

    void simulate(float dt, Random& random);

protected:
    void attached() override;
    void detached() override;

private:
    void emitOne(Random& random);

    std::vector<Particle> particles_;
    bool playing_ = false;
    bool autoStarted_ = false;
    float playTime_ = 0;
    float accumulator_ = 0;
    int pendingBurst_ = 0;
};

}  // namespace velmor
