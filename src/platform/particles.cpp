/*
 * Runs an emitter from registration with the engine's particle list to the death of its last
 * particle. Each simulate call first ages and moves the living particles, then emits new ones,
 * which therefore start at age 0. Stopping or deactivating the object ends emission only; existing
 * particles live out their time.
 */
#include "platform/particles.h"

#include <algorithm>
#include <cmath>

#include "platform/engine.h"
#include "platform/random.h"

namespace velmor {

void ParticleEmitter::attached() { engine().particles().add(this); }
void ParticleEmitter::detached() { engine().particles().remove(this); }

void ParticleEmitter::play() {
    playing_ = true;
    playTime_ = 0;
    accumulator_ = 0;
    pendingBurst_ = burst;
}

void ParticleEmitter::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) particles_.clear();
}

void ParticleEmitter::emitOne(Random& random) {
    // At the cap the particle is dropped, not postponed, and no random numbers are drawn.
    if (static_cast<int>(particles_.size()) >= maxParticles) return;
    Particle p;
    Vec3 origin = object().position();
    p.position = origin + Vec3{random.range(-0.5f, 0.5f) * area.x, random.range(-0.5f, 0.5f) * area.y, 0};
    float a = (angle + random.range(-spread, spread)) * kDegToRad;
    float speed = random.range(speedMin, speedMax);
    p.velocity = {std::cos(a) * speed, std::sin(a) * speed, 0};
    p.life = lifetime * random.range(0.7f, 1.0f);
    p.rotation = random.range(0.0f, 360.0f);
    p.spin = random.range(-180.0f, 180.0f);
    particles_.push_back(p);
}

void ParticleEmitter::simulate(float dt, Random& random) {
    if (!autoStarted_) {
        autoStarted_ = true;
        if (playOnStart) play();
    }
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    // Placed after the movement step so that particles already in flight keep going.
    if (!playing_ || !object().activeInHierarchy()) return;
    playTime_ += dt;
    if (emitting) {
        // A burst requested while emitting is off waits here until it is switched on.
        for (; pendingBurst_ > 0; --pendingBurst_) emitOne(random);
        // Carries fractions between frames: rate 20 and dt 0.12 add 2.4, so two particles appear
        // and 0.4 remains.
        accumulator_ += rate * dt;
        while (accumulator_ >= 1) {
            accumulator_ -= 1;
            emitOne(random);
        }
    }
    if (duration > 0 && playTime_ >= duration) playing_ = false;
}

}  // namespace velmor
