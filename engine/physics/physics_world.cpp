#include "engine/physics/physics_world.h"

#include <BulletCollision/CollisionShapes/btConvexPolyhedron.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace physics_detail {

// Broadphase groups: which kinds of objects test against each other (see physics_world.h).
constexpr int kGroupDynamic = 1 << 0;
constexpr int kGroupSolid = 1 << 1;  // static colliders and kinematic bodies
constexpr int kGroupTrigger = 1 << 2;
constexpr int kMaskDynamic = kGroupDynamic | kGroupSolid | kGroupTrigger;
constexpr int kMaskSolid = kGroupDynamic | kGroupTrigger;
constexpr int kMaskTrigger = kGroupDynamic | kGroupSolid | kGroupTrigger;

enum class OwnerKind { Body, Collider };

/// Children added to a compound before its tree is rebuilt (a stage's worth of tiles).
constexpr int kRebalanceAfter = 32;
/// Leaves below which Bullet's top-down rebuild switches to its bottom-up pass, which is cubic in
/// the leaf count: its default of 128 makes one rebuild of a 300-tile level cost ~80M instructions.
constexpr int kBottomUpLeaves = 4;

struct BodyRecord;

/// What a Bullet collision object's user pointer points at.
struct ObjectOwner {
    OwnerKind kind = OwnerKind::Collider;
    BodyRecord* body = nullptr;  ///< The body of the object (for a trigger: the body it is placed on).
};

/// A compound whose local bounds are recomputed once per sync instead of after every removal:
/// taking a stage's tiles out of a level-sized compound would otherwise rescan it per tile.
class BatchedCompound final : public btCompoundShape {
  public:
    BatchedCompound() : btCompoundShape(true, 0) {}
    void recalculateLocalAabb() override { stale_ = true; }
    /// Recomputes the bounds if a removal left them stale; true when it did.
    bool Refresh() {
        if (!stale_) return false;
        stale_ = false;
        btCompoundShape::recalculateLocalAabb();
        return true;
    }

  private:
    bool stale_ = false;
};

/// A hull that also keeps its face planes, for exact ray hits: Bullet's iterative ray-versus-convex
/// cast is off by up to a hundredth of a unit, which a ball that rests on what it hits cannot take.
class HullShape final : public btConvexHullShape {
  public:
    /// Finds the faces of the hull of the points added so far.
    void BuildPlanes();
    /// Outward normals (xyz) and offsets (w): a point p is inside when n.p + w <= 0 for every plane.
    const std::vector<btVector4>& planes() const { return planes_; }
    /// Takes faces found before for the same points.
    void SetPlanes(std::vector<btVector4> planes) { planes_ = std::move(planes); }

  private:
    std::vector<btVector4> planes_;
};

void HullShape::BuildPlanes() {
    planes_.clear();
    const int n = getNumPoints();
    const btVector3* pts = getUnscaledPoints();
    if (n < 4) return;
    btVector3 lo = pts[0], hi = pts[0], centroid(0, 0, 0);
    for (int i = 0; i < n; ++i) {
        lo.setMin(pts[i]);
        hi.setMax(pts[i]);
        centroid += pts[i];
    }
    centroid /= btScalar(n);
    const btScalar tol = btScalar(1e-5) * (btScalar(1) + (hi - lo).length());
    auto addPlane = [&](btVector3 normal) {
        if (normal.length2() < btScalar(1e-20)) return;
        normal.normalize();
        btScalar maxD = -BT_LARGE_FLOAT, minD = BT_LARGE_FLOAT;
        for (int i = 0; i < n; ++i) {
            const btScalar d = normal.dot(pts[i]);
            maxD = std::max(maxD, d);
            minD = std::min(minD, d);
        }
        if (maxD - minD < tol) return;  // flat point set: no volume behind this plane
        for (const btVector4& p : planes_) {
            if (btVector3(p.x(), p.y(), p.z()).dot(normal) > btScalar(1) - btScalar(1e-6)) return;
        }
        planes_.emplace_back(normal.x(), normal.y(), normal.z(), -maxD);
    };
    if (n <= 16) {
        // Every plane through three points with all points behind it is a face (either side).
        for (int i = 0; i < n; ++i) {
            for (int j = i + 1; j < n; ++j) {
                for (int k = j + 1; k < n; ++k) {
                    btVector3 normal = (pts[j] - pts[i]).cross(pts[k] - pts[i]);
                    if (normal.length2() < btScalar(1e-20)) continue;
                    normal.normalize();
                    btScalar maxS = -BT_LARGE_FLOAT, minS = BT_LARGE_FLOAT;
                    for (int m = 0; m < n; ++m) {
                        const btScalar s = normal.dot(pts[m] - pts[i]);
                        maxS = std::max(maxS, s);
                        minS = std::min(minS, s);
                    }
                    if (maxS <= tol)
                        addPlane(normal);
                    else if (minS >= -tol)
                        addPlane(-normal);
                }
            }
        }
    } else {
        initializePolyhedralFeatures();
        if (const btConvexPolyhedron* poly = getConvexPolyhedron()) {
            for (int f = 0; f < poly->m_faces.size(); ++f) {
                const btFace& face = poly->m_faces[f];
                btVector3 normal(face.m_plane[0], face.m_plane[1], face.m_plane[2]);
                if (face.m_indices.size() > 0 &&
                    normal.dot(poly->m_vertices[face.m_indices[0]] - centroid) < 0)
                    normal = -normal;
                addPlane(normal);
            }
        }
    }
}

