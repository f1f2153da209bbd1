#pragma once
// How a particle system emits and how its particles live, as scene data describes it. Every
// field has a default, so a JSON description names only what differs:
//   {"burstCount": 14, "lifetime": 0.45, "startColor": "#FFFFFF", "endColor": [1, 0.2, 0, 0.5]}
#include <memory>
#include <optional>

#include "engine/core/color.h"

namespace engine {

class AssetReader;
class Sprite;

/// One particle effect's tuning (see particle_system.h for how each field acts).
struct ParticleSettings {
    int burstCount = 16;        ///< Particles emitted at once by Play().
    float emissionRate = 0.f;   ///< Further particles per second while playing.
    float duration = 0.5f;      ///< Seconds one cycle lasts (emission stops after it).
    bool loop = false;          ///< Start a new cycle (with its burst) when one ends.
    bool playOnEnable = false;  ///< Play whenever the system becomes enabled (an effect switched on).
    float lifetime = 0.6f;      ///< Seconds a particle lives (± lifetimeVariation fraction).
    /// Fraction a lifetime may differ from `lifetime` either way (0.3: ±30 %).
    float lifetimeVariation = 0.3f;
    float startSpeed = 3.f;  ///< Units per second (± speedVariation fraction).
    /// Fraction a start speed may differ from `startSpeed` either way.
    float speedVariation = 0.4f;
    float startSize = 0.15f;    ///< Billboard side, world units.
    float endSizeScale = 0.2f;  ///< Size at death as a fraction of the start size.
    /// Multiplier of 9.81 units/s² of downward pull (0: particles fly straight).
    float gravityModifier = 1.f;
    float spreadDegrees = 60.f;  ///< Half-angle of the emission cone around local up (180: all around).
    int maxParticles = 256;      ///< Pool size.
    /// Colour at birth.
    Color startColor = Color::White();
    std::optional<Color> endColor;   ///< Colour at death, blended over the life; none keeps startColor.
    bool fadeOut = true;             ///< Alpha falls to zero over the lifetime.
    std::shared_ptr<Sprite> sprite;  ///< Billboard picture; none uses a soft disc.

    /// The fields `reader` names, the others from `defaults` (the sprite always from `defaults`).
    /// Throws AssetError naming file and field for a wrong type or an impossible value.
    static ParticleSettings FromAsset(const AssetReader& reader, ParticleSettings defaults);
    /// The fields `reader` names, the others at their defaults.
    static ParticleSettings FromAsset(const AssetReader& reader);
};

}  // namespace engine
