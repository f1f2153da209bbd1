/*
 * Keeps enabled cameras in the render registry and turns a camera's transform and lens settings
 * into view and projection matrices. WorldToScreenPoint goes through the same two matrices, so its
 * result includes the shake offset and any widening for narrow windows.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/render/render_registry.h"

namespace engine {

Camera* Camera::main() {
    const auto& cameras = RenderRegistry::Get().cameras;
    // The list is in enabling order, so with several tagged cameras the one enabled earliest wins.
    for (Camera* c : cameras) {
        if (c->gameObject().CompareTag("MainCamera")) return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    RenderRegistry::Get().cameras.push_back(this);
}

void Camera::OnDisable() {
    std::erase(RenderRegistry::Get().cameras, this);
}

Vec3 Camera::ViewPosition() const {
    const Transform& t = transform();
    return t.position() + t.rotation() * viewOffset_;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = transform();
    // Rigid world-to-camera (scale ignored), then mirror z: the camera's +z forward becomes GL's -z.
    const Mat4 rotation = glm::mat4_cast(glm::conjugate(t.rotation()));
    const Mat4 worldToCamera = rotation * glm::translate(Mat4(1.f), -ViewPosition());
    return glm::scale(Mat4(1.f), Vec3(1.f, 1.f, -1.f)) * worldToCamera;
}

float Camera::FieldOfViewFor(float aspect) const {
    float vertical = std::clamp(fieldOfView_, 1.f, 179.f);
    if (minHorizontalFieldOfView_ > 0.f) {
        // tan(h / 2) = aspect × tan(v / 2): the vertical angle that keeps the horizontal one.
        const float half = glm::radians(std::clamp(minHorizontalFieldOfView_, 1.f, 179.f)) * 0.5f;
        // For a 60 degree minimum at aspect 0.5, tan 30 / 0.5 = 1.155, whose arctangent doubled
        // gives about 98 degrees; at aspect 1 it is 60.
        const float needed = glm::degrees(2.f * std::atan(std::tan(half) / std::max(aspect, 1e-4f)));
        vertical = std::clamp(std::max(vertical, needed), 1.f, 179.f);
    }
    return vertical;
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspective(glm::radians(FieldOfViewFor(aspect)), std::max(aspect, 1e-4f),
                            std::max(near_, 1e-4f), std::max(far_, near_ + 1e-3f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world, float width, float height) const {
    const Vec4 eye = ViewMatrix() * Vec4(world, 1.f);
    const Vec4 clip = ProjectionMatrix(width / std::max(height, 1.f)) * eye;
    // A point level with the camera has w near 0 and cannot be divided by it, so x and y come back
    // as 0 with the depth.
    if (std::abs(clip.w) < 1e-6f) return {0.f, 0.f, -eye.z};
    const Vec3 ndc = Vec3(clip) / clip.w;
    return {(ndc.x * 0.5f + 0.5f) * width, (0.5f - ndc.y * 0.5f) * height, -eye.z};
}

}  // namespace engine
