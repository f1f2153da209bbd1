#pragma once
// Pieces thrown off the level (a taken or broken stage's tiles): each flies on a ballistic path,
// touching nothing, until it is destroyed. A thrown piece has no enabled collider, so a physics
// body would have nothing to collide with: its path is a formula of the time since the throw
// (from where it was, at its velocity, under the physics gravity, turning at a steady rate), and
// the pose is written to its transform only in frames that are drawn. Headless, a thrown piece
// keeps the placement it was thrown from until it vanishes.
#include <optional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

class Debris final : public engine::Component {
  public:
    struct Motion {
        engine::Vec3 velocity{0.f};         ///< World units per second.
        engine::Vec3 angularVelocity{0.f};  ///< Radians per second about the world axes.
    };
    struct Pose {
        engine::Vec3 position{0.f};
        engine::Quat rotation{1.f, 0.f, 0.f, 0.f};
    };

    Debris() { pieces_.reserve(64); }  // about four stages' tiles in flight at once

    /// Sends `piece` flying from its current world placement with `velocity` (world units per
    /// second) and `angularVelocity` (radians per second about the world axes); it is destroyed
    /// `lifetime` seconds of game time later.
    void Throw(engine::GameObject& piece, const engine::Vec3& velocity, const engine::Vec3& angularVelocity,
               float lifetime);
    /// Motion of a piece thrown here now, or none when it is not flying (any more).
    std::optional<Motion> MotionOf(const engine::GameObject& piece) const;
    /// Placement of a piece thrown here at the current game time, or none.
    std::optional<Pose> PoseOf(const engine::GameObject& piece) const;
    /// Pieces still flying.
    std::size_t count() const { return pieces_.size(); }

    /// Headless (no renderer) nothing reads a piece's placement: the component stays out of the
    /// per-frame lists and destroyed pieces are forgotten at the next throw instead.
    bool WantsUpdates() const override;
    /// Forgets destroyed pieces and, when frames are drawn, places the others.
    void LateUpdate() override;

  private:
    struct Piece {
        engine::Ref<engine::GameObject> object;
        engine::Vec3 position;
        engine::Quat rotation;
        engine::Vec3 velocity;
        engine::Vec3 angularVelocity;
        double thrownAt;
    };
    const Piece* Find(const engine::GameObject& piece) const;
    static Pose PoseAt(const Piece& piece, double time);
    /// Forgets the destroyed pieces once the oldest one has gone.
    void Sweep();

    std::vector<Piece> pieces_;
};
