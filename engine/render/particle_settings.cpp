/*
 * Reads particle settings from scene data over a set of defaults, then checks the merged result,
 * so a bad default is refused just like a bad value in the data. The sprite is not read here and
 * keeps its default.
 */
#include "engine/render/particle_settings.h"

#include "engine/assets/asset_reader.h"

namespace engine {

ParticleSettings ParticleSettings::FromAsset(const AssetReader& reader, ParticleSettings defaults) {
    // Every read below passes the current value as its fallback, so a missing field keeps what
    // `defaults` held.
    ParticleSettings s = std::move(defaults);
    // Bounded so that a slip in scene data cannot ask for millions of particles.
    s.burstCount = reader.GetInRange<int>("burstCount", s.burstCount, 0, 10000);
    s.emissionRate = reader.GetInRange<float>("emissionRate", s.emissionRate, 0.f, 10000.f);
    s.duration = reader.Get<float>("duration", s.duration);
    s.loop = reader.Get<bool>("loop", s.loop);
    s.playOnEnable = reader.Get<bool>("playOnEnable", s.playOnEnable);
    s.lifetime = reader.Get<float>("lifetime", s.lifetime);
    s.lifetimeVariation = reader.Get<float>("lifetimeVariation", s.lifetimeVariation);
    s.startSpeed = reader.Get<float>("startSpeed", s.startSpeed);
    s.speedVariation = reader.Get<float>("speedVariation", s.speedVariation);
    s.startSize = reader.Get<float>("startSize", s.startSize);
    s.endSizeScale = reader.Get<float>("endSizeScale", s.endSizeScale);
    s.gravityModifier = reader.Get<float>("gravityModifier", s.gravityModifier);
    s.spreadDegrees = reader.Get<float>("spreadDegrees", s.spreadDegrees);
    s.maxParticles = reader.GetInRange<int>("maxParticles", s.maxParticles, 0, 10000);
    s.startColor = reader.GetColor("startColor", s.startColor);
    // Read only when present: an absent field has to leave the optional as it was, possibly empty,
    // rather than fill it with some colour.
    if (reader.Has("endColor")) s.endColor = reader.GetColor("endColor");
    s.fadeOut = reader.Get<bool>("fadeOut", s.fadeOut);

    // Written as a negated comparison so that NaN fails along with zero and negative values.
    if (!(s.lifetime > 0.f)) reader.Fail("lifetime", "expected a positive number of seconds");
    if (!(s.duration > 0.f)) reader.Fail("duration", "expected a positive number of seconds");
    if (s.startSize < 0.f) reader.Fail("startSize", "cannot be negative");
    return s;
}

ParticleSettings ParticleSettings::FromAsset(const AssetReader& reader) {
    return FromAsset(reader, ParticleSettings{});
}

}  // namespace engine
