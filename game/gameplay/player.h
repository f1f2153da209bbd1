#pragma once
// The ball: falls on a fixed vertical line, looks ahead with a downward ray in every fixed step,
// bounces on platform tiles, dies on enemy tiles, and turns the level (the transform in Rod) from
// the player's horizontal drag. It raises events; the level flow decides what they mean.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/progress/singleton.h"
#include "game/skins/player_skins.h"

namespace engine {
class AudioClip;
class Collider;
class MeshRenderer;
class ParticleSystem;
class Sprite;
class TrailRenderer;
struct RaycastHit;
}  // namespace engine
class SpatterTile;

/// Scene-set settings of the ball.
struct PlayerSettings {
    float size = 0.25f;                             ///< Radius, world units.
    float maxVel = 12.f;                            ///< Limit of |Velocity|, world units per second.
    engine::Vec2 minAndMaxAngularVel{90.f, 360.f};  ///< Model spin range, degrees per second.
    float jumpSpeed = 5.f;                          ///< Upward speed of a bounce, world units per second.
    float smoothingFactor = 0.35f;                  ///< Degrees of level turn per frame per unit of sweep.
    float maxSweep = 1.f;                           ///< Limit of the per-frame pointer movement, pixels.
    engine::Color boostedColor = engine::Color::Red();
};

class Player : public engine::Component, public IInitializable {
  public:
    explicit Player(PlayerSettings settings = {});

    // Scene references.
    std::vector<engine::Ref<engine::GameObject>> _effects;
    std::vector<engine::Ref<engine::GameObject>> _boostedEffects;
    engine::Ref<engine::Transform> _modelContentTransform;
    std::vector<std::shared_ptr<engine::Sprite>> _spatterImages;
    engine::Prefab<SpatterTile> _spatterRenderer;
    engine::Ref<engine::ParticleSystem> _jumpParticleSystem;
    engine::Ref<engine::TrailRenderer> _trailRenderer;
    std::shared_ptr<engine::AudioClip> _jumpClip;
    std::shared_ptr<engine::AudioClip> _dieClip;

    /// Loads the selected skin's model under the model holder.
    void Init() override;
    bool Initialized() const override { return initialized_; }

    float Velocity() const { return velocity_; }
    engine::Transform* Rod() const { return rod_.get(); }
    void SetRod(engine::Transform* rod) { rod_ = engine::Ref<engine::Transform>(rod); }
    bool IsDied() const { return _isDied; }
    /// Stores a changed value; turning true raises Died.
    void SetIsDied(bool value);
    bool IsZeroGravity() const { return isZeroGravity_; }
    void SetIsZeroGravity(bool value) { isZeroGravity_ = value; }
    bool Boosted() const { return _boosted; }
    void SetBoosted(bool value);
    /// Moving: `_active` and not dead.
    bool Active() const { return _active && !_isDied; }
    /// Writing false first ends the boost; any write then stores `_active`.
    void SetActive(bool value);
    /// Sets `_active` directly (the level flow starts the ball this way).
    void SetActiveFlag(bool value) { _active = value; }
    /// Colour of the current model's material, white without a model.
    engine::Color Color() const;
    /// Colours the whole look: model, trail (30 % towards white), jump particles.
    void SetColor(const engine::Color& c);
    engine::Color NormalColor() const { return _normalColor; }
    /// Refused (InvalidOperationError) while boosted.
    void SetNormalColor(const engine::Color& c);
    engine::Color BoostedColor() const;
    engine::MeshRenderer* MeshRenderer() const { return meshRenderer_.get(); }
    const PlayerSettings& settings() const { return settings_; }

    engine::Event<engine::Collider&> Bounced;
    engine::Event<engine::Collider&, bool> CollisionEntered;
    engine::Event<> Died;
    engine::Event<bool> BoostedStageChanged;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

  private:
    void Die(engine::Transform& parent);
    void Bounce(const engine::RaycastHit& hit, float speedFactor);
    void AddBounceEffect(const engine::RaycastHit& hit);
    void SetMeshRenderer(engine::MeshRenderer* renderer);
    void ApplySkin(const PlayerSkin& skin);
    void PlaySound(const std::shared_ptr<engine::AudioClip>& clip, float volume);

    PlayerSettings settings_;
    float velocity_ = 0.f;
    engine::Ref<engine::Transform> rod_;
    float _targetSweep = 0.f;
    float _currentSweep = 0.f;
    float _lastPosition = 0.f;
    bool _active = false;
    bool _isDied = false;
    engine::Color _normalColor = engine::Color::White();
    bool _boosted = false;
    engine::Vec3 _modelAngularVelocity{0.f};
    engine::Vec3 spinTurn_{0.f};                 ///< Euler degrees of the model's turn per step...
    engine::Quat spinStep_{1.f, 0.f, 0.f, 0.f};  ///< ...and that turn as a rotation.
    bool isZeroGravity_ = false;
    bool initialized_ = false;
    engine::Ref<engine::MeshRenderer> meshRenderer_;
    engine::Subscription skinChanged_;
};
