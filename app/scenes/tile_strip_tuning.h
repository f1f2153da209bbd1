#pragma once
// Tuning of the tile strip scene ("Scenes/TileStrip"): which theme colours it, the strip and its
// tiles, the climbing target, the upside-down ball and the camera. Positions across the strip
// are relative to its middle line, heights are world heights.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/settings_asset.h"
#include "engine/core/math.h"

namespace engine {
class AssetReader;
}

class TileStripTuning : public engine::SettingsAsset {
  public:
    std::string theme = "Lagoon";  ///< Name of an entry of the "Themes" asset.
    float fixedDeltaTime = 1.f / 60.f;
    engine::Vec3 gravity{0.f, -26.f, 0.f};

    engine::Vec2 startPoint{0.f, 0.f};  ///< Anchor of the first tile: the strip's middle line, its foot.
    float coverage = 4.5f;              ///< World units the strip reaches above (and keeps below) the target.
    std::vector<float> tileHeights{1.4f, 1.9f, 2.4f, 2.9f};  ///< One template per height, shortest first.
    float choicePeriod = 20.f;  ///< World units over which the tile heights rise and fall again.
    float slabWidth = 4.f;      ///< From the strip's left edge, world units.
    float slabThickness = 0.32f;
    float depth = 1.6f;  ///< Front to back, world units.

    float targetX = 2.f;  ///< The target climbs the open side of the strip, right of the slabs.
    float targetStartY = 3.f;
    float targetSize = 0.5f;
    float climbSpeed = 1.4f;  ///< World units per second.

    // The upside-down ball and its ceiling ride with the target on the open side of the strip
    // (their heights are relative to the target's), so that the bounce stays in view.
    float ballX = 2.f;
    float ballStartY = -4.6f;
    float ceilingY = -1.8f;  ///< Middle of the ceiling slab.
    float ceilingWidth = 1.8f;
    float ballSize = 0.3f;      ///< Radius, world units.
    float sensorRadius = 0.5f;  ///< Radius of the ball's trigger volume (a little more than the ball).
    float trailTime = 0.3f;     ///< Seconds.

    float fieldOfView = 52.f;  ///< Degrees, vertical.
    float cameraDistance = 17.f;
    float cameraLookHeight = -1.f;  ///< Where the camera looks on the strip's middle line, above the target.
    float cameraPitchDegrees = 4.f;
    float cameraYawDegrees = -10.f;

    /// Reads the asset; throws engine::AssetError naming the file and the field on a value the
    /// scene cannot use.
    static std::unique_ptr<TileStripTuning> FromAsset(const engine::AssetReader& reader);
};