/// Exact entry of the segment from `a` to `b` (shape space) into `shape`: fraction along the
/// segment and outward normal. A segment starting inside the shape does not hit it.
bool RayShape(const btCollisionShape* shape, const btVector3& a, const btVector3& b, btScalar maxFraction,
              btScalar& fraction, btVector3& normal) {
    const btVector3 d = b - a;
    switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
            btScalar tEnter = 0, tExit = maxFraction;
            int axis = -1;
            btScalar sign = 0;
            for (int i = 0; i < 3; ++i) {
                if (std::abs(d[i]) < btScalar(1e-30)) {
                    if (a[i] < -h[i] || a[i] > h[i]) return false;
                    continue;
                }
                const btScalar inv = btScalar(1) / d[i];
                btScalar t0 = (-h[i] - a[i]) * inv, t1 = (h[i] - a[i]) * inv;
                btScalar s = -1;
                if (t0 > t1) {
                    std::swap(t0, t1);
                    s = 1;
                }
                if (t0 > tEnter || (axis < 0 && t0 >= tEnter)) {
                    if (t0 >= 0) {
                        tEnter = t0;
                        axis = i;
                        sign = s;
                    }
                }
                if (t0 > tEnter) return false;
                tExit = std::min(tExit, t1);
                if (tEnter > tExit) return false;
            }
            if (axis < 0) return false;  // started inside
            // The origin must be outside on the entering axis, else it started inside.
            if (std::abs(a[axis]) < h[axis] && tEnter <= 0) return false;
            fraction = tEnter;
            normal = btVector3(0, 0, 0);
            normal[axis] = sign;
            return true;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
            const btScalar dd = d.dot(d);
            if (dd <= 0) return false;
            const btScalar ad = a.dot(d);
            const btScalar c = a.dot(a) - r * r;
            if (c < 0) return false;  // started inside
            const btScalar disc = ad * ad - dd * c;
            if (disc < 0) return false;
            const btScalar t = (-ad - std::sqrt(disc)) / dd;
            if (t < 0 || t > maxFraction) return false;
            fraction = t;
            normal = (a + d * t).normalized();
            return true;
        }
        case CONVEX_HULL_SHAPE_PROXYTYPE: {
            const auto& planes = static_cast<const HullShape*>(shape)->planes();
            if (planes.empty()) return false;
            btScalar tEnter = -1, tExit = maxFraction;
            btVector3 enterNormal(0, 1, 0);
            for (const btVector4& p : planes) {
                const btVector3 n(p.x(), p.y(), p.z());
                const btScalar dist = n.dot(a) + p.w();
                const btScalar denom = n.dot(d);
                if (std::abs(denom) < btScalar(1e-30)) {
                    if (dist > 0) return false;
                    continue;
                }
                const btScalar t = -dist / denom;
                if (denom < 0) {
                    if (t > tEnter) {
                        tEnter = t;
                        enterNormal = n;
                    }
                } else {
                    tExit = std::min(tExit, t);
                }
                if (tEnter > tExit) return false;
            }
            if (tEnter < 0) return false;  // started inside (or behind)
            fraction = tEnter;
            normal = enterNormal;
            return true;
        }
        default:
            return false;
    }
}

struct ColliderRecord {
    Collider* collider = nullptr;
    BodyRecord* body = nullptr;  ///< Attached body, or nullptr for a static collider.
    bool trigger = false;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  ///< One per part; user pointer = collider.
    std::vector<btTransform> partOffsets;                   ///< Part placement in the collider frame.
    btTransform frame = btTransform::getIdentity();  ///< Collider frame in body space (attached) or world.
    // Own Bullet object: static colliders and triggers.
    std::unique_ptr<btCollisionObject> object;
    std::unique_ptr<btCompoundShape> ownCompound;
    ObjectOwner owner;
    Vec3 bakedScale{1.f};           ///< Scale the shapes were built with.
    std::uint64_t placedStamp = 0;  ///< Transform stamp the Bullet placement was taken from.
    std::size_t listIndex = 0;      ///< Index in statics, body->solids or body->triggers.
};

struct BodyRecord {
    Rigidbody* rb = nullptr;
    std::unique_ptr<BatchedCompound> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectOwner owner;
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    std::uint64_t placedStamp = 0;
    std::uint64_t descendantSeen = 0;
    int group = 0;
    int mask = 0;
    bool massDirty = true;
    /// A dynamic body with no solid collider, kept out of Bullet and integrated by us: it touches
    /// nothing, so Bullet would only spend broadphase updates and solver work on it.
    bool free = false;
    bool boundsDirty = false;   ///< Listed in dirtyBounds.
    int addedSinceBalance = 0;  ///< Children added since the compound's tree was last rebuilt.
    std::size_t listIndex = 0;
};

