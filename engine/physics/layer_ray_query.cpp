#include "engine/physics/layer_ray_query.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/exact_ray.h"
#include "engine/physics/physics_records.h"

namespace engine::physics_detail {

namespace {

bool InMask(const Collider* c, int layerMask) {
    return c && (layerMask & (1 << c->gameObject().layer()));
}

/// Fills the ray-box acceleration data of `cb` for the segment from `a` to `b`.
void SetRay(const btVector3& a, const btVector3& b, btBroadphaseRayCallback& cb) {
    btVector3 dir = b - a;
    dir.normalize();
    for (int i = 0; i < 3; ++i) {
        cb.m_rayDirectionInverse[i] = dir[i] == btScalar(0) ? BT_LARGE_FLOAT : btScalar(1) / dir[i];
        cb.m_signs[i] = cb.m_rayDirectionInverse[i] < 0;
    }
    cb.m_lambda_max = dir.dot(b - a);
}

bool Searchable(const btBroadphaseProxy* proxy, bool hitTriggers) {
    const int group = proxy->m_collisionFilterGroup;
    return group != 0 && (hitTriggers || !(group & kGroupTrigger));
}

}  // namespace

Collider* ColliderOfShape(const btCollisionObject* object, int childIndex) {
    if (object->getUserIndex() == kBodyObject) {
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body->children.empty()) return nullptr;
        // A contact that names no child (a compound's single contact source): any piece names it.
        if (childIndex < 0 || childIndex >= static_cast<int>(body->children.size())) childIndex = 0;
        return body->children[static_cast<std::size_t>(childIndex)].collider;
    }
    return static_cast<const ColliderRecord*>(object->getUserPointer())->collider;
}

bool RaySearch::Nearer(btScalar t, const Collider* owner) const {
    // Two surfaces at the very same distance (the shared edge of two tiles): the older collider,
    // whatever order the pieces were visited in.
    return !collider || t < fraction || (t == fraction && owner->id() < collider->id());
}

void RaySearch::TestWorld(const btCollisionShape* shape, const btTransform& placement, Collider* owner,
                          int layerMask) {
    if (!InMask(owner, layerMask)) return;
    const btTransform inv = placement.inverse();
    btScalar t = 0;
    btVector3 n;
    if (!RayShape(shape, inv * from, inv * to, fraction, t, n)) return;
    if (!Nearer(t, owner)) return;
    fraction = t;
    normal = placement.getBasis() * n;
    collider = owner;
}

void RaySearch::TestLocal(const btCollisionShape* shape, const btTransform& child, const btVector3& a,
                          const btVector3& b, const btMatrix3x3& basis, Collider* owner, int layerMask) {
    if (!InMask(owner, layerMask)) return;
    btScalar t = 0;
    btVector3 n;
    if (!RayShape(shape, child.invXform(a), child.invXform(b), fraction, t, n)) return;
    if (!Nearer(t, owner)) return;
    fraction = t;
    normal = basis * (child.getBasis() * n);
    collider = owner;
}

void SearchCompoundTree(RaySearch& search, const btCollisionObject* object, const btCompoundShape* compound,
                        int layerMask, btAlignedObjectArray<const btDbvtNode*>& stack) {
    // Down the compound's own tree, in the compound's frame.
    const btDbvt* tree = compound->getDynamicAabbTree();
    const btTransform& world = object->getWorldTransform();
    const btTransform inv = world.inverse();
    struct Leaves : btDbvt::ICollide {
        RaySearch* search;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        const btMatrix3x3* basis;
        btVector3 a, b;
        int layerMask;
        void Process(const btDbvtNode* leaf) override {
            const int i = leaf->dataAsInt;
            search->TestLocal(compound->getChildShape(i), compound->getChildTransform(i), a, b, *basis,
                              ColliderOfShape(object, i), layerMask);
        }
    } leaves;
    leaves.search = &search;
    leaves.object = object;
    leaves.compound = compound;
    leaves.basis = &world.getBasis();
    leaves.a = inv * search.from;
    leaves.b = inv * search.to;
    leaves.layerMask = layerMask;
    struct LocalRay : btBroadphaseRayCallback {
        bool process(const btBroadphaseProxy*) override { return true; }
    } local;
    SetRay(leaves.a, leaves.b, local);
    tree->rayTestInternal(tree->m_root, leaves.a, leaves.b, local.m_rayDirectionInverse, local.m_signs,
                          local.m_lambda_max, btVector3(0, 0, 0), btVector3(0, 0, 0), stack, leaves);
}

// World units of room around the rays that a gathering of pieces covers.
constexpr btScalar kGatherMargin = 2;

void RayBatch::Forget() {
    cached_ = nullptr;
}

void RayBatch::Gather(const btCollisionObject* object, const btCompoundShape* compound,
                      const btDbvtVolume& bounds, const btVector3& u) {
    candidates_.clear();
    struct Children : btDbvt::ICollide {
        std::vector<Candidate>* out;
        const btCollisionObject* object;
        const btCompoundShape* compound;
        void Process(const btDbvtNode* leaf) override {
            const int i = leaf->dataAsInt;
            out->push_back(Candidate{compound->getChildShape(i), &compound->getChildTransform(i),
                                     leaf->volume, ColliderOfShape(object, i), 0});
        }
    } children;
    children.out = &candidates_;
    children.object = object;
    children.compound = compound;
    const btDbvt* tree = compound->getDynamicAabbTree();
    tree->collideTVNoStackAlloc(tree->m_root, bounds, stack_, children);
    // Nearest first along the first ray's direction u. For a ray whose direction d has
    // c = d.u > 0, a point of it nearer than distance s lies below a.u + s c along u, so once a
    // piece's bounds start beyond that, neither it nor any later piece can hold a nearer hit.
    cachedDirection_ = u;
    for (Candidate& c : candidates_) {
        const btVector3& lo = c.bounds.Mins();
        const btVector3& hi = c.bounds.Maxs();
        c.nearest = (u.x() >= 0 ? lo.x() : hi.x()) * u.x() + (u.y() >= 0 ? lo.y() : hi.y()) * u.y() +
                    (u.z() >= 0 ? lo.z() : hi.z()) * u.z();
    }
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& a, const Candidate& b) { return a.nearest < b.nearest; });
}

