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
    float fixedDeltaTime = 1.f / 60.f;
    engine::Vec3 gravity{0.f, -26.f, 0.f};
    engine::RingSegmentShape ring{0.95f, 2.25f, 0.38f, 22.5f};
    int slots = 16;
    float rodRadius = 0.8f;
    PlayerSettings ball;
    float ballStartHeightAboveStage = 2.2f;
    float trailTime = 0.28f;
    float trailWidth = 0.34f;
    float ballOutlineWidth = 0.f;  ///< Dark rim around the ball, world units (0: none).
    engine::Color ballOutlineColor{0.f, 0.f, 0.f, 0.85f};
    float cameraFieldOfView = 52.f;
    float cameraDistance = 9.2f;
    float cameraHeight = 4.6f;
    float cameraPitchDegrees = 24.f;
    float cameraYBound = 3.f;
    float cameraOffset = 4.6f;
    float cameraLerbStrength = 9.f;
    float cameraMinHorizontalFieldOfView = 30.f;  ///< Degrees kept across at narrow aspects.
    float smashShakeAmplitude = 0.f;              ///< World units.
    float smashShakeDuration = 0.f;               ///< Seconds.
    float backgroundDistance = 80.f;              ///< In front of the camera, world units.
    engine::ParticleSettings jumpParticles, boostFlame, smashShards;
    float startOffset = 5.f;
    float endOffset = 0.6f;
    float space = 3.f;
    int spatterImages = 4;
    std::string jumpClip = "bounce", dieClip = "death", gotPointClip = "score", musicClip = "music",
                smashClip = "smash";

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
    std::shared_ptr<engine::AudioClip> jumpClip, dieClip, gotPointClip, musicClip, smashClip;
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
