/*
 * Keeps placement relative to the parent as the source of truth and derives world placement from
 * it when asked. A setter writes the local value and calls MarkChanged, which stamps the
 * transform, passes the stamp up to its ancestors and marks cached matrices below it stale.
 * localToWorldMatrix later rebuilds a stale matrix after its parent's, while position and
 * positionY take shorter routes that must give the same numbers. Re-parenting relinks the child
 * lists and the world's roots first, then restores placement, stamps both chains and refreshes the
 * active state last.
 */
#include "engine/core/transform.h"

#include <algorithm>
#include <atomic>

#include "engine/core/errors.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// One counter serves all transforms, so stamps of different objects can be compared. The first
// stamp handed out is 1; 0 marks a transform not changed yet.
std::uint64_t stampCounter = 0;
std::uint64_t NextStamp() {
    return ++stampCounter;
}
}  // namespace

std::uint64_t Transform::LatestChangeStamp() {
    return stampCounter;
}

void Transform::MarkWorldDirty() {
    if (worldDirty_) return;  // descendants of a dirty transform are dirty already
    worldDirty_ = true;
    // Reached only on the step from clean to dirty, so the parent's unsigned count drops once per
    // child and cannot wrap below zero.
    if (parent_) --parent_->cleanChildren_;
    // Each clean child marked here counts itself off.
    for (Transform* child : children_) {
        // With 100 children and just the first one clean, marking it brings the count to 0 and the
        // loop ends at the second child.
        if (cleanChildren_ == 0) break;
        if (!child->worldDirty_) child->MarkWorldDirty();
    }
}

void Transform::MarkChanged() {
    changeStamp_ = NextStamp();
    // Runs even when the matrix is stale already: readers of the stamps must see each change, not
    // just the first since the last rebuild.
    for (Transform* t = parent_; t; t = t->parent_)
        t->descendantStamp_ = changeStamp_;
    MarkWorldDirty();  // when dirty already, so is everything below
}

// Moving a parent writes no stamp into its children, so the chain is searched here. Own stamp 5,
// parent 9 and grandparent 7 give 9.
std::uint64_t Transform::worldChangeStamp() const {
    std::uint64_t stamp = changeStamp_;
    for (const Transform* t = parent_; t; t = t->parent_)
        stamp = std::max(stamp, t->changeStamp_);
    return stamp;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quat& q) {
    // mat4_cast and the direction helpers need unit length; normalizing here also stops rounding
    // from building up over repeated Rotate calls.
    localRotation_ = glm::normalize(q);
    MarkChanged();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    MarkChanged();
}

namespace {

// translate(p) * rotate(q) * scale(s), put together directly: the same numbers as the two matrix
// products give (their other terms are exact zeros), for a fraction of the work.
Mat4 LocalMatrix(const Vec3& p, const Quat& q, const Vec3& s) {
    Mat4 m = glm::mat4_cast(q);
    // Scaling the columns applies the scale before the rotation, along the object's own axes.
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = Vec4(p, 1.f);
    return m;
}

// parent * local for placements (bottom rows 0, 0, 0, 1), term for term as the full product sums
// them but without the products with local's zero bottom row.
Mat4 Compose(const Mat4& parent, const Mat4& local) {
    Mat4 m;
    for (int i = 0; i < 3; ++i)
        m[i] = parent[0] * local[i][0] + parent[1] * local[i][1] + parent[2] * local[i][2];
    // Local's translation column ends in 1, so the parent's translation is added here and not in
    // the loop above. A parent at (10, 0, 0) with scale 2 takes (1, 2, 3) to (12, 4, 6).
    m[3] = parent[0] * local[3][0] + parent[1] * local[3][1] + parent[2] * local[3][2] + parent[3];
    return m;
}

}  // namespace

const Mat4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        const Mat4 local = LocalMatrix(localPosition_, localRotation_, localScale_);
        localToWorld_ = parent_ ? Compose(parent_->localToWorldMatrix(), local) : local;
        // Cleared after the parent's matrix has been brought up to date, which keeps the rule that
        // nothing clean sits below a dirty transform. This const method writes the cache, so
        // concurrent reads of a stale tree need outside locking.
        worldDirty_ = false;
        if (parent_) ++parent_->cleanChildren_;
    }
    return localToWorld_;
}

