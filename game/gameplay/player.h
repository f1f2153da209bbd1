#pragma once
// The ball: falls on a fixed vertical line, looks ahead with a downward ray in every fixed step,
// bounces on platform tiles, dies on enemy tiles, and turns the level (the transform in Rod) from
// the player's horizontal drag (or the Left/Right and A/D keys). A press that begins on the
// interface is no drag, nothing turns while the game is paused, and the interface can stop steering
// while a panel covers play. It raises events; the level flow decides what they mean. While
// boosted it burns (its boosted effects); a boosted bounce is a smash: shards fly from the hit, the
// smash sound plays and the camera shakes; a death splashes the ball's colour and shakes the camera
// too. All of that is look and sound only.
#include <memory>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/core/ref.h"
#include "game/shell/singleton.h"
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
class CameraFollower;
class SpatterTile;

/// Scene-set settings of the ball.
struct PlayerSettings {
    float size = 0.25f;                             ///< Radius, world units.
    float maxVel = 12.f;                            ///< Limit of |Velocity|, world units per second.
    engine::Vec2 minAndMaxAngularVel{90.f, 360.f};  ///< Model spin range, degrees per second.
    float jumpSpeed = 5.f;                          ///< Upward speed of a bounce, world units per second.
    float smoothingFactor = 0.35f;                  ///< Degrees of level turn per frame per unit of sweep.
    float maxSweep = 1.f;                           ///< Limit of the per-frame pointer movement, pixels.
    float keySweep = 8.f;  ///< Sweep while a turning key (Left/Right, A/D) is held, pixels per frame.
    engine::Color boostedColor = engine::Color::Red();
};

class Player : public engine::Component, public IInitializable {
  public:
    /// Paint marks kept at once: when the pool is full, the oldest mark moves to the new spot (a
    /// ball bouncing in place for hours would otherwise leave marks without end).
    static constexpr int MAX_SPATTER_COUNT = 64;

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

    /// Loads the selected skin's model under the model holder (the catalogue's first skin when the
    /// stored selection names none).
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
    /// Stops (true) or allows steering; the interface stops it while a panel covers play. Stopping
    /// drops the drag in progress (a new press is needed) and lets the turn die away.
    void SetSteeringBlocked(bool blocked);
    bool SteeringBlocked() const { return steeringBlocked_; }
    /// Whether the player is turning the tower in this frame (a drag that moves, or a turning key).
    bool Turning() const { return _targetSweep != 0.f; }
    const PlayerSettings& settings() const { return settings_; }

    engine::Event<Player, engine::Collider&> Bounced;
    engine::Event<Player, engine::Collider&, bool> CollisionEntered;
    engine::Event<Player> Died;
    engine::Event<Player, bool> BoostedStageChanged;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

    /// The smash of a boosted bounce: its sound and the particles played at the hit point (each
    /// may be absent), and the camera it shakes.
    void SetSmashEffects(std::shared_ptr<engine::AudioClip> clip, engine::ParticleSystem* particles);
    void SetSmashShake(CameraFollower& follower);
    /// The death's look: the splash played where the ball dies, in its colour (may be absent), and
    /// the shake of the smash's camera, `shakeAmplitude` world units for `shakeDuration` seconds.
    void SetDeathEffects(engine::ParticleSystem* splash, float shakeAmplitude, float shakeDuration);
    /// The dark rim behind the ball: shown only while the skin's model is round (behind a cube or a
    /// diamond the disc reads as a dark patch, not an outline).
    void SetRoundRim(engine::GameObject& rim);
    const std::shared_ptr<engine::AudioClip>& SmashClip() const { return _smashClip; }

  private:
    // The smash of a boosted bounce; each may be absent.
    std::shared_ptr<engine::AudioClip> _smashClip;
    engine::Ref<engine::ParticleSystem> _smashParticleSystem;  ///< Played at the hit point.
    engine::Ref<CameraFollower> _smashShake;                   ///< Shaken.
    engine::Ref<engine::ParticleSystem> _deathSplash;          ///< Played where the ball dies.
    engine::Ref<engine::GameObject> _roundRim;
    float _deathShakeAmplitude = 0.f;  ///< World units.
    float _deathShakeDuration = 0.f;   ///< Seconds.
    void Die(engine::Transform& parent);
    void Bounce(const engine::RaycastHit& hit, float speedFactor);
    void AddBounceEffect(const engine::RaycastHit& hit);
    void PlaySmashEffects(const engine::RaycastHit& hit);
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
    bool steeringBlocked_ = false;
    bool steeringPress_ = false;  ///< The press in progress began over play, not over the interface.
    bool keyTurning_ = false;     ///< The sweep comes from a turning key.
    bool initialized_ = false;
    engine::Ref<engine::MeshRenderer> meshRenderer_;
    engine::Subscription skinChanged_;
    std::vector<engine::Ref<SpatterTile>>
        spatters_;                   ///< The pool of paint marks, in the order they were placed.
    std::size_t oldestSpatter_ = 0;  ///< The mark the next full-pool bounce reuses.
};