void RayBatch::Run(btDbvtBroadphase& broadphase, std::span<RaySearch> rays, int layerMask, bool hitTriggers,
                   bool gather) {
    if (rays.empty()) return;
    btVector3 lo = rays[0].from, hi = rays[0].from;
    for (const RaySearch& r : rays) {
        lo.setMin(r.from);
        lo.setMin(r.to);
        hi.setMax(r.from);
        hi.setMax(r.to);
    }
    // The objects whose bounds meet the bounds of all the rays.
    objects_.clear();
    struct Objects : btDbvt::ICollide {
        std::vector<const btCollisionObject*>* out;
        bool hitTriggers;
        void Process(const btDbvtNode* leaf) override {
            const auto* proxy = static_cast<const btBroadphaseProxy*>(leaf->data);
            if (Searchable(proxy, hitTriggers))
                out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
    } collect;
    collect.out = &objects_;
    collect.hitTriggers = hitTriggers;
    const btDbvtVolume all = btDbvtVolume::FromMM(lo, hi);
    for (const btDbvt& set : broadphase.m_sets)
        set.collideTVNoStackAlloc(set.m_root, all, stack_, collect);

    for (const btCollisionObject* object : objects_) {
        const btTransform& world = object->getWorldTransform();
        const btCollisionShape* shape = object->getCollisionShape();
        if (!shape->isCompound()) {
            Collider* owner = ColliderOfShape(object, 0);
            for (RaySearch& r : rays)
                r.TestWorld(shape, world, owner, layerMask);
            continue;
        }
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const btDbvt* tree = compound->getDynamicAabbTree();
        if (!tree || !tree->m_root) {
            for (int i = 0; i < compound->getNumChildShapes(); ++i) {
                const btTransform placement = world * compound->getChildTransform(i);
                Collider* owner = ColliderOfShape(object, i);
                for (RaySearch& r : rays)
                    r.TestWorld(compound->getChildShape(i), placement, owner, layerMask);
            }
            continue;
        }
        // The rays in the compound's frame, and the children whose bounds meet all of theirs.
        const btTransform inv = world.inverse();
        localFrom_.resize(rays.size());
        localTo_.resize(rays.size());
        btVector3 localLo(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT), localHi = -localLo;
        for (std::size_t k = 0; k < rays.size(); ++k) {
            localFrom_[k] = inv * rays[k].from;
            localTo_[k] = inv * rays[k].to;
            localLo.setMin(localFrom_[k]);
            localLo.setMin(localTo_[k]);
            localHi.setMax(localFrom_[k]);
            localHi.setMax(localTo_[k]);
        }
        const btDbvtVolume localAll = btDbvtVolume::FromMM(localLo, localHi);
        const bool kept = cached_ == object && cachedRevision_ == compound->getUpdateRevision() &&
                          cachedBounds_.Contain(localAll);
        if (!kept && !gather) {
            for (RaySearch& r : rays)
                SearchCompoundTree(r, object, compound, layerMask, stack_);
            continue;
        }
        if (!kept) {
            // Gathered with room to spare: the pieces are kept in the compound's own frame, so
            // the next batches (the ball a little lower, the level turned) find them here.
            btDbvtVolume around = localAll;
            around.Expand(btVector3(1, 1, 1) * (kGatherMargin + btScalar(0.05) * around.Lengths().length()));
            Gather(object, compound, around, (localTo_[0] - localFrom_[0]).normalized());
            cached_ = object;
            cachedRevision_ = compound->getUpdateRevision();
            cachedBounds_ = around;
        }
        if (candidates_.empty()) continue;
        const btVector3& u = cachedDirection_;
        for (std::size_t k = 0; k < rays.size(); ++k) {
            const btVector3& a = localFrom_[k];
            const btVector3& b = localTo_[k];
            const btScalar length = (b - a).length();
            const btScalar along = length > 0 ? (b - a).dot(u) / length : 0;
            const btScalar start = a.dot(u);
            btVector3 segLo = a, segHi = a;
            segLo.setMin(b);
            segHi.setMax(b);
            const btDbvtVolume segment = btDbvtVolume::FromMM(segLo, segHi);
            RaySearch& ray = rays[k];
            // How far along u a piece may start and still hold a nearer hit; it moves only when the
            // ray finds one.
            auto limitOf = [&] {
                if (!(along > 0)) return BT_LARGE_FLOAT;
                const btScalar reach = start + ray.fraction * length * along;
                return reach + btScalar(1e-5) * (btScalar(1) + std::abs(reach));
            };
            btScalar limit = limitOf();
            for (const Candidate& c : candidates_) {
                if (c.nearest > limit) break;
                if (!Intersect(c.bounds, segment)) continue;
                ray.TestLocal(c.shape, *c.child, a, b, world.getBasis(), c.owner, layerMask);
                limit = limitOf();
            }
        }
    }
}

}  // namespace engine::physics_detail