// Inverts afresh on each call, so keep the result when converting many points. A zero scale on
// this transform or an ancestor leaves no inverse.
Mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

Vec3 Transform::position() const {
    if (!parent_) return localPosition_;
    if (!worldDirty_) return Vec3(localToWorld_[3]);
    // The translation column of Compose(parent, local) alone, term for term: a moving object's
    // position does not need its rotation turned into a matrix.
    const Mat4& parent = parent_->localToWorldMatrix();
    const Vec3& p = localPosition_;
    return Vec3(parent[0] * p.x + parent[1] * p.y + parent[2] * p.z + parent[3]);
}

float Transform::positionY() const {
    if (!parent_) return localPosition_.y;
    if (!worldDirty_) return localToWorld_[3].y;
    // Climbs until it meets a clean ancestor or the root and caches nothing. For an unrotated
    // parent of scale 1 at height 5 the row is (0, 1, 0, 5), so a local y of 2 gives 7.
    const Vec4 row = parent_->WorldRowY();
    const Vec3& p = localPosition_;
    return row.x * p.x + row.y * p.y + row.z * p.z + row.w;
}

// Must keep the terms and their order in step with LocalMatrix and Compose, or positionY stops
// matching position to the bit.
Vec4 Transform::WorldRowY() const {
    if (!worldDirty_)
        return Vec4(localToWorld_[0].y, localToWorld_[1].y, localToWorld_[2].y, localToWorld_[3].y);
    const Quat& q = localRotation_;
    const Vec3& s = localScale_;
    if (!parent_) {
        // LocalMatrix's second row: mat4_cast's entries times the scale.
        return Vec4(2.f * (q.x * q.y + q.w * q.z) * s.x, (1.f - 2.f * (q.x * q.x + q.z * q.z)) * s.y,
                    2.f * (q.y * q.z - q.w * q.x) * s.z, localPosition_.y);
    }
    // Compose's second row: the parent's times each column of the local matrix, summed alike.
    const Vec4 up = parent_->WorldRowY();
    const Mat4 local = LocalMatrix(localPosition_, q, s);
    Vec4 row;
    for (int i = 0; i < 3; ++i)
        row[i] = up.x * local[i][0] + up.y * local[i][1] + up.z * local[i][2];
    row.w = up.x * local[3][0] + up.y * local[3][1] + up.z * local[3][2] + up.w;
    return row;
}

void Transform::SetPosition(const Vec3& p) {
    if (!parent_) {
        SetLocalPosition(p);
    } else {
        SetLocalPosition(Vec3(parent_->worldToLocalMatrix() * Vec4(p, 1.f)));
    }
}

Quat Transform::rotation() const {
    Quat q = localRotation_;
    // Multiplies the quaternions up the chain instead of reading the matrix, whose columns also
    // carry scale.
    for (const Transform* t = parent_; t; t = t->parent_)
        q = t->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quat& q) {
    if (!parent_) {
        SetLocalRotation(q);
    } else {
        // Solves parent * local = q. With the parent turned 90 degrees about y and a target of 120
        // about y, the local turn is 30.
        SetLocalRotation(glm::inverse(parent_->rotation()) * q);
    }
}

// Each half depends on the parent alone, so their order is free; two stamps are taken.
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    SetPosition(p);
    SetRotation(q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s *= t->localScale_;
    return s;
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    return Vec3(localToWorldMatrix() * Vec4(local, 1.f));
}

Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    return Vec3(worldToLocalMatrix() * Vec4(world, 1.f));
}

void Transform::Rotate(const Vec3& eulerDegrees, Space space) {
    const Quat q = Euler(eulerDegrees);
    if (space == Space::Self) {
        // A factor on the right turns about the object's own axes; on the left, as in the world
        // case, about the world's.
        SetLocalRotation(localRotation_ * q);
    } else {
        SetRotation(q * rotation());
    }
}

void Transform::Rotate(const Vec3& axis, float degrees, Space space) {
    if (space == Space::Self) {
        SetLocalRotation(localRotation_ * AngleAxis(degrees, axis));
    } else {
        SetRotation(AngleAxis(degrees, axis) * rotation());
    }
}

