#pragma once
// Placement of a game object: local position, rotation (unit quaternion) and scale relative to the
// parent, the world placement derived from them, and the hierarchy (sibling order is hierarchy
// order). Every game object has exactly one.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

/// Whose axes a Rotate or Translate is given in: the object's own or the world's.
enum class Space { Self, World };

/// Every game object's first component; the hierarchy lives here.
class Transform final : public Component {
  public:
    /// At the parent's origin, unrotated, scale 1; made by GameObject.
    Transform() = default;
    /// Never in the per-frame lists.
    bool WantsUpdates() const override { return false; }

    // Local placement.
    /// Position relative to the parent, world units.
    const Vec3& localPosition() const { return localPosition_; }
    /// Moves the object relative to its parent (world units); children follow.
    void SetLocalPosition(const Vec3& p);
    /// Rotation relative to the parent.
    const Quat& localRotation() const { return localRotation_; }
    /// Sets the rotation relative to the parent (`q` must be a unit quaternion).
    void SetLocalRotation(const Quat& q);
    /// Scale relative to the parent, per axis.
    const Vec3& localScale() const { return localScale_; }
    /// Sets the scale relative to the parent, per axis.
    void SetLocalScale(const Vec3& s);
    /// Rotation relative to the parent as Euler degrees, each in [0, 360).
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    /// Sets the rotation relative to the parent from Euler degrees (z, then x, then y).
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World placement.
    /// World position, world units.
    Vec3 position() const;
    /// Height of the world position (world units): `position().y` to the bit, without putting
    /// together the matrices of parents that moved since they were last read.
    float positionY() const;
    /// Moves the object to world position `p` (world units).
    void SetPosition(const Vec3& p);
    /// World rotation.
    Quat rotation() const;
    /// Sets the world rotation.
    void SetRotation(const Quat& q);
    /// Sets world position and rotation in one change.
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    /// World rotation as Euler degrees, each in [0, 360).
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    /// Sets the world rotation from Euler degrees.
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    /// World scale, ignoring any skew from rotated non-uniform parents.
    Vec3 lossyScale() const;
    /// Local to world matrix (cached until this transform or an ancestor changes).
    const Mat4& localToWorldMatrix() const;
    /// World to local matrix (the inverse of localToWorldMatrix).
    Mat4 worldToLocalMatrix() const;

    /// World directions of the local axes.
    Vec3 up() const { return rotation() * kUp; }
    /// World direction of the local +z axis.
    Vec3 forward() const { return rotation() * kForward; }
    /// World direction of the local +x axis.
    Vec3 right() const { return rotation() * kRight; }

    /// World position of a point given in local coordinates (scale applies).
    Vec3 TransformPoint(const Vec3& local) const;
    /// Local coordinates of a world point (scale applies).
    Vec3 InverseTransformPoint(const Vec3& world) const;
    /// World direction of a local direction (rotation only; length kept).
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    /// Local direction of a world direction (rotation only; length kept).
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    /// Turns by Euler degrees about the local axes (Self) or the world axes (World).
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by `degrees` about `axis`, given in local (Self) or world (World) coordinates.
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Moves by `offset` along the local axes (Self) or the world axes (World).
    void Translate(const Vec3& offset, Space space = Space::Self);

    // Hierarchy.
    /// The parent, or nullptr at the scene root.
    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: scene root). With `worldPositionStays` the world placement is kept,
    /// otherwise the local one. The object becomes the parent's last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    /// Number of direct children.
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Direct child `index` in sibling order; throws std::out_of_range outside [0, childCount).
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    /// Direct children in sibling order.
    const std::vector<Transform*>& children() const { return children_; }
    /// Place among its siblings (the roots, at the scene root).
    int GetSiblingIndex() const;
    /// Moves it among its siblings to `index` (clamped), shifting the others.
    void SetSiblingIndex(int index);
    /// Moves it before its siblings.
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    /// Moves it after its siblings.
    void SetAsLastSibling();
    /// The topmost ancestor (itself at the scene root).
    Transform& root();
    /// Whether `ancestor` is this transform or above it.
    bool IsChildOf(const Transform& ancestor) const;
    /// Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;

    /// Increases every time this transform's own local placement or parent changes.
    std::uint64_t localChangeStamp() const { return changeStamp_; }
    /// Latest change stamp of this transform and its ancestors: when it moves on, the world
    /// placement may have changed.
    std::uint64_t worldChangeStamp() const;
    /// Latest change stamp of any descendant, including descendants that have since moved away:
    /// lets a physics body skip its colliders when nothing below it moved.
    std::uint64_t descendantChangeStamp() const { return descendantStamp_; }
    /// Stamp of the latest change to any transform: while it stays the same, nothing has moved.
    static std::uint64_t LatestChangeStamp();

  private:
    friend class GameObject;
    friend class World;
    void MarkChanged();
    void MarkWorldDirty();
    void DetachFromParent();

    /// The second row of localToWorldMatrix() (its columns' y and the translation's), to the bit.
    Vec4 WorldRowY() const;

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t changeStamp_ = 0;
    std::uint64_t descendantStamp_ = 0;
    mutable Mat4 localToWorld_{1.f};
    /// A dirty transform's descendants are all dirty (a matrix is made after its parent's).
    mutable bool worldDirty_ = true;
    /// Children whose matrix is up to date: marking stops looking once none is left (the tiles
    /// of a turning ring are dirty already, nobody having asked where they went).
    mutable std::uint32_t cleanChildren_ = 0;
};

}  // namespace engine

#include "engine/core/game_object.h"