namespace {

btVector3 ToBt(const Vec3& v) {
    return btVector3(v.x, v.y, v.z);
}
Vec3 FromBt(const btVector3& v) {
    return Vec3(v.x(), v.y(), v.z());
}
btQuaternion ToBt(const Quat& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
Quat FromBt(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

btTransform RigidOf(const Transform& t) {
    return btTransform(ToBt(t.rotation()), ToBt(t.position()));
}

Mat4 RigidMatrix(const Transform& t) {
    return glm::translate(Mat4(1.f), t.position()) * glm::mat4_cast(t.rotation());
}

/// Splits a placement matrix into a rigid frame and a per-axis scale (skew is dropped; a mirror
/// goes into the x scale).
void Decompose(const Mat4& m, btTransform& frame, Vec3& scale) {
    Vec3 cols[3] = {Vec3(m[0]), Vec3(m[1]), Vec3(m[2])};
    for (int i = 0; i < 3; ++i) {
        scale[i] = glm::length(cols[i]);
        cols[i] = scale[i] > 1e-12f ? cols[i] / scale[i] : Vec3(i == 0, i == 1, i == 2);
    }
    glm::mat3 r(cols[0], cols[1], cols[2]);
    if (glm::determinant(r) < 0.f) {
        scale.x = -scale.x;
        r[0] = -r[0];
    }
    const Quat q = glm::normalize(glm::quat_cast(r));
    frame = btTransform(ToBt(q), ToBt(Vec3(m[3])));
}

/// Faces of hulls already built, by their exact points: a level's tiles share a handful of shapes,
/// and finding faces is the costly part of building a hull.
using HullPlaneCache = std::unordered_map<std::string, std::vector<btVector4>>;

std::unique_ptr<btCollisionShape> BuildShape(const ColliderPart& part, const Vec3& scale, btTransform& offset,
                                             HullPlaneCache& planeCache) {
    const Vec3 absScale = glm::abs(scale);
    offset = btTransform::getIdentity();
    std::unique_ptr<btCollisionShape> shape;
    switch (part.kind) {
        case ColliderPart::Kind::Box: {
            offset.setOrigin(ToBt(part.center * scale));
            auto box = std::make_unique<btBoxShape>(ToBt(glm::abs(part.halfExtents) * absScale));
            box->setMargin(0.f);  // exact surfaces: Bullet's default margin lifts hits by 0.04
            shape = std::move(box);
            break;
        }
        case ColliderPart::Kind::Sphere: {
            offset.setOrigin(ToBt(part.center * scale));
            const float s = std::max(absScale.x, std::max(absScale.y, absScale.z));
            shape = std::make_unique<btSphereShape>(std::abs(part.radius) * s);
            break;
        }
        case ColliderPart::Kind::Hull: {
            if (part.points.empty()) return nullptr;
            auto hull = std::make_unique<HullShape>();
            std::string key;
            key.reserve(part.points.size() * sizeof(Vec3));
            for (const Vec3& p : part.points) {
                const Vec3 scaled = p * scale;
                hull->addPoint(ToBt(scaled), false);
                key.append(reinterpret_cast<const char*>(&scaled), sizeof(scaled));
            }
            hull->recalcLocalAabb();
            hull->setMargin(0.f);
            if (auto it = planeCache.find(key); it != planeCache.end()) {
                hull->SetPlanes(it->second);
            } else {
                hull->BuildPlanes();
                if (planeCache.size() > 4096) planeCache.clear();  // bounded: shapes are few in practice
                planeCache.emplace(std::move(key), hull->planes());
            }
            shape = std::move(hull);
            break;
        }
    }
    return shape;
}

template <class T>
void SwapRemove(std::vector<T*>& list, std::size_t index) {
    if (index + 1 < list.size()) {
        list[index] = list.back();
        list[index]->listIndex = index;
    }
    list.pop_back();
}

/// The collider a contact or ray touched: a compound's child (by index) or the object's own shape.
Collider* ColliderOfShape(const btCollisionObject* object, int childIndex) {
    const btCollisionShape* shape = object->getCollisionShape();
    if (shape->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) {
            // A compound collider's own object with a single contact source: any piece names it.
            if (compound->getNumChildShapes() == 0) return nullptr;
            childIndex = 0;
        }
        shape = compound->getChildShape(childIndex);
    }
    return static_cast<Collider*>(shape->getUserPointer());
}

/// Keeps pairs of the same body apart on top of the group/mask test.
class PairFilter final : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
        if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
            !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
            return false;
        }
        const auto* oa = static_cast<const ObjectOwner*>(
            static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
        const auto* ob = static_cast<const ObjectOwner*>(
            static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
        return !oa || !ob || !oa->body || oa->body != ob->body;
    }
};

/// Nearest exact hit on a collider whose layer is in the mask: the broadphase finds the objects,
/// a compound's own tree finds its children, and the layer of each child is checked before its
/// exact test.
class LayerRayQuery final : public btBroadphaseRayCallback {
  public:
    LayerRayQuery(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers,
                  btAlignedObjectArray<const btDbvtNode*>& stack)
        : from_(from), to_(to), layerMask_(layerMask), hitTriggers_(hitTriggers), stack_(stack) {
        SetRay(from, to, *this);
    }

    /// Fills the ray-box acceleration data of `cb` for the segment from `a` to `b`.
    static void SetRay(const btVector3& a, const btVector3& b, btBroadphaseRayCallback& cb) {
        btVector3 dir = b - a;
        dir.normalize();
        for (int i = 0; i < 3; ++i) {
            cb.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
            cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
        }
        cb.m_lambda_max = dir.dot(b - a);
    }

    bool process(const btBroadphaseProxy* proxy) override {
        const int group = proxy->m_collisionFilterGroup;
        if (group == 0 || (!hitTriggers_ && (group & kGroupTrigger))) return true;
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const btTransform& world = object->getWorldTransform();
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape->isCompound()) {
            TestChild(shape, world, object);
            return true;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const btTransform inv = world.inverse();
        const btVector3 a = inv * from_;
        const btVector3 b = inv * to_;
        if (const btDbvt* tree = compound->getDynamicAabbTree(); tree && tree->m_root) {
            struct Leaves : btDbvt::ICollide {
                LayerRayQuery* q;
                const btCompoundShape* compound;
                const btMatrix3x3* basis;
                btVector3 a, b;
                void Process(const btDbvtNode* leaf) override {
                    const int i = leaf->dataAsInt;
                    q->TestLocalChild(compound->getChildShape(i), compound->getChildTransform(i), a, b,
                                      *basis);
                }
            } leaves;
            leaves.q = this;
            leaves.compound = compound;
            leaves.basis = &world.getBasis();
            leaves.a = a;
            leaves.b = b;
            struct LocalRay : btBroadphaseRayCallback {
                bool process(const btBroadphaseProxy*) override { return true; }
            } local;
            SetRay(a, b, local);
            tree->rayTestInternal(tree->m_root, a, b, local.m_rayDirectionInverse, local.m_signs,
                                  local.m_lambda_max, btVector3(0, 0, 0), btVector3(0, 0, 0), stack_, leaves);
        } else {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                TestChild(compound->getChildShape(i), world * compound->getChildTransform(i), object);
            }
        }
        return true;
    }

