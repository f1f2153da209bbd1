#pragma once
// A perspective camera placed by its transform: it looks along the transform's forward (+z) with
// its right (+x) to the right of the screen and its up (+y) up, the left-handed view used by the
// engine's y-up world. The frame is cleared to backgroundColor. The vertical field of view holds
// for every window shape down to the aspect at which the view would become narrower than
// minHorizontalFieldOfView; narrower windows widen the vertical view instead, so what the camera
// frames keeps its width on screen.
#include "engine/core/color.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Draws the world; the frame builder uses Camera::main().
class Camera final : public Component {
  public:
    /// The main camera: the first enabled camera tagged "MainCamera", else the first enabled one;
    /// nullptr when none.
    static Camera* main();

    /// Vertical field of view, degrees.
    float fieldOfView() const { return fieldOfView_; }
    /// Sets the vertical field of view, degrees.
    void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }
    /// Narrowest horizontal field of view kept at narrow aspects, degrees (0: none).
    float minHorizontalFieldOfView() const { return minHorizontalFieldOfView_; }
    /// Sets the narrowest horizontal field of view, degrees (0: none).
    void SetMinHorizontalFieldOfView(float degrees) { minHorizontalFieldOfView_ = degrees; }
    /// The vertical field of view drawn in a viewport of width/height `aspect`, degrees.
    float FieldOfViewFor(float aspect) const;
    /// A shift of the view in the camera's own axes (right, up, forward), world units, for shakes:
    /// only drawing sees it, the transform (and whatever reads it) stays where it is.
    Vec3 viewOffset() const { return viewOffset_; }
    /// Sets the shake offset (right, up, forward), world units.
    void SetViewOffset(Vec3 offset) { viewOffset_ = offset; }
    /// Where the view is drawn from: the transform's position moved by the view offset.
    Vec3 ViewPosition() const;
    /// Colour the frame is cleared to.
    Color backgroundColor() const { return backgroundColor_; }
    /// Sets the colour the frame is cleared to.
    void SetBackgroundColor(Color c) { backgroundColor_ = c; }
    /// Clip distances, world units.
    float nearClipPlane() const { return near_; }
    /// Sets the near clip distance, world units (0.3 unless set).
    void SetNearClipPlane(float d) { near_ = d; }
    /// Far clip distance, world units.
    float farClipPlane() const { return far_; }
    /// Sets the far clip distance, world units (1000 unless set).
    void SetFarClipPlane(float d) { far_ = d; }

    /// World to GL eye space (which looks down -z).
    Mat4 ViewMatrix() const;
    /// Eye space to clip space for a viewport of width/height `aspect`.
    Mat4 ProjectionMatrix(float aspect) const;
    /// Where a world point lands in a viewport of `width` × `height` pixels (y down); z is the
    /// distance in front of the camera (negative: behind it).
    Vec3 WorldToScreenPoint(const Vec3& world, float width, float height) const;

    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }
    /// Joins the cameras Camera::main() chooses from.
    void OnEnable() override;
    /// Leaves the cameras Camera::main() chooses from.
    void OnDisable() override;

  private:
    float fieldOfView_ = 60.f;
    float minHorizontalFieldOfView_ = 0.f;
    Vec3 viewOffset_{0.f};
    float near_ = 0.3f;
    float far_ = 1000.f;
    Color backgroundColor_{0.19f, 0.30f, 0.47f, 1.f};
};

}  // namespace engine
