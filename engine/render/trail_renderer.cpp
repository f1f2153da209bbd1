#include "engine/render/trail_renderer.h"

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace engine {

void TrailRenderer::OnEnable() {
    RenderRegistry::Get().trails.Add(this, slot_);
    // Headless, a ribbon nobody sees would be laid and forgotten point by point, every frame.
    const Engine* engine = Engine::Current();
    PauseUpdates(engine && !engine->runsEffects());
}

void TrailRenderer::OnDisable() {
    RenderRegistry::Get().trails.Remove(slot_);
}

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    std::size_t expired = 0;
    // Times never decrease along the list, so the scan can stop at the first live point.
    while (expired < points_.size() && points_[expired].time + time_ < now)
        ++expired;
    points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(expired));
    if (!emitting_) return;

    const Vec3 here = transform().position();
    if (points_.empty()) {
        points_.push_back({here, now});
        headFixed_ = true;
        return;
    }
    // The newest point follows the object until it lies minVertexDistance beyond the point before
    // it; then it stays, and the next movement lays a new one.
    if (headFixed_) {
        if (points_.back().position == here) {
            // A resting object keeps its head fresh while the points behind it expire.
            points_.back().time = now;
            return;
        }
        points_.push_back({here, now});
        if (points_.size() > kMaxPoints) points_.erase(points_.begin());
        headFixed_ = false;
    } else {
        points_.back() = {here, now};
    }
    const std::size_t n = points_.size();
    if (n >= 3) {
        const Vec3 before = points_[n - 2].position - points_[n - 3].position;
        const Vec3 after = here - points_[n - 2].position;
        // A negative dot product means a turn beyond 90 degrees. For x = 0, 1, then 0.5 it is
        // -0.5, leaving 1 and 0.5.
        if (glm::dot(before, after) < 0.f)
            points_.erase(points_.begin(), points_.begin() + static_cast<std::ptrdiff_t>(n - 2));
    }
    if (points_.size() < 2 ||
        glm::distance(points_[points_.size() - 2].position, here) >= minVertexDistance_) {
        headFixed_ = true;
    }
}

}  // namespace engine
