#pragma once
// A ribbon behind a moving object: the object's recent world positions (one kept every
// minVertexDistance of travel, each forgotten `time` seconds of game time after it was laid), drawn
// as a camera-facing strip that narrows from `width` at the object to `endWidth` and blends from
// startColor to endColor. Where the path turns back on itself (a bounce, the top of a jump: more
// than a right angle between two steps) the ribbon starts afresh at the turning point, so it never
// lies folded over itself. Points are laid in LateUpdate; a headless engine that skips the
// picture's work (Engine::runsEffects) lays none, and the trail's updates rest.
#include <cstddef>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Draws a fading ribbon behind its object (see above); listed for drawing while enabled.
class TrailRenderer : public Component {
  public:
    /// One point of the path.
    struct Point {
        /// World units.
        Vec3 position;
        double time;  ///< Game time when laid, seconds.
    };

    /// Most points kept; when full the oldest is dropped.
    static constexpr std::size_t kMaxPoints = 512;

    /// Colour at the object.
    Color startColor() const { return startColor_; }
    /// Sets the colour at the object.
    void SetStartColor(Color c) { startColor_ = c; }
    /// Colour at the tail.
    Color endColor() const { return endColor_; }
    /// Sets the colour at the tail.
    void SetEndColor(Color c) { endColor_ = c; }
    /// Lifetime of a point, seconds of game time.
    float time() const { return time_; }
    /// Sets the lifetime of a point, seconds of game time (below 0: 0).
    void SetTime(float seconds) { time_ = seconds < 0.f ? 0.f : seconds; }
    /// Width at the object, world units.
    float width() const { return width_; }
    /// Sets the width at the object, world units.
    void SetWidth(float w) { width_ = w; }
    /// Width at the tail, world units.
    float endWidth() const { return endWidth_; }
    /// Sets the width at the tail, world units.
    void SetEndWidth(float w) { endWidth_ = w; }
    /// Travel between two kept points, world units.
    float minVertexDistance() const { return minVertexDistance_; }
    /// Sets the travel between two kept points, world units.
    void SetMinVertexDistance(float d) { minVertexDistance_ = d; }
    /// While false no new points are laid; the old ones still fade.
    bool emitting() const { return emitting_; }
    /// Starts or stops laying new points.
    void SetEmitting(bool e) { emitting_ = e; }
    /// Forgets every point (after a teleport).
    void Clear() {
        points_.clear();
        headFixed_ = false;
    }

    /// Number of points kept.
    std::size_t pointCount() const { return points_.size(); }
    /// Oldest first; the last is the object's latest position.
    const std::vector<Point>& points() const { return points_; }

    /// Lists the trail for drawing (its updates rest where the engine skips effects).
    void OnEnable() override;
    /// Unlists the trail (its points are kept).
    void OnDisable() override;
    /// Lays a point when the object has moved far enough; forgets points older than time().
    void LateUpdate() override;

  private:
    // A vector rather than a deque: its capacity is kept, so a steady frame lays and forgets
    // points without allocating (a deque takes a new block every few points). Forgetting the
    // oldest moves the few live ones down.
    std::vector<Point> points_;
    Color startColor_ = Color::White();
    Color endColor_{1.f, 1.f, 1.f, 0.f};
    float time_ = 0.5f;
    float width_ = 0.3f;
    float endWidth_ = 0.f;
    float minVertexDistance_ = 0.05f;
    bool emitting_ = true;
    bool headFixed_ = false;  ///< The newest point has been left behind.
    std::ptrdiff_t slot_ = -1;
};

}  // namespace engine
