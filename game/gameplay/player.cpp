#include "game/gameplay/player.h"

#include <algorithm>

#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/errors.h"
#include "engine/core/lifetime.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/ui_events.h"
#include "game/gameplay/camera_follower.h"
#include "game/gameplay/layers.h"
#include "game/gameplay/sound_effects.h"
#include "game/gameplay/spatter_tile.h"
#include "game/skins/resource_manager.h"
#include "game/skins/skin_models.h"

Player::Player(PlayerSettings settings) : settings_(settings) {}

// Initialized() turns true even for a skin without a model, because ApplySkin then just warns and
// returns.
void Player::Init() {
    ApplySkin(ResourceManager::SelectedSkinInCatalogue());
    initialized_ = true;
}

void Player::ApplySkin(const PlayerSkin& skin) {
    if (!skin.meshPrefab) {
        engine::Log::Warning(
            "The selected skin '" + skin.id + "' has no model; the ball keeps its current one.",
            &gameObject());
        return;
    }
    engine::Transform* holder = _modelContentTransform ? _modelContentTransform.get() : &transform();
    SetMeshRenderer(&skin.meshPrefab.Instantiate(holder));
    if (engine::GameObject* rim = _roundRim.get()) rim->SetActive(SkinModelIsRound(skin.model));
}

void Player::SetRoundRim(engine::GameObject& rim) {
    // Init's skin (and every later one) shows or hides it.
    _roundRim = engine::Ref<engine::GameObject>(&rim);
}

void Player::OnEnable() {
    skinChanged_ = ResourceManager::PlayerSkinSelectionChanged.Subscribe(
        [this](const PlayerSkin& skin) { ApplySkin(skin); });
}

void Player::OnDisable() {
    // The handler captures this, so the subscription must not outlive the enabled ball.
    skinChanged_.Reset();
}

void Player::SetIsDied(bool value) {
    if (value == _isDied) return;
    // Stored before the event, so listeners of Died already read IsDied() as true. Setting false
    // raises nothing and does not undo what Die changed.
    _isDied = value;
    if (value) Died.Raise();
}

// An unchanged value returns early, so effects and listeners see real transitions only. The field
// is stored after the look has changed but before the event, so listeners read the new state.
void Player::SetBoosted(bool value) {
    if (value == _boosted) return;
    SetColor(value ? BoostedColor() : _normalColor);
    for (auto& effect : _boostedEffects) {
        if (effect) effect->SetActive(value);
    }
    _boosted = value;
    BoostedStageChanged.Raise(value);
}

void Player::SetActive(bool value) {
    if (!value) SetBoosted(false);
    _active = value;
}

engine::Color Player::Color() const {
    engine::MeshRenderer* renderer = meshRenderer_.get();
    return renderer ? renderer->material().color() : engine::Color::White();
}

void Player::SetColor(const engine::Color& c) {
    if (engine::MeshRenderer* renderer = meshRenderer_.get()) renderer->material().SetColor(c);
    // Moves a channel 30 % of the way to 1: 0 becomes 0.3, 0.5 becomes 0.65 and 1 stays 1.
    auto towardsWhite = [](float channel) { return channel + (1.f - channel) * 0.3f; };
    const float r = towardsWhite(c.r), g = towardsWhite(c.g), b = towardsWhite(c.b);
    if (engine::TrailRenderer* trail = _trailRenderer.get()) {
        trail->SetStartColor(engine::Color(r, g, b, 0.8f));
        trail->SetEndColor(engine::Color(r, g, b, 0.2f));
    }
    if (engine::ParticleSystem* particles = _jumpParticleSystem.get()) particles->SetStartColor(c);
}

void Player::SetNormalColor(const engine::Color& c) {
    // While boosted, SetColor would paint over the boosted tint; ending the boost is what brings
    // _normalColor back.
    if (_boosted) throw engine::InvalidOperationError();
    SetColor(c);
    _normalColor = c;
}

engine::Color Player::BoostedColor() const {
    // 70 % of the way to the boosted colour: a white ball with a red boost gets about (1, 0.3,
    // 0.3).
    return engine::Color::Lerp(_normalColor, settings_.boostedColor, 0.7f);
}

void Player::SetMeshRenderer(engine::MeshRenderer* renderer) {
    // Read before the swap, while meshRenderer_ still names the old model, so a skin change keeps
    // a boosted or normal tint. The first model gets white.
    const engine::Color current = Color();
    if (renderer) renderer->material().SetColor(current);
    // Passing the renderer already in use must not destroy it.
    if (engine::MeshRenderer* previous = meshRenderer_.get(); previous && previous != renderer) {
        engine::Destroy(previous->gameObject());
    }
    meshRenderer_ = engine::Ref<engine::MeshRenderer>(renderer);
}

void Player::SetSteeringBlocked(bool blocked) {
    steeringBlocked_ = blocked;
    if (!blocked) return;
    // _currentSweep is left as it is, so Update eases the turn out instead of stopping it dead.
    _targetSweep = 0.f;
    steeringPress_ = false;
    keyTurning_ = false;
}

