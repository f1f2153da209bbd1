#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/engine.h"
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
    batches_.clear();
    live_ = 0;
    playing_ = emitting_ = false;
}

void ParticleSystem::Play() {
    // Headless, an effect nobody sees: no particles, and the system goes on resting.
    if (const Engine* engine = Engine::Current(); engine && !engine->runsEffects()) return;
    // Visual randomness has its own generator so that effects never shift the game's draws.
    if (rng_ == 0) rng_ = static_cast<std::uint32_t>(id() * 2654435761u) | 1u;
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
    batches_.clear();
    live_ = 0;
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
    // Not emitting and nothing left: every further step would do nothing until the next Play.
    if (!emitting_ && live_ == 0) PauseUpdates(true);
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
    if (live_ >= room) return;
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    const float spread = glm::radians(std::clamp(settings_.spreadDegrees, 0.f, 180.f));
    const float cosMax = std::cos(spread);
    const std::size_t n = std::min(room - live_, static_cast<std::size_t>(count));
    // Room for the whole burst at once (pushing one by one would grow the pool several times);
    // the pool keeps it for the system's later bursts. Dead slots go first.
    if (particles_.size() + n > particles_.capacity()) {
        Squeeze();
        if (particles_.capacity() < live_ + n) particles_.reserve(live_ + n);
    }
    float nextDeath = std::numeric_limits<float>::infinity();
    for (std::size_t i = 0; i < n; ++i) {
        // Uniform direction inside the cone around local up.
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
        nextDeath = std::min(nextDeath, p.lifetime);
        particles_.push_back(p);
    }
    live_ += n;
    batches_.push_back({n, n, 0.f, nextDeath, pending_.size()});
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

void ParticleSystem::Step(float dt, const Vec3& gravity) {
    std::size_t offset = 0;
    for (Batch& batch : batches_) {
        batch.age += dt;
        if (batch.live != 0 && batch.age >= batch.nextDeath) Reap(batch, offset);
        offset += batch.count;
    }
    if (live_ == 0) {
        // Nobody left to owe the steps to.
        particles_.clear();
        batches_.clear();
        pending_.clear();
        return;
    }
    if (particles_.size() - live_ >= live_) Squeeze();
    pending_.push_back({dt, gravity});
    look_ = Look::Of(settings_);
    if (pending_.size() >= kMostPendingSteps) CatchUp();  // a paused game keeps adding steps of 0 s
}

void ParticleSystem::Reap(Batch& batch, std::size_t offset) {
    std::size_t live = 0;
    float nextDeath = std::numeric_limits<float>::infinity();
    const Particle* const first = particles_.data() + offset;
    for (const Particle* p = first; p != first + batch.count; ++p) {
        if (batch.age >= p->lifetime) continue;
        ++live;
        nextDeath = std::min(nextDeath, p->lifetime);
    }
    live_ -= batch.live - live;
    batch.live = live;
    batch.nextDeath = nextDeath;
}

void ParticleSystem::Squeeze() const {
    std::size_t read = 0;
    std::size_t write = 0;
    for (Batch& batch : batches_) {
        const std::size_t end = read + batch.count;
        if (batch.live == batch.count) {
            if (write != read)
                std::copy(particles_.begin() + static_cast<std::ptrdiff_t>(read),
                          particles_.begin() + static_cast<std::ptrdiff_t>(end),
                          particles_.begin() + static_cast<std::ptrdiff_t>(write));
            write += batch.count;
        } else {
            for (; read < end; ++read) {
                if (batch.age >= particles_[read].lifetime) continue;
                if (write != read) particles_[write] = particles_[read];
                ++write;
            }
        }
        read = end;
        batch.count = batch.live;
    }
    particles_.resize(write);
    std::erase_if(batches_, [](const Batch& b) { return b.count == 0; });
}

void ParticleSystem::CatchUp() const {
    // Each particle through the steps it owes in order, with the sums a step at a time would
    // make; the look is the latest step's, as each step overwrites it.
    if (live_ != particles_.size()) Squeeze();
    const std::size_t steps = pending_.size();
    Particle* p = particles_.data();
    for (Batch& batch : batches_) {
        Particle* const end = p + batch.count;
        if (batch.firstStep < steps) {
            const PendingStep* const first = pending_.data() + batch.firstStep;
            const PendingStep* const last = pending_.data() + steps;
            for (; p != end; ++p) {
                for (const PendingStep* step = first; step != last; ++step) {
                    p->velocity += step->gravity * step->dt;
                    p->position += p->velocity * step->dt;
                }
                p->age = batch.age;
                look_.ApplyTo(*p);
            }
        }
        p = end;
        batch.firstStep = 0;
    }
    pending_.clear();
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0.f) dt = 0.f;
    Step(dt, Vec3(0.f, -kGravity * settings_.gravityModifier, 0.f));

    if (!emitting_) {
        if (playing_ && live_ == 0) playing_ = false;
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
            if (live_ == 0) playing_ = false;
        }
    }
}

}  // namespace engine
