#include "engine/render/trail_renderer.h"

#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace engine {

void TrailRenderer::OnEnable() { RenderRegistry::Get().trails.Add(this, slot_); }

void TrailRenderer::OnDisable() { RenderRegistry::Get().trails.Remove(slot_); }

void TrailRenderer::LateUpdate() {
    const double now = Time::time();
    while (!points_.empty() && points_.front().time + time_ < now) points_.pop_front();
    if (!emitting_) return;

    const Vec3 here = transform().position();
    // The newest point follows the object until it has moved far enough to be left behind.
    if (points_.size() >= 2) {
        const Point& kept = points_[points_.size() - 2];
        if (glm::distance(kept.position, here) < minVertexDistance_) {
            points_.back() = {here, now};
            return;
        }
    }
    if (points_.empty() || glm::distance(points_.back().position, here) > 0.f) {
        points_.push_back({here, now});
        if (points_.size() > kMaxPoints) points_.pop_front();
    } else {
        points_.back().time = now;
    }
}

}  // namespace engine
