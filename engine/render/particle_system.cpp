#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;  // units per second squared, straight down
}

void ParticleSystem::OnEnable() {
    RenderRegistry::Get().particleSystems.Add(this, slot_);
    if (settings_.playOnEnable) Play();
}

void ParticleSystem::OnDisable() {
    RenderRegistry::Get().particleSystems.Remove(slot_);
    // A disabled system shows nothing; its particles do not wait for it.
    particles_.clear();
    pending_.clear();
    playing_ = emitting_ = false;
}

void ParticleSystem::Play() {
    // Visual randomness has its own generator so that effects never shift the game's draws.
    if (rng_ == 0) rng_ = static_cast<std::uint32_t>(id() * 2654435761u) | 1u;
    if (!pending_.empty()) CatchUp();  // the new particles owe no earlier steps
    playing_ = emitting_ = true;
    PauseUpdates(false);
    cycleTime_ = 0.f;
    emissionDebt_ = 0.f;
    Emit(settings_.burstCount);
}

void ParticleSystem::Stop() {
    playing_ = emitting_ = false;
}

void ParticleSystem::Clear() {
    Stop();
    particles_.clear();
    pending_.clear();
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
    // Not emitting and nothing left: every further step would do nothing until the next Play.
    if (!emitting_ && particles_.empty()) PauseUpdates(true);
}

float ParticleSystem::NextRandom() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    return static_cast<float>(rng_ >> 8) / 16777216.f;
}

void ParticleSystem::Emit(int count) {
    if (count <= 0 || !gameObject().activeInHierarchy()) return;
    const auto room = static_cast<std::size_t>(std::max(settings_.maxParticles, 0));
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    const float spread = glm::radians(std::clamp(settings_.spreadDegrees, 0.f, 180.f));
    // Room for the whole burst at once (pushing one by one would grow the pool several times);
    // the pool keeps it for the system's later bursts.
    const std::size_t wanted = std::min(room, particles_.size() + static_cast<std::size_t>(count));
    if (particles_.capacity() < wanted) particles_.reserve(wanted);
    for (int i = 0; i < count && particles_.size() < room; ++i) {
        // Uniform direction inside the cone around local up.
        const float cosMax = std::cos(spread);
        const float z = 1.f - NextRandom() * (1.f - cosMax);
        const float phi = NextRandom() * 6.2831853f;
        const float s = std::sqrt(std::max(0.f, 1.f - z * z));
        const Vec3 dir = rotation * Vec3(s * std::cos(phi), z, s * std::sin(phi));
        Particle p;
        p.position = origin;
        p.velocity =
            dir * settings_.startSpeed * (1.f + settings_.speedVariation * (NextRandom() * 2.f - 1.f));
        p.lifetime = std::max(
            0.01f, settings_.lifetime * (1.f + settings_.lifetimeVariation * (NextRandom() * 2.f - 1.f)));
        p.size = settings_.startSize;
        p.color = settings_.startColor;
        particles_.push_back(p);
    }
}

ParticleSystem::Look ParticleSystem::Look::Of(const ParticleSettings& settings) {
    return {settings.startSize, settings.endSizeScale, settings.startColor, settings.endColor,
            settings.fadeOut};
}

// Inlined into the steps' loops, which run it for every particle.
[[gnu::always_inline]] inline void ParticleSystem::Look::ApplyTo(Particle& p) const {
    const float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    p.size = startSize * (1.f + (endSizeScale - 1.f) * t);
    p.color = endColor ? Color::Lerp(startColor, *endColor, t) : startColor;
    if (fadeOut) p.color.a *= 1.f - t;
}

void ParticleSystem::FullStep(float dt, const Vec3& gravity) {
    const Look look = Look::Of(settings_);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        look.ApplyTo(p);
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleSystem::AgeStep(float dt, const Vec3& gravity) {
    for (Particle& p : particles_)
        p.age += dt;
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (particles_.empty()) {
        pending_.clear();  // nobody left to owe them to
        return;
    }
    pending_.push_back({dt, gravity});
    look_ = Look::Of(settings_);
    if (pending_.size() >= kMostPendingSteps) CatchUp();  // a paused game keeps adding steps of 0 s
}

void ParticleSystem::CatchUp() const {
    // Each particle through the steps in order, with the sums as FullStep makes them; the look
    // is the latest step's, as each step overwrites it.
    for (Particle& p : particles_) {
        for (const PendingStep& step : pending_) {
            p.velocity += step.gravity * step.dt;
            p.position += p.velocity * step.dt;
        }
        look_.ApplyTo(p);
    }
    pending_.clear();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.f) dt = 0.f;
    const Vec3 gravity(0.f, -kGravity * settings_.gravityModifier, 0.f);
    // A step that may emit needs the particles where they are (the new ones owe no earlier step).
    if (emitting_ && (settings_.emissionRate > 0.f || settings_.loop)) {
        if (!pending_.empty()) CatchUp();
        FullStep(dt, gravity);
    } else {
        AgeStep(dt, gravity);
    }

    if (!emitting_) {
        if (playing_ && particles_.empty()) playing_ = false;
        return;
    }
    cycleTime_ += dt;
    if (settings_.emissionRate > 0.f) {
        emissionDebt_ += settings_.emissionRate * dt;
        const int n = static_cast<int>(emissionDebt_);
        emissionDebt_ -= static_cast<float>(n);
        Emit(n);
    }
    if (cycleTime_ >= settings_.duration) {
        if (settings_.loop) {
            cycleTime_ = 0.f;
            Emit(settings_.burstCount);
        } else {
            emitting_ = false;
            if (particles_.empty()) playing_ = false;
        }
    }
}

}  // namespace engine