    void TestChild(const btCollisionShape* shape, const btTransform& placement,
                   const btCollisionObject* object) {
        auto* c = static_cast<Collider*>(shape->getUserPointer());
        if (!c || !(layerMask_ & (1 << c->gameObject().layer()))) return;
        const btTransform inv = placement.inverse();
        btScalar t = 0;
        btVector3 n;
        if (!RayShape(shape, inv * from_, inv * to_, fraction, t, n)) return;
        if (collider && t >= fraction) return;
        fraction = t;
        normal = placement.getBasis() * n;
        collider = c;
        (void)object;
    }

    /// TestChild for a compound's child at `child` in the compound's frame, with the ray from `a` to
    /// `b` already in that frame and `basis` the compound's world rotation (for the normal).
    void TestLocalChild(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                        const btVector3& b, const btMatrix3x3& basis) {
        auto* c = static_cast<Collider*>(shape->getUserPointer());
        if (!c || !(layerMask_ & (1 << c->gameObject().layer()))) return;
        btScalar t = 0;
        btVector3 n;
        if (!RayShape(shape, child.invXform(a), child.invXform(b), fraction, t, n)) return;
        if (collider && t >= fraction) return;
        fraction = t;
        normal = basis * (child.getBasis() * n);
        collider = c;
    }

    Collider* collider = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 1, 0};

  private:
    btVector3 from_, to_;
    int layerMask_;
    bool hitTriggers_;
    btAlignedObjectArray<const btDbvtNode*>& stack_;
};

struct TriggerPair {
    std::uint64_t first;  ///< Collider ids, trigger (or lower id) first.
    std::uint64_t second;
    Collider* a;
    Collider* b;
    bool operator<(const TriggerPair& o) const {
        return first != o.first ? first < o.first : second < o.second;
    }
    bool operator==(const TriggerPair& o) const { return first == o.first && second == o.second; }
};

}  // namespace
}  // namespace physics_detail

using namespace physics_detail;