void Player::Update() {
    if (!_active || _isDied) return;
    // The turn is per frame, not per second, so a paused game must not apply it at all; a drag or
    // a turn built up before the pause is dropped rather than carried into the resumed game.
    if (engine::Application::isPaused()) {
        _targetSweep = 0.f;
        _currentSweep = 0.f;
        steeringPress_ = false;
        keyTurning_ = false;
        return;
    }
    // Steering: the turn uses the sweep of the previous frame's input, smoothed over time; the
    // turn itself is per frame, not per second.
    const float t = std::clamp(engine::Time::deltaTime() * 50.f, 0.f, 1.f);
    _currentSweep = _currentSweep + (_targetSweep - _currentSweep) * t;
    if (engine::Transform* rod = rod_.get(); rod && _currentSweep != 0.f)
        rod->Rotate(engine::kUp, -(settings_.smoothingFactor * _currentSweep), engine::Space::Self);

    // The input service, looked up once for the pointer and the keys (none: everything idle).
    const engine::InputSystem* input = engine::Input::system();
    const engine::PointerState pointer = input ? input->pointer() : engine::PointerState{};
    auto key = [input](engine::Key k) { return input && input->GetKey(k); };
    if (pointer.began) {
        _lastPosition = pointer.x;
        // A press that begins on a button or a panel belongs to the interface, not to the tower.
        steeringPress_ = !steeringBlocked_ && !engine::ui::UiEvents::CatchesPointer({pointer.x, pointer.y});
    }
    const bool dragging = pointer.held && steeringPress_;
    if (dragging) {
        _targetSweep = std::clamp(pointer.x - _lastPosition, -settings_.maxSweep, settings_.maxSweep);
        _lastPosition = pointer.x;
    }
    if (pointer.ended) {
        _targetSweep = 0.f;
        steeringPress_ = false;
    }
    // The keys turn the tower like a steady drag (right turns it as a drag to the right does).
    if (!dragging && !steeringBlocked_) {
        const bool right = key(engine::Key::Right) || key(engine::Key::D);
        const bool left = key(engine::Key::Left) || key(engine::Key::A);
        if (right != left) {
            _targetSweep = right ? settings_.keySweep : -settings_.keySweep;
            keyTurning_ = true;
        } else if (keyTurning_) {
            _targetSweep = 0.f;
            keyTurning_ = false;
        }
    }

    if (input && input->GetKeyDown(engine::Key::B)) SetBoosted(!_boosted);
}

void Player::FixedUpdate() {
    if (!_active || _isDied) return;
    const float dt = engine::Time::fixedDeltaTime();
    const float gravityY = engine::Physics::gravity().y;

    if (velocity_ < 0.f) {
        const float length = settings_.size + std::abs(velocity_) * dt + 0.05f;
        const auto hit = engine::Physics::Raycast(transform().position(), engine::kDown, length,
                                                  ~(1 << Layer::IgnoredByBall));
        if (hit && hit->collider) {
            const int layer = hit->collider->gameObject().layer();
            if (!_boosted && layer == Layer::Enemy) {
                transform().SetPosition(hit->point + engine::kUp * settings_.size);
                AddBounceEffect(*hit);
                Die(*hit->transform);
                return;
            }
            if (layer == Layer::Platform || (_boosted && layer == Layer::Enemy)) {
                Bounce(*hit, _boosted ? 0.8f : 1.f);
            } else {
                transform().SetPosition(hit->point + engine::kUp * settings_.size);
            }
            const float x = engine::Random::Range(-1.f, 1.f);
            const float y = engine::Random::Range(-1.f, 1.f);
            const float z = engine::Random::Range(-1.f, 1.f);
            const engine::Vec3 direction = engine::NormalizeOrZero(engine::Vec3(x, y, z));
            const float speed =
                engine::Random::Range(settings_.minAndMaxAngularVel.x, settings_.minAndMaxAngularVel.y);
            _modelAngularVelocity = direction * speed;
            AddBounceEffect(*hit);
            CollisionEntered.Raise(*hit->collider, true);
        }
    }
    // Listeners of the events above may have stopped or killed the ball.
    if (!_active || _isDied) return;

    transform().Translate(engine::Vec3(0.f, velocity_ * dt, 0.f), engine::Space::Self);
    velocity_ =
        std::clamp(velocity_ + (isZeroGravity_ ? 0.f : gravityY * dt), -settings_.maxVel, settings_.maxVel);
    // The spin is the model's look alone (only the renderer reads its rotation): without the
    // picture's work, headless, it is left out.
    engine::Transform* model = _modelContentTransform.get();
    if (model && engine::Engine::Get().runsEffects()) {
        // The turn of one step changes only at a contact: kept rather than made from Euler angles
        // every step (the same rotation Rotate(_modelAngularVelocity * dt, World) applies).
        const engine::Vec3 turn = _modelAngularVelocity * dt;
        if (turn != spinTurn_) {
            spinTurn_ = turn;
            spinStep_ = engine::Euler(turn);
        }
        model->SetRotation(spinStep_ * model->rotation());
    }
}

