#pragma once
// Plays the game by itself through the synthetic pointer, as a person would: it looks at the
// column under the ball with ray casts, picks the nearest gap and drags the level towards it. The
// panel pilot on the same object presses the interface; while it has the pointer, this one lets go.
#include <array>
#include <cstdint>
#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics.h"

class PanelPilot;

class Autopilot final : public engine::Component {
  public:
    /// Angles looked at round the rod: every 7.5 degrees.
    static constexpr int kSamples = 48;

    /// `ballRadius`: distance of the ball's line from the rod axis; `lookDepth`: how far below the
    /// ball the column is inspected, world units.
    Autopilot(float ballRadius, float lookDepth) : ballRadius_(ballRadius), lookDepth_(lookDepth) {}

    void Update() override;
    void OnDisable() override;

  private:
    /// Lifts the finger if it is down.
    void Release();
    /// Signed turn in degrees that brings the best spot of the next surface under the ball, or 0;
    /// `velocity` is the ball's vertical speed, world units per second.
    float ChooseTurn(const engine::Vec3& ball, float velocity);
    /// Start of the ray at angle `sample` round the rod, at height `y`, for the ball at `ballAngle`
    /// degrees round it (its x and z worked out once while the ball keeps to its line).
    engine::Vec3 RayStart(int sample, float ballAngle, float y);

    float ballRadius_;
    float lookDepth_;
    engine::Ref<engine::Transform> ball_;
    bool pressed_ = false;
    float x_ = 270.f;    ///< Finger position, window pixels.
    float lastY_ = 0.f;  ///< Ball height seen last frame (its speed is read off the screen).
    bool hasLast_ = false;
    engine::Ref<engine::Transform> level_;
    float targetHeading_ = 0.f;  ///< Heading of the level that puts the chosen spot under the ball.
    float plannedAt_ = 0.f;      ///< Ball height of the last plan.
    float lastVelocity_ = 0.f;   ///< Ball's vertical speed seen last frame, world units per second.
    float turnSign_ = 1.f;       ///< The way the plan turns the level: 1 or -1.
    bool hasPlan_ = false;
    // Where the rays of the angles start across x and z: the same at every plan while the ball
    // stays on its line round the rod.
    std::uint32_t startsAngle_ = 0;  ///< Bits of the ball's angle they were worked out for.
    std::uint64_t startsKnown_ = 0;  ///< Bit k: startX_[k] and startZ_[k] are worked out.
    std::array<float, kSamples> startX_{};
    std::array<float, kSamples> startZ_{};
    // The rays of a look and what they hit, kept rather than made afresh (48 of each) at every plan;
    // a look writes the slots it uses.
    std::array<engine::Ray, kSamples> rays_{};
    std::array<std::optional<engine::RaycastHit>, kSamples> hits_{};
    // The panel pilot on this object, looked for again only once something new has been created
    // (or the one found has gone).
    engine::Ref<PanelPilot> panelPilot_;
    std::uint64_t panelPilotStamp_ = 0;
    bool panelPilotFound_ = false;
};