struct PhysicsWorld::Impl {
    Impl() : dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        world.getPairCache()->setOverlapFilterCallback(&filter);
        // Static objects are re-bounded by the sync when they move, not by Bullet every step.
        world.setForceUpdateAllAabbs(false);
        world.setGravity(ToBt(kDefaultGravity));
    }

    ~Impl() {
        // Normally empty by now: the world's objects are destroyed before the services.
        while (!statics.empty())
            Unregister(*statics.back());
        while (!bodies.empty())
            DestroyBody(*bodies.back(), false);
    }

    // --- bodies ---------------------------------------------------------------------------

    BodyRecord& CreateBody(Rigidbody& rb) {
        auto* rec = new BodyRecord();
        rec->rb = &rb;
        rb.record_ = rec;
        rec->owner.kind = OwnerKind::Body;
        rec->owner.body = rec;
        rec->compound = std::make_unique<BatchedCompound>();
        btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic() ? 0.f : rb.mass(), nullptr,
                                                      rec->compound.get());
        rec->body = std::make_unique<btRigidBody>(info);
        rec->body->setUserPointer(&rec->owner);
        rec->body->setWorldTransform(RigidOf(rb.transform()));
        rec->body->setInterpolationWorldTransform(rec->body->getWorldTransform());
        rec->placedStamp = rb.transform().worldChangeStamp();
        rec->descendantSeen = rb.transform().descendantChangeStamp();
        rec->listIndex = bodies.size();
        bodies.push_back(rec);
        ApplyBodySettings(*rec, false);
        rec->body->setLinearVelocity(ToBt(rb.velocity_));
        rec->body->setAngularVelocity(ToBt(rb.angularVelocity_));
        return *rec;
    }

    /// Removes the body; its colliders are queued to find their new owner at the next sync.
    void DestroyBody(BodyRecord& rec, bool requeue) {
        rec.rb->velocity_ = FromBt(rec.body->getLinearVelocity());
        rec.rb->angularVelocity_ = FromBt(rec.body->getAngularVelocity());
        for (auto* list : {&rec.solids, &rec.triggers}) {
            while (!list->empty()) {
                Collider* c = list->back()->collider;
                Unregister(*list->back());
                if (requeue) pendingColliders.emplace_back(c);
            }
        }
        Extract(rec);
        std::erase(dirtyBounds, &rec);
        rec.rb->record_ = nullptr;
        SwapRemove(bodies, rec.listIndex);
        delete &rec;
    }

    void BodyFilter(const BodyRecord& rec, int& group, int& mask) const {
        if (!rec.rb->detectCollisions() || rec.compound->getNumChildShapes() == 0) {
            group = mask = 0;  // simulated, touching nothing
        } else if (rec.rb->isKinematic()) {
            group = kGroupSolid;
            mask = kMaskSolid;
        } else {
            group = kGroupDynamic;
            mask = kMaskDynamic;
        }
    }

    /// Puts the body's flags, mass and filter in line with its component; re-inserts it into the
    /// Bullet world when something Bullet only reads on insertion changed.
    void ApplyBodySettings(BodyRecord& rec, bool inWorld) {
        Rigidbody& rb = *rec.rb;
        btRigidBody& body = *rec.body;
        if (inWorld) Extract(rec);
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        body.setCollisionFlags(flags);
        body.setFlags(rb.useGravity() ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                      : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        UpdateMass(rec);
        if (rb.isKinematic()) {
            body.setActivationState(DISABLE_DEACTIVATION);
        } else {
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        BodyFilter(rec, rec.group, rec.mask);
        Insert(rec);
        for (ColliderRecord* t : rec.triggers)
            RefreshTriggerFilter(*t);
    }

    void UpdateMass(BodyRecord& rec) {
        rec.massDirty = false;
        btRigidBody& body = *rec.body;
        if (rec.rb->isKinematic()) {
            body.setMassProps(0.f, btVector3(0, 0, 0));
        } else {
            const float mass = rec.rb->mass();
            btVector3 inertia(mass, mass, mass);  // no collider: a unit sphere-ish tensor, never pushed
            if (rec.compound->getNumChildShapes() > 0) {
                rec.compound->Refresh();
                rec.compound->calculateLocalInertia(mass, inertia);
            }
            body.setMassProps(mass, inertia);
        }
        body.updateInertiaTensor();
    }

    void RefreshBodyFilter(BodyRecord& rec) {
        int group = 0, mask = 0;
        BodyFilter(rec, group, mask);
        if (group == rec.group && mask == rec.mask) return;
        const btVector3 v = rec.body->getLinearVelocity();
        const btVector3 w = rec.body->getAngularVelocity();
        Extract(rec);
        rec.group = group;
        rec.mask = mask;
        Insert(rec);
        rec.body->setLinearVelocity(v);
        rec.body->setAngularVelocity(w);
    }

    /// Adds the body to Bullet with its group and mask, or keeps it free (see BodyRecord::free).
    void Insert(BodyRecord& rec) {
        btRigidBody& body = *rec.body;
        rec.free = !rec.rb->isKinematic() && rec.compound->getNumChildShapes() == 0;
        if (rec.free) {
            body.setGravity(ToBt(gravity));  // as Bullet's addRigidBody does
        } else {
            world.addRigidBody(&body, rec.group, rec.mask);
        }
        if (!rec.rb->useGravity()) body.setGravity(btVector3(0, 0, 0));
    }

    void Extract(BodyRecord& rec) {
        if (!rec.free) world.removeRigidBody(rec.body.get());
        rec.free = false;
    }

    /// One step of the free bodies, the way Bullet steps a body without contacts: gravity into the
    /// velocity, then the transform along the new velocities; written back to the transforms.
    void StepFreeBodies(float dt) {
        for (BodyRecord* rec : bodies) {
            if (!rec->free) continue;
            btRigidBody& body = *rec->body;
            const btVector3 v = body.getLinearVelocity() + body.getGravity() * body.getInvMass() * dt;
            const btVector3& w = body.getAngularVelocity();
            if (v.isZero() && w.isZero()) continue;  // at rest: nothing to write back
            body.setLinearVelocity(v);
            btTransform next;
            btTransformUtil::integrateTransform(body.getWorldTransform(), v, w, dt, next);
            body.setWorldTransform(next);
            body.setInterpolationWorldTransform(next);
            Transform& tr = rec->rb->transform();
            tr.SetPositionAndRotation(FromBt(next.getOrigin()), FromBt(next.getRotation()));
            rec->placedStamp = tr.worldChangeStamp();
            for (ColliderRecord* trig : rec->triggers)
                PlaceOwnObject(*trig, next);
        }
    }

    void UpdateAabb(btCollisionObject& object) {
        if (object.getBroadphaseHandle()) world.updateSingleAabb(&object);
    }

    void MarkBoundsDirty(BodyRecord& body) {
        if (body.boundsDirty) return;
        body.boundsDirty = true;
        dirtyBounds.push_back(&body);
    }

    void PlaceBody(BodyRecord& rec) {
        const btTransform t = RigidOf(rec.rb->transform());
        rec.body->setWorldTransform(t);
        if (!rec.rb->isKinematic()) {
            // A teleport: no swept motion between the old and the new placement.
            rec.body->setInterpolationWorldTransform(t);
            rec.body->activate(true);
        }
        UpdateAabb(*rec.body);
        rec.placedStamp = rec.rb->transform().worldChangeStamp();
        for (ColliderRecord* trig : rec.triggers)
            PlaceOwnObject(*trig, t);
    }

    // --- colliders ------------------------------------------------------------------------

    /// The record of the nearest enabled, awake Rigidbody on `c`'s object or above it.
    BodyRecord* ResolveBody(Collider& c) {
        for (Transform* t = &c.transform(); t; t = t->parent()) {
            for (const auto& comp : t->gameObject().components()) {
                auto* rb = dynamic_cast<Rigidbody*>(comp.get());
                if (!rb || !rb->isActiveAndEnabled()) continue;
                return rb->record_ ? rb->record_ : &CreateBody(*rb);
            }
        }
        return nullptr;
    }

    /// Highest local stamp on the path from `c` up to (not including) `stop`; `reached` tells
    /// whether `stop` is still an ancestor.
    static std::uint64_t ChainStamp(const Transform& from, const Transform* stop, bool& reached) {
        std::uint64_t stamp = 0;
        const Transform* t = &from;
        for (; t && t != stop; t = t->parent())
            stamp = std::max(stamp, t->localChangeStamp());
        reached = t == stop;
        return stamp;
    }

    void Register(Collider& c) {
        auto* rec = new ColliderRecord();
        rec->collider = &c;
        rec->trigger = c.isTrigger();
        c.record_ = rec;
        rec->body = ResolveBody(c);

        parts.clear();
        c.AppendParts(parts);
        const Transform& t = c.transform();
        Mat4 placement = t.localToWorldMatrix();
        if (rec->body) placement = glm::inverse(RigidMatrix(rec->body->rb->transform())) * placement;
        Vec3 scale;
        Decompose(placement, rec->frame, scale);
        rec->bakedScale = glm::abs(scale);
        for (const ColliderPart& part : parts) {
            btTransform offset;
            auto shape = BuildShape(part, scale, offset, hullPlanes);
            if (!shape) continue;
            shape->setUserPointer(&c);
            rec->shapes.push_back(std::move(shape));
            rec->partOffsets.push_back(offset);
        }

        if (rec->body && !rec->trigger) {
            BodyRecord& body = *rec->body;
            const bool wasEmpty = body.compound->getNumChildShapes() == 0;
            for (std::size_t i = 0; i < rec->shapes.size(); ++i) {
                rec->shapes[i]->setUserIndex(body.compound->getNumChildShapes());
                body.compound->addChildShape(rec->frame * rec->partOffsets[i], rec->shapes[i].get());
            }
            body.addedSinceBalance += static_cast<int>(rec->shapes.size());
            rec->listIndex = body.solids.size();
            body.solids.push_back(rec);
            rec->placedStamp = ChainStampOf(*rec);
            body.massDirty = true;
            MarkBoundsDirty(body);
            if (wasEmpty && !rec->shapes.empty()) RefreshBodyFilter(body);
            return;
        }

        // Own object: a static collider, or a trigger placed relative to its body.
        rec->owner.kind = OwnerKind::Collider;
        rec->owner.body = rec->body;
        rec->object = std::make_unique<btCollisionObject>();
        rec->object->setUserPointer(&rec->owner);
        if (rec->shapes.size() == 1) {
            rec->object->setCollisionShape(rec->shapes.front().get());
        } else {
            rec->ownCompound = std::make_unique<btCompoundShape>(rec->shapes.size() > 4,
                                                                 static_cast<int>(rec->shapes.size()));
            for (std::size_t i = 0; i < rec->shapes.size(); ++i) {
                rec->ownCompound->addChildShape(rec->partOffsets[i], rec->shapes[i].get());
            }
            rec->object->setCollisionShape(rec->ownCompound.get());
        }
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (rec->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        rec->object->setCollisionFlags(flags);
        // Triggers stay awake so that they test against sleeping statics; solid statics sleep and
        // are re-bounded only when moved.
        rec->object->forceActivationState(rec->trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        int group = 0, mask = 0;
        ObjectFilter(*rec, group, mask);
        if (rec->body) {
            PlaceOwnObject(*rec, rec->body->body->getWorldTransform());
            rec->listIndex = rec->body->triggers.size();
            rec->body->triggers.push_back(rec);
            rec->placedStamp = ChainStampOf(*rec);
        } else {
            PlaceOwnObject(*rec, btTransform::getIdentity());
            rec->listIndex = statics.size();
            statics.push_back(rec);
            rec->placedStamp = t.worldChangeStamp();
        }
        world.addCollisionObject(rec->object.get(), group, mask);
    }

    std::uint64_t ChainStampOf(const ColliderRecord& rec) const {
        bool reached = false;
        return ChainStamp(rec.collider->transform(), rec.body ? &rec.body->rb->transform() : nullptr,
                          reached);
    }

    void ObjectFilter(const ColliderRecord& rec, int& group, int& mask) const {
        if (rec.shapes.empty() || (rec.body && !rec.body->rb->detectCollisions())) {
            group = mask = 0;
        } else if (rec.trigger) {
            group = kGroupTrigger;
            mask = kMaskTrigger;
        } else {
            group = kGroupSolid;
            mask = kMaskSolid;
        }
    }

    void RefreshTriggerFilter(ColliderRecord& rec) {
        int group = 0, mask = 0;
        ObjectFilter(rec, group, mask);
        btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
        if (proxy && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return;
        world.removeCollisionObject(rec.object.get());
        world.addCollisionObject(rec.object.get(), group, mask);
    }

    void PlaceOwnObject(ColliderRecord& rec, const btTransform& base) {
        btTransform t = base * rec.frame;
        if (rec.shapes.size() == 1) t = t * rec.partOffsets.front();
        rec.object->setWorldTransform(t);
        if (rec.object->getBroadphaseHandle()) world.updateSingleAabb(rec.object.get());
    }

    void Unregister(ColliderRecord& rec) {
        if (rec.body && !rec.trigger) {
            BodyRecord& body = *rec.body;
            for (auto& shape : rec.shapes) {
                const int index = shape->getUserIndex();
                body.compound->removeChildShapeByIndex(index);
                // The last child moved into the freed slot.
                if (index < body.compound->getNumChildShapes())
                    body.compound->getChildShape(index)->setUserIndex(index);
            }
            SwapRemove(body.solids, rec.listIndex);
            body.massDirty = true;
            MarkBoundsDirty(body);
            if (body.compound->getNumChildShapes() == 0) RefreshBodyFilter(body);
        } else {
            world.removeCollisionObject(rec.object.get());
            SwapRemove(rec.body ? rec.body->triggers : statics, rec.listIndex);
        }
        rec.collider->record_ = nullptr;
        delete &rec;
    }

    void Reregister(ColliderRecord& rec) {
        Collider& c = *rec.collider;
        Unregister(rec);
        Register(c);
    }

    // --- sync -----------------------------------------------------------------------------

    void Sync() {
        // Queries come several to a frame; with nothing added and nothing moved there is no work.
        const std::uint64_t stamp = Transform::LatestChangeStamp();
        if (stamp == syncedStamp && pendingBodies.empty() && pendingColliders.empty() && dirtyBounds.empty())
            return;
        SyncAll();
        syncedStamp = stamp;
    }

    void SyncAll() {
        if (!pendingBodies.empty()) {
            auto pending = std::move(pendingBodies);
            pendingBodies.clear();
            for (const Ref<Rigidbody>& ref : pending) {
                Rigidbody* rb = ref.get();
                if (!rb || !rb->isActiveAndEnabled() || rb->record_) continue;
                CreateBody(*rb);
                // Colliders below that belonged to an outer body (or to none) now belong to this one.
                for (Collider* c : rb->GetComponentsInChildren<Collider>()) {
                    if (c->record_ && ResolveBody(*c) != c->record_->body) Reregister(*c->record_);
                }
            }
        }
        if (!pendingColliders.empty()) {
            auto pending = std::move(pendingColliders);
            pendingColliders.clear();
            for (const Ref<Collider>& ref : pending) {
                Collider* c = ref.get();
                if (c && !c->record_ && c->isActiveAndEnabled()) Register(*c);
            }
        }
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            BodyRecord& body = *bodies[i];
            const Transform& t = body.rb->transform();
            if (t.worldChangeStamp() != body.placedStamp) PlaceBody(body);
            if (t.descendantChangeStamp() != body.descendantSeen) {
                body.descendantSeen = t.descendantChangeStamp();
                CheckAttached(body);
            }
        }
        for (std::size_t i = 0; i < statics.size();) {
            ColliderRecord& rec = *statics[i];
            const Transform& t = rec.collider->transform();
            if (t.worldChangeStamp() == rec.placedStamp) {
                ++i;
                continue;
            }
            if (ResolveBody(*rec.collider) != nullptr) {
                Reregister(rec);  // moved under a body; the swap brought another record to slot i
                continue;
            }
            Mat4 m = t.localToWorldMatrix();
            Vec3 scale;
            btTransform frame;
            Decompose(m, frame, scale);
            if (glm::any(glm::greaterThan(glm::abs(glm::abs(scale) - rec.bakedScale), Vec3(1e-6f)))) {
                Reregister(rec);  // shapes are baked with the scale
                continue;
            }
            rec.frame = frame;
            PlaceOwnObject(rec, btTransform::getIdentity());
            rec.placedStamp = t.worldChangeStamp();
            ++i;
        }
        for (BodyRecord* body : dirtyBounds) {
            body->boundsDirty = false;
            body->compound->Refresh();
            // Children inserted one by one leave a lopsided tree; a level built in one go is
            // rebuilt once, which makes its ray casts several times faster.
            if (body->addedSinceBalance >= kRebalanceAfter && body->compound->getDynamicAabbTree()) {
                body->compound->getDynamicAabbTree()->optimizeTopDown(kBottomUpLeaves);
                body->addedSinceBalance = 0;
            }
            UpdateAabb(*body->body);
            if (body->massDirty && !body->rb->isKinematic()) UpdateMass(*body);
        }
        dirtyBounds.clear();
    }

    /// Re-registers the attached colliders whose placement under the body changed or that left it.
    void CheckAttached(BodyRecord& body) {
        const Transform* stop = &body.rb->transform();
        changed.clear();
        for (auto* list : {&body.solids, &body.triggers}) {
            for (ColliderRecord* rec : *list) {
                bool reached = false;
                const std::uint64_t stamp = ChainStamp(rec->collider->transform(), stop, reached);
                if (!reached || stamp != rec->placedStamp) changed.push_back(rec->collider);
            }
        }
        for (Collider* c : changed) {
            if (c->record_) Reregister(*c->record_);
        }
    }

    void WriteBack() {
        for (BodyRecord* rec : bodies) {
            if (rec->free || rec->rb->isKinematic() || !rec->body->isActive()) continue;
            const btTransform& t = rec->body->getWorldTransform();
            Transform& tr = rec->rb->transform();
            tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
            rec->placedStamp = tr.worldChangeStamp();
            for (ColliderRecord* trig : rec->triggers)
                PlaceOwnObject(*trig, t);
        }
    }

    // --- triggers -------------------------------------------------------------------------

    void CollectOverlaps(std::vector<TriggerPair>& out) {
        out.clear();
        const int count = dispatcher.getNumManifolds();
        for (int i = 0; i < count; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            const bool triggerA = a->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            const bool triggerB = b->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
            if (!triggerA && !triggerB) continue;
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                if (pt.getDistance() > 0.f) continue;
                Collider* ca = ColliderOfShape(a, pt.m_index0);
                Collider* cb = ColliderOfShape(b, pt.m_index1);
                if (!ca || !cb || &ca->gameObject() == &cb->gameObject()) break;
                // The trigger side first; between two triggers the older collider first.
                if ((!triggerA && triggerB) || (triggerA && triggerB && cb->id() < ca->id()))
                    std::swap(ca, cb);
                out.push_back(TriggerPair{ca->id(), cb->id(), ca, cb});
                break;
            }
        }
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    void RaiseTriggerEnters() {
        CollectOverlaps(current);
        entered.clear();
        for (const TriggerPair& p : current) {
            if (!std::binary_search(previous.begin(), previous.end(), p)) entered.push_back(p);
        }
        std::swap(previous, current);
        if (entered.empty()) return;
        // Handles first: a receiver's callback may destroy or switch off anything, including the
        // other side of a later pair.
        std::vector<std::pair<Ref<Collider>, Ref<Collider>>> deliveries;
        deliveries.reserve(entered.size());
        for (const TriggerPair& p : entered)
            deliveries.emplace_back(p.a, p.b);
        World& w = Engine::Get().world();
        auto deliver = [&](const Ref<Collider>& receiver, const Ref<Collider>& other) {
            Collider* r = receiver.get();
            Collider* o = other.get();
            if (!r || !o || !r->isActiveAndEnabled() || r->gameObject().destroying() ||
                o->gameObject().destroying())
                return;
            w.DeliverTriggerEnter(r->gameObject(), *o);
        };
        for (const auto& [a, b] : deliveries) {
            deliver(a, b);
            deliver(b, a);
        }
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world;
    PairFilter filter;
    Vec3 gravity = kDefaultGravity;

    std::vector<BodyRecord*> bodies;
    std::vector<ColliderRecord*> statics;
    std::vector<Ref<Collider>> pendingColliders;
    std::vector<Ref<Rigidbody>> pendingBodies;
    std::vector<BodyRecord*> dirtyBounds;
    std::uint64_t syncedStamp = 0;  ///< Transform::LatestChangeStamp() at the end of the last sync.
    std::vector<TriggerPair> previous, current, entered;
    // Scratch buffers kept to avoid allocations per sync.
    std::vector<ColliderPart> parts;
    HullPlaneCache hullPlanes;  ///< Faces of the hulls built so far, by their points.
    std::vector<Collider*> changed;
    btAlignedObjectArray<const btDbvtNode*> rayStack;
};

}  // namespace engine

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::FixedStep(float fixedDeltaTime) {
    impl_->Sync();
    if (fixedDeltaTime > 0.f) {
        impl_->world.stepSimulation(fixedDeltaTime, 0);
        impl_->StepFreeBodies(fixedDeltaTime);
    }
    impl_->WriteBack();
    impl_->RaiseTriggerEnters();
}

void PhysicsWorld::SceneUnloading() {
    SetGravity(kDefaultGravity);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, int layerMask,
                                                QueryTriggerInteraction triggers) {
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0.f) || !std::isfinite(length) || std::isnan(maxDistance) ||
        !std::isfinite(origin.x + origin.y + origin.z)) {
        return std::nullopt;
    }
    // Far enough for any scene, near enough for single-precision fractions to stay meaningful.
    constexpr float kLongestRay = 1e5f;
    maxDistance = std::min(maxDistance, kLongestRay);
    impl_->Sync();
    const Vec3 dir = direction / length;
    // Cast a little further than asked so that a surface exactly at maxDistance is found, then
    // judge the distance ourselves.
    const float slack = 1e-5f * std::max(1.f, maxDistance);
    const float castLength = maxDistance + slack;
    const btVector3 from = ToBt(origin);
    const btVector3 to = ToBt(origin + dir * castLength);
    LayerRayQuery query(from, to, layerMask, triggers == QueryTriggerInteraction::Collide, impl_->rayStack);
    impl_->broadphase.rayTest(from, to, query);
    if (!query.collider) return std::nullopt;
    const float distance = query.fraction * castLength;
    if (distance > maxDistance + slack * 0.5f) return std::nullopt;
    RaycastHit hit;
    hit.distance = std::min(distance, maxDistance);
    hit.point = origin + dir * distance;
    hit.normal = NormalizeOrZero(FromBt(query.normal));
    hit.collider = query.collider;
    hit.transform = &query.collider->transform();
    return hit;
}

Vec3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vec3 gravity) {
    impl_->gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    for (BodyRecord* rec : impl_->bodies) {
        if (rec->free) rec->body->setGravity(ToBt(gravity));  // Bullet sets only the bodies it holds
        if (!rec->rb->useGravity()) rec->body->setGravity(btVector3(0, 0, 0));
        rec->body->activate(true);
    }
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
}

