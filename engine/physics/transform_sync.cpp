// The sync with transforms: what was added or moved since the last sync goes to Bullet before a
// step or a query; simulated bodies are written back to their transforms after a step.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

void SyncedWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* object = m_collisionObjects[i];
        if (object->isStaticOrKinematicObject() && !m_forceUpdateAllAabbs) continue;
        if (m_forceUpdateAllAabbs || object->isActive()) updateSingleAabb(object);
    }
}

void PhysicsWorld::Impl::Sync() {
    // Queries come several to a frame; with nothing added and nothing moved there is no work.
    const std::uint64_t stamp = Transform::LatestChangeStamp();
    if (stamp == syncedStamp && pendingBodies.empty() && pendingColliders.empty() && dirtyBounds.empty())
        return;
    SyncAll();
    syncedStamp = stamp;
}

void PhysicsWorld::Impl::SyncAll() {
    if (!pendingBodies.empty()) {
        std::swap(pendingBodies, pendingBodiesRunning);
        for (const Ref<Rigidbody>& ref : pendingBodiesRunning) {
            Rigidbody* rb = ref.get();
            if (!rb || !rb->isActiveAndEnabled() || BodyOf(*rb)) continue;
            CreateBody(*rb);
            // Registered colliders below that belonged to an outer body (or to none) now belong to
            // this one. The records are looked through rather than the body's hierarchy: a root may
            // get its body while thousands of colliders under it are still waiting to register.
            changed.clear();
            const Transform& top = rb->transform();
            auto look = [&](ColliderHandle handle) {
                const ColliderRecord& rec = LiveCollider(handle);
                if (rec.transform->IsChildOf(top)) changed.push_back(rec.collider);
            };
            for (ColliderHandle h : statics)
                look(h);
            for (BodyHandle b : bodies) {
                for (ColliderHandle h : Body(b)->solids)
                    look(h);
                for (ColliderHandle h : Body(b)->triggers)
                    look(h);
            }
            for (Collider* c : changed) {
                ColliderRecord* rec = RecordOf(*c);
                if (rec && ResolveBody(*c) != Body(rec->body)) Reregister(*rec);
            }
        }
        pendingBodiesRunning.clear();
    }
    if (!pendingColliders.empty()) {
        std::swap(pendingColliders, pendingCollidersRunning);
        for (const Ref<Collider>& ref : pendingCollidersRunning) {
            Collider* c = ref.get();
            if (c && !RecordOf(*c) && c->isActiveAndEnabled()) Register(*c);
        }
        pendingCollidersRunning.clear();
    }
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        BodyRecord& body = LiveBody(bodies[i]);
        const Transform& t = body.rb->transform();
        if (t.worldChangeStamp() != body.placedStamp) PlaceBody(body);
        if (t.descendantChangeStamp() != body.descendantSeen) {
            const std::uint64_t before = body.descendantSeen;
            body.descendantSeen = t.descendantChangeStamp();
            CheckAttached(body, before);
        }
    }
    for (std::size_t i = 0; i < statics.size();) {
        ColliderRecord& rec = LiveCollider(statics[i]);
        const Transform& t = *rec.transform;
        if (t.worldChangeStamp() == rec.placedStamp) {
            ++i;
            continue;
        }
        if (ResolveBody(*rec.collider) != nullptr) {
            Reregister(rec);  // moved under a body; the swap brought another record to slot i
            continue;
        }
        Vec3 scale;
        btTransform frame;
        const Vec3& own = t.localScale();
        if (!t.parent() && own.x > 0.f && own.y > 0.f && own.z > 0.f) {
            // A root object, not mirrored: its own placement, without taking a matrix apart.
            scale = own;
            frame = RigidOf(t);
        } else {
            Decompose(t.localToWorldMatrix(), frame, scale);
        }
        if (glm::any(glm::greaterThan(glm::abs(glm::abs(scale) - rec.bakedScale), Vec3(1e-6f)))) {
            Reregister(rec);  // shapes are taken with the scale
            continue;
        }
        rec.frame = frame;
        PlaceOwnObject(rec);
        rec.placedStamp = t.worldChangeStamp();
        ++i;
    }
    for (BodyHandle handle : dirtyBounds) {
        BodyRecord* body = Body(handle);
        if (!body) continue;
        body->boundsDirty = false;
        body->compound->Refresh();
        UpdateBodyAabb(*body);
        if (body->massDirty && !body->rb->isKinematic()) UpdateMass(*body);
    }
    dirtyBounds.clear();
}

