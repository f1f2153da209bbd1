#pragma once
// CPU-simulated particles drawn as camera-facing billboards. Play() emits a burst of burstCount
// particles at the object (and, with an emission rate, keeps emitting for `duration` seconds, or
// for ever when looping). Particles live in world space, fly out inside a cone around the
// object's up axis, fall with gravityModifier × 9.81 units/s², shrink and fade over their life.
// The pool holds maxParticles: when it is full, new particles are dropped (live ones are never
// recycled early). Simulation runs in Update on scaled game time, headless included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Sprite;

struct ParticleSettings {
    int burstCount = 16;       ///< Particles emitted at once by Play().
    float emissionRate = 0.f;  ///< Further particles per second while playing.
    float duration = 0.5f;     ///< Seconds one cycle lasts (emission stops after it).
    bool loop = false;         ///< Start a new cycle (with its burst) when one ends.
    float lifetime = 0.6f;     ///< Seconds a particle lives (± lifetimeVariation fraction).
    float lifetimeVariation = 0.3f;
    float startSpeed = 3.f;  ///< Units per second (± speedVariation fraction).
    float speedVariation = 0.4f;
    float startSize = 0.15f;    ///< Billboard side, world units.
    float endSizeScale = 0.2f;  ///< Size at death as a fraction of the start size.
    float gravityModifier = 1.f;
    float spreadDegrees = 60.f;  ///< Half-angle of the emission cone around local up (180: all around).
    int maxParticles = 256;      ///< Pool size.
    Color startColor = Color::White();
    bool fadeOut = true;             ///< Alpha falls to zero over the lifetime.
    std::shared_ptr<Sprite> sprite;  ///< Billboard picture; none uses a soft disc.
};

class ParticleSystem : public Component {
  public:
    struct Particle {
        Vec3 position;
        Vec3 velocity;
        float age = 0.f;
        float lifetime = 1.f;
        float size = 0.1f;
        Color color;
    };

    /// Starts a new cycle and emits its burst (also while a cycle is still running).
    void Play();
    /// Stops emitting; particles already out live their life.
    void Stop();
    /// Stops and removes every particle.
    void Clear();
    /// True from Play until Stop, or until a non-looping cycle has ended and its particles died.
    bool isPlaying() const { return playing_; }
    std::size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }

    Color startColor() const { return settings_.startColor; }
    void SetStartColor(Color c) { settings_.startColor = c; }
    const ParticleSettings& settings() const { return settings_; }
    /// Settings to edit in place (the pool limit applies to the next emission).
    ParticleSettings& mutableSettings() { return settings_; }
    void SetSettings(ParticleSettings settings) { settings_ = std::move(settings); }

    /// Advances the simulation by `dt` seconds (Update calls it with the frame's delta time).
    void Simulate(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    void Emit(int count);
    float NextRandom();  ///< Uniform in [0, 1), from this system's own generator.

    ParticleSettings settings_;
    std::vector<Particle> particles_;
    float cycleTime_ = 0.f;
    float emissionDebt_ = 0.f;
    bool playing_ = false;
    bool emitting_ = false;
    std::uint32_t rng_ = 0;
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