std::size_t PhysicsWorld::bulletObjectCount() const {
    return static_cast<std::size_t>(impl_->world.getNumCollisionObjects());
}

btDiscreteDynamicsWorld& PhysicsWorld::bulletWorld() {
    return impl_->world;
}

void PhysicsWorld::ColliderEnabled(Collider& collider) {
    impl_->pendingColliders.emplace_back(&collider);
}

void PhysicsWorld::ColliderDisabled(Collider& collider) {
    if (collider.record_) impl_->Unregister(*collider.record_);
}

void PhysicsWorld::ColliderChanged(Collider& collider) {
    if (!collider.record_) return;  // not simulated (or already queued): picked up when registered
    impl_->Unregister(*collider.record_);
    impl_->pendingColliders.emplace_back(&collider);
}

void PhysicsWorld::RigidbodyEnabled(Rigidbody& body) {
    impl_->pendingBodies.emplace_back(&body);
}

void PhysicsWorld::RigidbodyDisabled(Rigidbody& body) {
    if (body.record_) impl_->DestroyBody(*body.record_, true);
}

void PhysicsWorld::RigidbodyChanged(Rigidbody& body) {
    if (!body.record_) return;
    const btVector3 v = body.record_->body->getLinearVelocity();
    const btVector3 w = body.record_->body->getAngularVelocity();
    impl_->ApplyBodySettings(*body.record_, true);
    body.record_->body->setLinearVelocity(body.isKinematic() ? btVector3(0, 0, 0) : v);
    body.record_->body->setAngularVelocity(body.isKinematic() ? btVector3(0, 0, 0) : w);
}

Vec3 PhysicsWorld::BodyVelocity(const Rigidbody& body) const {
    return body.record_ ? FromBt(body.record_->body->getLinearVelocity()) : body.velocity_;
}

Vec3 PhysicsWorld::BodyAngularVelocity(const Rigidbody& body) const {
    return body.record_ ? FromBt(body.record_->body->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorld::SetBodyVelocity(Rigidbody& body, Vec3 velocity) {
    if (!body.record_) return;
    body.record_->body->setLinearVelocity(ToBt(velocity));
    body.record_->body->activate(true);
}

void PhysicsWorld::SetBodyAngularVelocity(Rigidbody& body, Vec3 angularVelocity) {
    if (!body.record_) return;
    body.record_->body->setAngularVelocity(ToBt(angularVelocity));
    body.record_->body->activate(true);
}

void InstallPhysics(Engine& engine) {
    if (engine.TryService<PhysicsWorld>()) return;
    engine.AddService<PhysicsWorld>();
}

PhysicsWorld* CurrentPhysics() {
    Engine* e = Engine::Current();
    return e ? e->TryService<PhysicsWorld>() : nullptr;
}

}  // namespace engine
