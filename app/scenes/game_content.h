#pragma once
// Everything the game scenes are made of, loaded once from the settings assets and shared by every
// load of the scenes: tuning, stage templates, themes, skins, shared materials, sounds and sprites.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ring_segment_geometry.h"
#include "engine/core/subsystem.h"
#include "engine/render/particle_settings.h"
#include "game/gameplay/player.h"
#include "game/gameplay/spatter_tile.h"
#include "game/gameplay/stage.h"

namespace engine {
class AssetReader;
class AudioClip;
class Engine;
class Material;
class Mesh;
class Sprite;
}  // namespace engine
class PlayerSkins;
class ThemeGroup;

/// Tuning of the game scene ("Scenes/Main").
struct MainSceneTuning {
    float fixedDeltaTime = 1.f / 60.f;      ///< Physics step, seconds of game time (0.002 to 0.1).
    engine::Vec3 gravity{0.f, -26.f, 0.f};  ///< World units per second squared; y from -200 to -1.
    /// One tile's ring segment: inner and outer radius and height in world units, angle in degrees.
    engine::RingSegmentShape ring{0.95f, 2.25f, 0.38f, 22.5f};
    int slots = 16;          ///< Tiles round a full stage (4 to 64).
    float rodRadius = 0.8f;  ///< World units, below the ring's inner radius.
    PlayerSettings ball;
    float ballStartHeightAboveStage = 2.2f;  ///< World units above the start stage.
    float trailTime = 0.28f;                 ///< Seconds a point of the ball's trail lasts (0 to 10).
    float trailWidth = 0.34f;                ///< World units across the trail's head (0 to 10).
    float ballOutlineWidth = 0.f;            ///< Dark rim around the ball, world units (0: none).
    engine::Color ballOutlineColor{0.f, 0.f, 0.f, 0.85f};
    float cameraFieldOfView = 52.f;   ///< Vertical, degrees (1 to 179).
    float cameraDistance = 9.2f;      ///< From the ball's line outwards, world units.
    float cameraHeight = 4.6f;        ///< Above the ball's start, world units.
    float cameraPitchDegrees = 24.f;  ///< Looking down, degrees (-89 to 89).
    float cameraYBound = 3.f;         ///< Lag, world units, at which the follow eases fully.
    float cameraOffset = 4.6f;        ///< Between the camera and the height it follows, world units.
    float cameraLerbStrength = 9.f;   ///< Easing strength per second at full lag.
    float cameraMinHorizontalFieldOfView = 30.f;  ///< Degrees kept across at narrow aspects.
    float smashShakeAmplitude = 0.f;              ///< World units.
    float smashShakeDuration = 0.f;               ///< Seconds.
    float deathShakeAmplitude = 0.f;              ///< World units.
    float deathShakeDuration = 0.f;               ///< Seconds.
    float backgroundDistance = 80.f;              ///< In front of the camera, world units.
    /// The bounce's splash, the boosted ball's flame and a smashed stage's shards.
    engine::ParticleSettings jumpParticles, boostFlame, smashShards;
    /// The ball's splash when it dies, and the burst from the end disc on a win.
    engine::ParticleSettings deathSplash, winBurst;
    float startOffset = 5.f;  ///< From the level root down to the start stage, world units.
    float endOffset = 0.6f;   ///< Extra rod below the end point, world units.
    float space = 3.f;        ///< Between consecutive stages, world units (at least a ring's height).
    int spatterImages = 4;    ///< Paint-mark pictures drawn at start (1 to 64).
    /// Baked sound clips by name (build/assets/generated/sounds/<name>.wav).
    std::string jumpClip = "bounce", dieClip = "death", gotPointClip = "score", musicClip = "music",
                smashClip = "smash", winClip = "win", recordClip = "record", tapClip = "tap",
                lockedClip = "locked";

    static MainSceneTuning FromAsset(const engine::AssetReader& reader);
    /// Radius, from the rod axis, of the vertical line the ball falls on.
    float BallRadius() const { return (ring.innerRadius + ring.outerRadius) * 0.5f; }
};

/// One stage template: its tile patterns (one per variant) and where a jump boost sits.
struct StageTemplate {
    std::string name;
    StageGenerateData data;
    std::vector<std::string> variants;
    int boostSlot = -1;
};

class GameContent : public engine::Subsystem {
  public:
    /// Loads every asset the scenes need; throws engine::AssetError naming the file on bad data.
    GameContent();

    const MainSceneTuning& tuning() const { return tuning_; }
    const PlayerSkins& skins() const { return *skins_; }
    const ThemeGroup& themes() const { return *themes_; }
    const std::vector<StageTemplate>& templates() const { return templates_; }
    const std::vector<engine::Prefab<Stage>>& stagePrefabs() const { return stagePrefabs_; }
    const engine::Prefab<Stage>& startStagePrefab() const { return startStage_; }
    const engine::Prefab<SpatterTile>& spatterPrefab() const { return spatter_; }
    const std::vector<std::shared_ptr<engine::Sprite>>& spatterImages() const { return spatterImages_; }

    std::shared_ptr<engine::Material> platformMaterial, enemyMaterial, rodMaterial, endPointMaterial,
        boostMaterial;
    std::shared_ptr<engine::AudioClip> jumpClip, dieClip, gotPointClip, musicClip, smashClip, winClip,
        recordClip, tapClip, lockedClip;
    std::shared_ptr<engine::Sprite> shardSprite, outlineSprite;
    /// Adds the autopilot to every level (the demo mode and the QA runs).
    bool autoplay = false;
    /// The consent answer the interface pilot gives (true: Yes); unset: Yes under the autoplay, and
    /// no pilot without it.
    std::optional<bool> consentAnswer;

    /// Builds a stage from a slot pattern under `root` (the tiles become its direct children).
    void BuildStageTiles(engine::GameObject& root, const std::string& pattern, int boostSlot) const;
    /// A stage template as a prefab: one Stage, or a StageCreator with one Stage per variant
    /// (whose tiles are built when that variant is first switched on).
    engine::Prefab<Stage> MakeStagePrefab(const StageTemplate& t) const;

    /// The rod's cylinder, the end point's disc, and the disc's collider pieces (built once).
    const std::shared_ptr<engine::Mesh>& rodMesh() const { return rodMesh_; }
    const std::shared_ptr<engine::Mesh>& endPointMesh() const { return endPointMesh_; }
    const std::shared_ptr<const std::vector<std::vector<engine::Vec3>>>& endPointPieces() const {
        return endPointPieces_;
    }
    /// The end point's disc: the ring shape grown to a whole turn around the rod.
    engine::RingSegmentShape EndPointDisc() const;

  private:
    MainSceneTuning tuning_;
    const PlayerSkins* skins_ = nullptr;
    const ThemeGroup* themes_ = nullptr;
    std::vector<StageTemplate> templates_;
    std::string startPattern_;
    std::vector<engine::Prefab<Stage>> stagePrefabs_;
    engine::Prefab<Stage> startStage_;
    engine::Prefab<SpatterTile> spatter_;
    std::vector<std::shared_ptr<engine::Sprite>> spatterImages_;
    std::shared_ptr<engine::Mesh> tileMesh_, boostMesh_, rodMesh_, endPointMesh_;
    /// Collider pieces shared by every tile (and their Bullet shapes with them), and the disc's.
    std::shared_ptr<const std::vector<std::vector<engine::Vec3>>> tilePieces_, endPointPieces_;
};

/// Registers the asset types of the game (skins, themes) with the asset loader.
void RegisterGameAssetTypes();
