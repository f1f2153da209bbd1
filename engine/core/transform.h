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

enum class Space { Self, World };

class Transform final : public Component {
  public:
    Transform() = default;
    bool WantsUpdates() const override { return false; }

    // Local placement.
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const Vec3& degrees) { SetLocalRotation(Euler(degrees)); }

    // World placement.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    void SetPositionAndRotation(const Vec3& p, const Quat& q);
    Vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const Vec3& degrees) { SetRotation(Euler(degrees)); }
    /// World scale, ignoring any skew from rotated non-uniform parents.
    Vec3 lossyScale() const;
    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const;

    /// World directions of the local axes.
    Vec3 up() const { return rotation() * kUp; }
    Vec3 forward() const { return rotation() * kForward; }
    Vec3 right() const { return rotation() * kRight; }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }

    /// Turns by Euler degrees about the local axes (Self) or the world axes (World).
    void Rotate(const Vec3& eulerDegrees, Space space = Space::Self);
    /// Turns by `degrees` about `axis`, given in local (Self) or world (World) coordinates.
    void Rotate(const Vec3& axis, float degrees, Space space = Space::Self);
    /// Moves by `offset` along the local axes (Self) or the world axes (World).
    void Translate(const Vec3& offset, Space space = Space::Self);

    // Hierarchy.
    Transform* parent() const { return parent_; }
    /// Re-parents (nullptr: scene root). With `worldPositionStays` the world placement is kept,
    /// otherwise the local one. The object becomes the parent's last child.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const { return children_.at(static_cast<std::size_t>(index)); }
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform& root();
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

    Vec3 localPosition_{0.f};
    Quat localRotation_{1.f, 0.f, 0.f, 0.f};
    Vec3 localScale_{1.f};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    std::uint64_t changeStamp_ = 0;
    std::uint64_t descendantStamp_ = 0;
    mutable Mat4 localToWorld_{1.f};
    mutable bool worldDirty_ = true;
};

}  // namespace engine

#include "engine/core/game_object.h"