void PhysicsWorld::Impl::CheckAttached(BodyRecord& body, std::uint64_t before) {
    const Transform* stop = &body.rb->transform();
    changed.clear();
    // A collider on the body's own transform never moves under it; the others are looked at by
    // their parent. A parent with nothing changed below it since `before` (a child moved, came or
    // left would have marked it) and the chain above it as it was holds colliders that did not
    // move; a stage taken leaves the others' groups quiet.
    for (std::size_t g = 0; g < body.groupCount; ++g) {
        ColliderGroup& group = body.groups[g];
        const Transform* parent = group.parent.get();
        bool reached = false;
        const std::uint64_t chain = parent ? ChainStamp(*parent, stop, reached) : 0;
        if (parent && reached && chain == group.chainStamp && parent->descendantChangeStamp() <= before)
            continue;
        bool moved = false;
        for (ColliderHandle handle : group.members) {
            const ColliderRecord& rec = LiveCollider(handle);
            const Transform& t = *rec.transform;
            const Transform* now = t.parent();
            bool nowReached = reached;
            std::uint64_t stamp = chain;
            if (now != parent || !parent) {
                nowReached = false;
                stamp = now ? ChainStamp(*now, stop, nowReached) : 0;
            }
            stamp = std::max(t.localChangeStamp(), stamp);
            if (!nowReached || stamp != rec.placedStamp) {
                changed.push_back(rec.collider);
                moved = true;
            }
        }
        if (!moved && parent && reached) group.chainStamp = chain;
    }
    if (changed.empty()) return;
    // Re-registered in the order of the body's lists, solids first, as their pieces were added.
    std::sort(changed.begin(), changed.end(), [this](Collider* a, Collider* b) {
        const ColliderRecord& ra = *RecordOf(*a);
        const ColliderRecord& rb = *RecordOf(*b);
        return ra.trigger != rb.trigger ? !ra.trigger : ra.listIndex < rb.listIndex;
    });
    for (Collider* c : changed) {
        if (ColliderRecord* rec = RecordOf(*c)) Reregister(*rec);
    }
}

void PhysicsWorld::Impl::UpdateAabb(btCollisionObject& object) {
    if (object.getBroadphaseHandle()) world.updateSingleAabb(&object);
}

namespace {

/// Whether `basis` turns about y only: its middle row and column are the identity's (a zero of
/// either sign).
bool Upright(const btMatrix3x3& basis) {
    return basis[1][0] == 0.f && basis[1][1] == 1.f && basis[1][2] == 0.f && basis[0][1] == 0.f &&
           basis[2][1] == 0.f;
}

/// Adds the pairs of a proxy whose bounds changed, as the broadphase's own setAabb does.
struct PairFinder final : btDbvt::ICollide {
    btDbvtBroadphase* broadphase = nullptr;
    void Process(const btDbvtNode* a, const btDbvtNode* b) override {
        if (a == b) return;
        broadphase->m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                    static_cast<btDbvtProxy*>(b->data));
        ++broadphase->m_newpairs;
    }
};

}  // namespace

void PhysicsWorld::Impl::SetTurningBounds(btBroadphaseProxy& handle, const btVector3& lo,
                                          const btVector3& hi) {
    auto& proxy = static_cast<btDbvtProxy&>(handle);
    if (proxy.stage != btDbvtBroadphase::STAGECOUNT) {
        broadphase.btDbvtBroadphase::setAabb(&proxy, lo, hi, &dispatcher);
        return;
    }
    // Bounds that hold every turn change seldom, so the broadphase has moved the proxy to its
    // tree of objects at rest; setAabb would move it back (and two steps later away again), each
    // time with tree nodes from the heap. It is re-bounded in that tree instead, which reuses the
    // node it frees, and its new pairs are looked for as setAabb looks for them.
    btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
    broadphase.m_sets[1].update(proxy.leaf, volume);
    proxy.m_aabbMin = lo;
    proxy.m_aabbMax = hi;
    broadphase.m_needcleanup = true;
    PairFinder finder;
    finder.broadphase = &broadphase;
    for (btDbvt& set : {std::ref(broadphase.m_sets[1]), std::ref(broadphase.m_sets[0])})
        set.collideTTpersistentStack(set.m_root, proxy.leaf, finder);
}

void PhysicsWorld::Impl::UpdateBodyAabb(BodyRecord& rec) {
    btRigidBody& body = *rec.body;
    btBroadphaseProxy* proxy = body.getBroadphaseHandle();
    if (!proxy) return;
    const BatchedCompound& compound = *rec.compound;
    if (!rec.rb->isKinematic() || !Upright(body.getWorldTransform().getBasis()) ||
        compound.getNumChildShapes() == 0) {
        world.updateSingleAabb(&body);
        return;
    }
    // Bullet bounds the compound by its local box turned with the body, widened by the contact
    // threshold; bounds about the body's axis hold that at every angle. The body's pairs are
    // with triggers and dynamic bodies only, whose contacts are found from the shapes themselves,
    // and rays test its pieces: broader bounds change neither.
    const btVector3& lo = compound.LocalMin();
    const btVector3& hi = compound.LocalMax();
    const btScalar margin = compound.getMargin();
    AxisBounds& bounds = rec.turnBounds;
    bounds.Update(body.getWorldTransform().getOrigin(), btScalar(0.5) * (hi + lo),
                  btScalar(0.5) * (hi - lo) + btVector3(margin, margin, margin));
    if (!bounds.HeldBy(*proxy)) SetTurningBounds(*proxy, bounds.lo(), bounds.hi());
}