void Transform::Translate(const Vec3& offset, Space space) {
    if (space == Space::Self) {
        // The offset is rotated but not scaled: (1, 0, 0) moves an object of scale 3 by one world
        // unit.
        SetPosition(position() + TransformDirection(offset));
    } else {
        SetPosition(position() + offset);
    }
}

// Unlinks only: it takes no stamp, marks nothing dirty and leaves the world's root list alone, so
// callers handle those.
void Transform::DetachFromParent() {
    if (parent_) {
        std::erase(parent_->children_, this);
        if (!worldDirty_) --parent_->cleanChildren_;
        parent_ = nullptr;
    }
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_) return;
    // Checked before anything is touched, so a throw leaves the hierarchy as it was.
    if (newParent && (newParent == this || newParent->IsChildOf(*this))) {
        throw InvalidOperationError("A transform cannot become a child of itself or of its descendants.");
    }
    // Read while the old parent is still linked, since all three are worked out through it.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();

    World& world = gameObject().world();
    const bool wasRoot = parent_ == nullptr;
    Transform* const oldParent = parent_;
    DetachFromParent();
    if (wasRoot) world.RemoveRoot(gameObject());
    parent_ = newParent;
    world.OnReparented();
    if (newParent) {
        newParent->children_.push_back(this);
        // A matrix still marked clean is counted under the new parent so that MarkChanged below
        // can count it off again.
        if (!worldDirty_) ++newParent->cleanChildren_;
    } else {
        world.AddRoot(gameObject());
    }
    if (worldPositionStays) {
        if (parent_) {
            // The fields are written directly so that the single MarkChanged below covers all
            // three.
            localPosition_ = Vec3(parent_->worldToLocalMatrix() * Vec4(worldPos, 1.f));
            localRotation_ = glm::normalize(glm::inverse(parent_->rotation()) * worldRot);
            const Vec3 ps = parent_->lossyScale();
            // World scale 6 under a parent of 2 becomes 3; an axis the parent flattens to 0 gets 0
            // instead of a division by zero.
            localScale_ =
                Vec3(ps.x != 0.f ? worldScale.x / ps.x : 0.f, ps.y != 0.f ? worldScale.y / ps.y : 0.f,
                     ps.z != 0.f ? worldScale.z / ps.z : 0.f);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    MarkChanged();
    // MarkChanged climbed the new chain; the former ancestors must also learn that something below
    // them left.
    for (Transform* t = oldParent; t; t = t->parent_)
        t->descendantStamp_ = changeStamp_;
    // Comes last because it can run enable and disable callbacks, which should find links and
    // placement finished.
    world.RefreshActive(gameObject());
}

int Transform::GetSiblingIndex() const {
    const std::vector<Transform*>* siblings = nullptr;
    std::vector<Transform*> roots;
    if (parent_) {
        siblings = &parent_->children_;
    } else {
        for (GameObject* go : gameObject().world().roots())
            roots.push_back(&go->transform());
        siblings = &roots;
    }
    auto it = std::find(siblings->begin(), siblings->end(), this);
    // A parentless object missing from the root list, such as a hidden one, reports 0.
    return it == siblings->end() ? 0 : static_cast<int>(it - siblings->begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) {
        gameObject().world().SetRootIndex(gameObject(), index);
        return;
    }
    auto& siblings = parent_->children_;
    // Removed first, so the index counts the remaining siblings: moving A to 2 in A, B, C, D gives
    // B, C, A, D.
    std::erase(siblings, this);
    index = std::clamp(index, 0, static_cast<int>(siblings.size()));
    siblings.insert(siblings.begin() + index, this);
}

void Transform::SetAsLastSibling() {
    // Relies on the clamp in SetSiblingIndex to bring this large index down to the end.
    SetSiblingIndex(1 << 30);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == &ancestor) return true;
    }
    return false;
}

// Takes the first child that matches at each level and does not backtrack: if two children are
// called "a" and only the second holds "b", "a/b" gives nullptr. An empty path returns this
// transform, and inactive objects are found too.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (const Transform* child : current->children_) {
            if (child->gameObject().name() == name) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        // A trailing slash leaves an empty rest and ends the search, so "a/" finds the same child
        // as "a".
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return const_cast<Transform*>(current);
}

}  // namespace engine
