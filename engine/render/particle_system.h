#pragma once
// CPU-simulated particles drawn as camera-facing billboards. Play() emits a burst of burstCount
// particles at the object (and, with an emission rate, keeps emitting for `duration` seconds, or
// for ever when looping); with playOnEnable, switching the system's object on plays it. Particles
// live in world space, fly out inside a cone around the object's up axis, fall with
// gravityModifier × 9.81 units/s², shrink, change colour and fade over their life.
// The pool holds maxParticles: when it is full, new particles are dropped (live ones are never
// recycled early). Simulation runs in Update on scaled game time; the particles' flight is only
// worked out when something reads them. A headless engine that skips the picture's work
// (Engine::runsEffects) emits nothing: Play does nothing there.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/particle_settings.h"

namespace engine {

/// One emitter on its object; its particles are drawn by the frame builder while it is enabled.
class ParticleSystem : public Component {
  public:
    /// One live particle, in world space.
    struct Particle {
        /// World units.
        Vec3 position;
        /// World units per second.
        Vec3 velocity;
        /// Seconds since birth.
        float age = 0.f;
        /// Seconds it lives in all.
        float lifetime = 1.f;
        /// Current billboard side, world units.
        float size = 0.1f;
        /// Current colour (alpha already faded).
        Color color;
    };

    /// Starts a new cycle and emits its burst (also while a cycle is still running); nothing where
    /// the engine skips effects.
    void Play();
    /// Stops emitting; particles already out live their life.
    void Stop();
    /// Stops and removes every particle.
    void Clear();
    /// True from Play until Stop, or until a non-looping cycle has ended and its particles died.
    bool isPlaying() const { return playing_; }
    /// Number of live particles.
    std::size_t particleCount() const { return live_; }
    /// The live particles, in no particular order.
    const std::vector<Particle>& particles() const {
        if (!pending_.empty() || live_ != particles_.size()) CatchUp();
        return particles_;
    }

    /// Colour at birth.
    Color startColor() const { return settings_.startColor; }
    /// Colour of the particles emitted from now on.
    void SetStartColor(Color c) { settings_.startColor = c; }
    /// The tuning in use.
    const ParticleSettings& settings() const { return settings_; }
    /// Settings to edit in place (the pool limit applies to the next emission).
    ParticleSettings& mutableSettings() { return settings_; }
    /// Replaces the tuning (live particles keep what they have).
    void SetSettings(ParticleSettings settings) { settings_ = std::move(settings); }

    /// Advances the simulation by `dt` seconds (Update calls it with the frame's delta time).
    void Simulate(float dt);

    /// Plays when playOnEnable is set; the system's particles are drawn from now on.
    void OnEnable() override;
    /// Its particles are no longer drawn (they stay in the pool).
    void OnDisable() override;
    /// Simulate(Time::deltaTime()).
    void Update() override;

  private:
    /// A step whose moves are still owed to the live particles.
    struct PendingStep {
        float dt = 0.f;  ///< Seconds.
        Vec3 gravity{0.f};
    };
    /// The particles of one emission: a run of particles_ (emission order is kept), all born in
    /// the same step, so they share one age, summed step by step as each particle's would be. A
    /// particle whose lifetime its batch's age has reached is dead; it keeps its slot until the
    /// pool is next squeezed (when read, when dead slots are half of it, or to make room).
    struct Batch {
        std::size_t count = 0;      ///< Slots in particles_, the dead included.
        std::size_t live = 0;       ///< Of them alive.
        float age = 0.f;            ///< Seconds, the same for each of them.
        float nextDeath = 0.f;      ///< The shortest lifetime among the live: until then none dies.
        std::size_t firstStep = 0;  ///< The first entry of pending_ they owe.
    };
    /// The settings that give a particle its size and colour from its age.
    struct Look {
        float startSize = 0.f;
        float endSizeScale = 0.f;
        Color startColor;
        std::optional<Color> endColor;
        bool fadeOut = false;
        static Look Of(const ParticleSettings& settings);
        /// Sets `p`'s size and colour for its age.
        void ApplyTo(Particle& p) const;
    };
    /// A step ages the batches (who is alive decides the pool's room and the end of play) and is
    /// noted: where the particles went, and how old each one is, is worked out when someone looks,
    /// step by step as they would have moved. Headless, nobody looks.
    static constexpr std::size_t kMostPendingSteps = 240;
    void Step(float dt, const Vec3& gravity);
    /// Counts the live particles of `batch` (its slots start at `offset`) and finds its next death.
    void Reap(Batch& batch, std::size_t offset);
    /// Takes the dead particles out of the pool, keeping the order.
    void Squeeze() const;
    /// Moves the live particles through the steps they owe and gives them their age and look.
    void CatchUp() const;
    void Emit(int count);
    float NextRandom();  ///< Uniform in [0, 1), from this system's own generator.

    ParticleSettings settings_;
    mutable std::vector<Particle> particles_;
    mutable std::vector<PendingStep> pending_;
    mutable std::vector<Batch> batches_;  ///< In the order of particles_, covering all of it.
    std::size_t live_ = 0;                ///< Particles alive.
    Look look_;                           ///< At the latest pending step.
    float cycleTime_ = 0.f;
    float emissionDebt_ = 0.f;
    bool playing_ = false;
    bool emitting_ = false;
    std::uint32_t rng_ = 0;
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