void PhysicsWorld::Impl::PlaceBody(BodyRecord& rec) {
    const btTransform t = RigidOf(rec.rb->transform());
    rec.body->setWorldTransform(t);
    if (!rec.rb->isKinematic()) {
        // A teleport: no swept motion between the old and the new placement.
        rec.body->setInterpolationWorldTransform(t);
        rec.body->activate(true);
    }
    UpdateBodyAabb(rec);
    rec.placedStamp = rec.rb->transform().worldChangeStamp();
    const btVector3* turningAbout = rec.rb->isKinematic() && Upright(t.getBasis()) ? &t.getOrigin() : nullptr;
    for (ColliderHandle trigger : rec.triggers)
        PlaceOwnObject(LiveCollider(trigger), t, turningAbout);
}

void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& rec, const btTransform& base,
                                        const btVector3* turningAbout) {
    SetOwnPlacement(rec, base * rec.frame, false, turningAbout);
}

void PhysicsWorld::Impl::PlaceOwnObject(ColliderRecord& rec) {
    // The world's identity times the frame, which is the frame itself when it is plain.
    if (IsPlain(rec.frame))
        SetOwnPlacement(rec, rec.frame, true);
    else
        SetOwnPlacement(rec, btTransform::getIdentity() * rec.frame);
}

void PhysicsWorld::Impl::SetOwnPlacement(ColliderRecord& rec, btTransform t, bool plain,
                                         const btVector3* turningAbout) {
    if (rec.shapes.size() == 1 && !(rec.identityOffset && (plain || IsPlain(t))))
        t = t * rec.shapes.front().offset;
    btCollisionObject& object = *rec.object;
    object.setWorldTransform(t);
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (!proxy) return;
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->getShapeType() == SPHERE_SHAPE_PROXYTYPE && object.isStaticObject() &&
        object.getInternalType() == btCollisionObject::CO_COLLISION_OBJECT) {
        // updateSingleAabb of a static sphere without its calls: the sphere's bounds (its centre
        // less and plus its radius), widened by the contact threshold, and for a static object
        // no size check; the same subtractions and additions in the same order.
        const btScalar r = static_cast<const btSphereShape*>(shape)->getRadius();
        const btVector3 extent(r, r, r);
        btVector3 lo = t.getOrigin() - extent;
        btVector3 hi = t.getOrigin() + extent;
        const btVector3 threshold(gContactBreakingThreshold, gContactBreakingThreshold,
                                  gContactBreakingThreshold);
        lo -= threshold;
        hi += threshold;
        if (turningAbout) {
            // A sphere (a trigger) on a kinematic body turned about y only: bounds about the
            // body's axis that hold it at every angle, as the body's own (see UpdateBodyAabb).
            // Its pairs' contacts come from the spheres themselves.
            btVector3 centre = rec.frame.getOrigin();
            if (rec.shapes.size() == 1 && !rec.identityOffset)
                centre = rec.frame(rec.shapes.front().offset.getOrigin());
            AxisBounds& bounds = rec.turnBounds;
            bounds.Update(*turningAbout, centre, extent);
            if (!bounds.HeldBy(*proxy)) SetTurningBounds(*proxy, bounds.lo(), bounds.hi());
            return;
        }
        broadphase.btDbvtBroadphase::setAabb(proxy, lo, hi, &dispatcher);
        return;
    }
    world.updateSingleAabb(&object);
}

void PhysicsWorld::Impl::WriteBack() {
    for (BodyHandle handle : bodies) {
        BodyRecord& rec = LiveBody(handle);
        if (rec.free || rec.rb->isKinematic() || !rec.body->isActive()) continue;
        const btTransform& t = rec.body->getWorldTransform();
        Transform& tr = rec.rb->transform();
        tr.SetPositionAndRotation(FromBt(t.getOrigin()), FromBt(t.getRotation()));
        rec.placedStamp = tr.worldChangeStamp();
        for (ColliderHandle trigger : rec.triggers)
            PlaceOwnObject(LiveCollider(trigger), t);
    }
}

void PhysicsWorld::Impl::StepFreeBodies(float dt) {
    for (BodyHandle handle : bodies) {
        BodyRecord& rec = LiveBody(handle);
        if (!rec.free) continue;
        btRigidBody& body = *rec.body;
        const btVector3 v = body.getLinearVelocity() + body.getGravity() * body.getInvMass() * dt;
        const btVector3& w = body.getAngularVelocity();
        if (v.isZero() && w.isZero()) continue;  // at rest: nothing to write back
        body.setLinearVelocity(v);
        btTransform next;
        btTransformUtil::integrateTransform(body.getWorldTransform(), v, w, dt, next);
        body.setWorldTransform(next);
        body.setInterpolationWorldTransform(next);
        Transform& tr = rec.rb->transform();
        tr.SetPositionAndRotation(FromBt(next.getOrigin()), FromBt(next.getRotation()));
        rec.placedStamp = tr.worldChangeStamp();
        for (ColliderHandle trigger : rec.triggers)
            PlaceOwnObject(LiveCollider(trigger), next);
    }
}

}  // namespace engine