// Replaces the falling speed instead of reflecting it, so the height of the fall does not affect
// the bounce. With the defaults a boosted bounce starts from 5 * 0.8 = 4, before the gravity term.
void Player::Bounce(const engine::RaycastHit& hit, float speedFactor) {
    velocity_ =
        settings_.jumpSpeed * speedFactor + engine::Physics::gravity().y * engine::Time::fixedDeltaTime();
    if (engine::ParticleSystem* particles = _jumpParticleSystem.get()) particles->Play();
    PlaySoundEffect(_jumpClip, transform().position(), 0.5f);
    // Still boosted here: the level flow ends the boost when it hears of the bounce.
    if (_boosted) PlaySmashEffects(hit);
    Bounced.Raise(*hit.collider);
}

void Player::PlaySmashEffects(const engine::RaycastHit& hit) {
    if (engine::ParticleSystem* shards = _smashParticleSystem.get()) {
        // Shards of the tile that was hit, in its colour from before the break recolours it (read
        // from the shared material: asking the renderer for its own would make a copy).
        engine::Color color = _normalColor;
        if (const auto* tile = hit.collider->gameObject().GetComponent<engine::MeshRenderer>()) {
            if (const auto& material = tile->sharedMaterial()) color = material->color();
        }
        shards->SetStartColor(color);
        shards->transform().SetPosition(hit.point + hit.normal * 0.05f);
        shards->Play();
    }
    PlaySoundEffect(_smashClip, transform().position(), 0.6f);
    if (CameraFollower* camera = _smashShake.get()) camera->Shake();
}

void Player::AddBounceEffect(const engine::RaycastHit& hit) {
    if (!_spatterRenderer || !hit.transform) return;
    const auto place = [&] {
        return &_spatterRenderer.Instantiate(engine::Vec3(0.f), engine::Quat(1.f, 0.f, 0.f, 0.f),
                                             hit.transform);
    };
    SpatterTile* placed = nullptr;
    if (spatters_.size() < static_cast<std::size_t>(MAX_SPATTER_COUNT)) {
        placed = place();
        spatters_.emplace_back(placed);
    } else {
        engine::Ref<SpatterTile>& oldest = spatters_[oldestSpatter_];
        // The pool is used as a ring: with 64 marks, contact 65 reuses slot 0, contact 66 slot 1,
        // and after slot 63 the index wraps to 0.
        oldestSpatter_ = (oldestSpatter_ + 1) % spatters_.size();
        // A mark whose tile is gone went with it; its place in the pool takes a new one.
        if ((placed = oldest.get())) {
            placed->transform().SetParent(hit.transform, true);
        } else {
            placed = place();
            oldest = engine::Ref<SpatterTile>(placed);
        }
    }
    SpatterTile& mark = *placed;
    const int index = engine::Random::Range(0, static_cast<int>(_spatterImages.size()));
    // With no images the size is 0, so index 0 fails this check and the mark keeps its picture.
    if (index < static_cast<int>(_spatterImages.size()))
        mark.SetImage(_spatterImages[static_cast<std::size_t>(index)]);
    mark.SetColor(_normalColor);
    const float turn = engine::Random::Range(0.f, 360.f);
    // The right-hand factor applies first: the mark is laid flat, then turned at random about the
    // vertical.
    mark.transform().SetRotation(engine::AngleAxis(turn, engine::kUp) *
                                 engine::AngleAxis(90.f, engine::kRight));
    // The small lift along the normal keeps the mark from flickering within the surface.
    mark.transform().SetPosition(hit.point + hit.normal * 0.005f);
}

void Player::Die(engine::Transform& parent) {
    velocity_ = 0.f;
    _targetSweep = 0.f;
    _currentSweep = 0.f;
    SetBoosted(false);
    for (auto& effect : _effects) {
        if (effect) effect->SetActive(false);
    }
    transform().SetParent(&parent, true);
    PlaySoundEffect(_dieClip, transform().position(), 0.5f);
    if (engine::ParticleSystem* splash = _deathSplash.get()) {
        splash->SetStartColor(_normalColor);
        splash->transform().SetPosition(transform().position());
        splash->Play();
    }
    if (CameraFollower* camera = _smashShake.get()) camera->Shake(_deathShakeAmplitude, _deathShakeDuration);
    SetIsDied(true);
}

void Player::SetDeathEffects(engine::ParticleSystem* splash, float shakeAmplitude, float shakeDuration) {
    _deathSplash = engine::Ref<engine::ParticleSystem>(splash);
    _deathShakeAmplitude = shakeAmplitude;
    _deathShakeDuration = shakeDuration;
}

void Player::SetSmashEffects(std::shared_ptr<engine::AudioClip> clip, engine::ParticleSystem* particles) {
    _smashClip = std::move(clip);
    _smashParticleSystem = engine::Ref<engine::ParticleSystem>(particles);
}

void Player::SetSmashShake(CameraFollower& follower) {
    _smashShake = engine::Ref<CameraFollower>(&follower);
}
