// Bodies and colliders coming and going: records, Bullet objects, filters and mass.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world_impl.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using namespace physics_detail;

// Bullet asks this for two proxies whose bounds meet. The group and mask test has to pass both
// ways. After it, user index 2 settles the case: it holds a body's pool index plus one, or 0 for
// an object that belongs to no body. A body with index 4 and its triggers all carry 5, so they
// never pair with one another, while a static collider (0) still pairs with either.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
        return false;
    }
    const int bodyA = static_cast<const btCollisionObject*>(a->m_clientObject)->getUserIndex2();
    const int bodyB = static_cast<const btCollisionObject*>(b->m_clientObject)->getUserIndex2();
    return bodyA == 0 || bodyB == 0 || bodyA != bodyB;
}

// Null when the Rigidbody has no live record; ResolveBody relies on that to decide whether one has
// to be created.
PhysicsWorld::Impl::BodyRecord* PhysicsWorld::Impl::BodyOf(const Rigidbody& rb) {
    return bodyPool.Get(rb.handle_);
}

PhysicsWorld::Impl::ColliderRecord* PhysicsWorld::Impl::RecordOf(const Collider& c) {
    return colliderPool.Get(c.handle_);
}

// --- bodies ---------------------------------------------------------------------------------

PhysicsWorld::Impl::BodyRecord& PhysicsWorld::Impl::CreateBody(Rigidbody& rb) {
    const BodyHandle handle = bodyPool.Create();
    BodyRecord& rec = *bodyPool.Get(handle);
    rec.rb = &rb;
    rec.self = handle;
    rb.handle_ = handle;
    // The compound starts without children, and Register fills it. It borrows tree nodes from the
    // cache, so the cache has to outlive the body records.
    rec.compound = std::make_unique<BatchedCompound>(compoundCache);
    btRigidBody::btRigidBodyConstructionInfo info(rb.isKinematic() ? 0.f : rb.mass(), nullptr,
                                                  rec.compound.get());
    rec.body = std::make_unique<btRigidBody>(info);
    // Bullet's object keeps the raw address of the record, so the record must stay where it is for
    // as long as the body lives.
    rec.body->setUserPointer(&rec);
    rec.body->setUserIndex(kBodyObject);
    // Shifted by one because 0 means "belongs to no body" in PairFilter.
    rec.body->setUserIndex2(static_cast<int>(handle.index) + 1);
    rec.body->setWorldTransform(RigidOf(rb.transform()));
    rec.body->setInterpolationWorldTransform(rec.body->getWorldTransform());
    rec.placedStamp = rb.transform().worldChangeStamp();
    rec.descendantSeen = rb.transform().descendantChangeStamp();
    // The record knows its place in the list of bodies, which lets DestroyBody take it out without
    // a search.
    rec.listIndex = bodies.size();
    bodies.push_back(handle);
    // False because the new body is not in the world yet, so there is nothing to extract. With no
    // children, a dynamic body stays out of the world until its first solid collider arrives.
    ApplyBodySettings(rec, false);
    // These are the velocities DestroyBody stored on the component, so a body that is destroyed
    // and created again goes on moving as before.
    rec.body->setLinearVelocity(ToBt(rb.velocity_));
    rec.body->setAngularVelocity(ToBt(rb.angularVelocity_));
    return rec;
}

void PhysicsWorld::Impl::DestroyBody(BodyRecord& rec, bool requeue) {
    rayBatch.Forget();
    // Read before the Bullet body goes, so that the component keeps the motion.
    rec.rb->velocity_ = FromBt(rec.body->getLinearVelocity());
    rec.rb->angularVelocity_ = FromBt(rec.body->getAngularVelocity());
    for (auto* list : {&rec.solids, &rec.triggers}) {
        // Unregister takes the collider out of this same list, which is what ends the loop. Going
        // from the back spares moving another entry into the gap. The collider's pointer is copied
        // first because its record is released by the call.
        while (!list->empty()) {
            ColliderRecord& c = *ColliderOf(list->back());
            Collider* collider = c.collider;
            Unregister(c);
            if (requeue) pendingColliders.emplace_back(collider);
        }
    }
    // Comes after the colliders: losing the last solid one can make RefreshBodyFilter take the
    // body out and insert it again, so its place in the world is settled only now.
    Extract(rec);
    // Unregister queues the body for a bounds update with each solid collider it removes, and the
    // queue must not keep a handle to a released record.
    std::erase(dirtyBounds, rec.self);
    rec.rb->handle_ = {};
    // The last body fills the gap and is told its new index. When the record is itself the last,
    // popping it is enough.
    if (rec.listIndex + 1 < bodies.size()) {
        bodies[rec.listIndex] = bodies.back();
        Body(bodies[rec.listIndex])->listIndex = rec.listIndex;
    }
    bodies.pop_back();
    bodyPool.Release(rec.self);
}

// Chooses the filter from the current state without storing it, so that RefreshBodyFilter can
// compare it with the one in use.
void PhysicsWorld::Impl::BodyFilter(const BodyRecord& rec, int& group, int& mask) const {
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

// Carries the component's settings over to Bullet. The body is out of the world while its flags,
// mass and filter change, because Bullet sorts a body by them when it is added; `inWorld` tells
// whether it has to be taken out first.
void PhysicsWorld::Impl::ApplyBodySettings(BodyRecord& rec, bool inWorld) {
    Rigidbody& rb = *rec.rb;
    btRigidBody& body = *rec.body;
    if (inWorld) Extract(rec);
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (rb.isKinematic()) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.setFlags(rb.useGravity() ? body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                  : body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Before Insert: Bullet marks a body of zero mass as static here, and addRigidBody looks at
    // that mark.
    UpdateMass(rec);
    if (rb.isKinematic()) {
        body.setActivationState(DISABLE_DEACTIVATION);
    } else {
        // Forced, because plain setActivationState leaves a body in DISABLE_DEACTIVATION as it is,
        // and a body that was kinematic until now would never sleep.
        body.forceActivationState(ACTIVE_TAG);
        body.activate(true);
    }
    BodyFilter(rec, rec.group, rec.mask);
    Insert(rec);
    // The triggers are objects of their own in the world, and their filter also depends on the
    // body's detectCollisions.
    for (ColliderHandle t : rec.triggers)
        RefreshTriggerFilter(*ColliderOf(t));
}

void PhysicsWorld::Impl::UpdateMass(BodyRecord& rec) {
    rec.massDirty = false;
    btRigidBody& body = *rec.body;
    if (rec.rb->isKinematic()) {
        body.setMassProps(0.f, btVector3(0, 0, 0));
    } else {
        const float mass = rec.rb->mass();
        btVector3 inertia(mass, mass, mass);  // no collider: a unit sphere-ish tensor, never pushed
        if (rec.compound->getNumChildShapes() > 0) {
            // The inertia is worked out from the compound's bounds, which are stale after children
            // were added or removed until Refresh runs.
            rec.compound->Refresh();
            rec.compound->calculateLocalInertia(mass, inertia);
        }
        body.setMassProps(mass, inertia);
    }
    // Turns the new local inertia into the world-space tensor for the body's present orientation.
    body.updateInertiaTensor();
}

void PhysicsWorld::Impl::RefreshBodyFilter(BodyRecord& rec) {
    int group = 0, mask = 0;
    BodyFilter(rec, group, mask);
    // Leaving here when nothing changed avoids a removal and insertion, which would throw away the
    // body's contact pairs.
    if (group == rec.group && mask == rec.mask) return;
    // Carried across the removal and insertion, so that gaining a first collider or losing the
    // last one does not alter the motion.
    const btVector3 v = rec.body->getLinearVelocity();
    const btVector3 w = rec.body->getAngularVelocity();
    Extract(rec);
    rec.group = group;
    rec.mask = mask;
    Insert(rec);
    rec.body->setLinearVelocity(v);
    rec.body->setAngularVelocity(w);
}

void PhysicsWorld::Impl::Insert(BodyRecord& rec) {
    btRigidBody& body = *rec.body;
    // A dynamic body without children is kept out of Bullet's world and marked free. A kinematic
    // one is added even when empty, with group and mask 0.
    rec.free = !rec.rb->isKinematic() && rec.compound->getNumChildShapes() == 0;
    if (rec.free) {
        body.setGravity(ToBt(gravity));  // as Bullet's addRigidBody does
    } else {
        world.addRigidBody(&body, rec.group, rec.mask);
        // Counts the dynamic bodies that are in the world; Extract takes the same flag back, so
        // the count stays balanced.
        rec.simulated = !rec.rb->isKinematic();
        if (rec.simulated) ++dynamicBodies;
    }
    // With world gravity disabled, addRigidBody leaves the body's gravity alone, so a value from
    // an earlier insertion would go on acting. For a free body this undoes the line above.
    if (!rec.rb->useGravity()) body.setGravity(btVector3(0, 0, 0));
}

void PhysicsWorld::Impl::Extract(BodyRecord& rec) {
    // A free body was never added, so there is nothing to remove. Clearing both flags afterwards
    // leaves Insert to decide afresh.
    if (!rec.free) world.removeRigidBody(rec.body.get());
    if (rec.simulated) --dynamicBodies;
    rec.free = false;
    rec.simulated = false;
}

void PhysicsWorld::Impl::BodyOwnerEnabled(Rigidbody& rb) {
    // Looking up a new object creates an empty entry, which the next line fills. With several
    // Rigidbodies on one object the one created first owns it, whatever order they are enabled in.
    Rigidbody*& owner = bodyOwners[&rb.gameObject()];
    if (!owner || rb.creationOrder() < owner->creationOrder()) owner = &rb;
}

void PhysicsWorld::Impl::BodyOwnerDisabled(Rigidbody& rb) {
    const auto it = bodyOwners.find(&rb.gameObject());
    // A Rigidbody that was not the owner has nothing to hand over.
    if (it == bodyOwners.end() || it->second != &rb) return;
    // Another enabled Rigidbody on the same object takes over (the first in component order).
    for (const auto& comp : rb.gameObject().components()) {
        auto* other = dynamic_cast<Rigidbody*>(comp.get());
        if (other && other != &rb && other->isActiveAndEnabled()) {
            it->second = other;
            return;
        }
    }
    bodyOwners.erase(it);
}

void PhysicsWorld::Impl::MarkBoundsDirty(BodyRecord& body) {
    // The flag keeps a body from being queued again for every collider of a batch.
    if (body.boundsDirty) return;
    body.boundsDirty = true;
    dirtyBounds.push_back(body.self);
}

// --- colliders ------------------------------------------------------------------------------

PhysicsWorld::Impl::BodyRecord* PhysicsWorld::Impl::ResolveBody(Collider& c) {
    // Climbs from the collider's own object towards the root, and the nearest object with an
    // enabled Rigidbody wins. Its record is created on the spot if it has none, so colliders may
    // register before their body does. Null means the collider is static.
    if (bodyOwners.empty()) return nullptr;
    for (Transform* t = &c.transform(); t; t = t->parent()) {
        const auto it = bodyOwners.find(&t->gameObject());
        if (it == bodyOwners.end()) continue;
        Rigidbody& rb = *it->second;
        if (BodyRecord* body = BodyOf(rb)) return body;
        return &CreateBody(rb);
    }
    return nullptr;
}

// The newest local change on the way from `from` up to `stop`, with `stop` itself left out: stamps
// of 7, 12 and 5 give 12. The body's own motion therefore does not count as a change of its
// colliders' placement. `reached` is false when the root was passed without meeting `stop`; with a
// null `stop` the walk covers the whole chain and it is true.
std::uint64_t PhysicsWorld::Impl::ChainStamp(const Transform& from, const Transform* stop, bool& reached) {
    std::uint64_t stamp = 0;
    const Transform* t = &from;
    for (; t && t != stop; t = t->parent())
        stamp = std::max(stamp, t->localChangeStamp());
    reached = t == stop;
    return stamp;
}

std::uint64_t PhysicsWorld::Impl::ChainStampOf(const ColliderRecord& rec) {
    bool reached = false;
    const BodyRecord* body = Body(rec.body);
    return ChainStamp(*rec.transform, body ? &body->rb->transform() : nullptr, reached);
}

// Removes in constant time and does not keep the order: taking index 1 from a, b, c, d leaves a,
// d, c, and d's listIndex becomes 1.
void PhysicsWorld::Impl::RemoveFromList(std::vector<ColliderHandle>& list, std::size_t index) {
    if (index + 1 < list.size()) {
        list[index] = list.back();
        ColliderOf(list[index])->listIndex = index;
    }
    list.pop_back();
}

// Gathers a body's colliders by their parent transform, with one stamp for the chain above them. A
// collider on the body's own object has no such chain and joins no group.
void PhysicsWorld::Impl::JoinGroup(BodyRecord& body, ColliderRecord& rec, ColliderHandle handle) {
    const Transform* stop = &body.rb->transform();
    if (rec.transform == stop) return;
    const Transform* parent = rec.transform->parent();
    // Colliders of one parent tend to register in a row, so the last group used is tried first.
    // The index may be out of date after LeaveGroup, hence the range check.
    std::size_t index = body.lastGroup;
    if (index >= body.groupCount || body.groups[index].key != parent) {
        // A new stage's first collider: the groups are looked through (a level has dozens).
        index = 0;
        while (index < body.groupCount && body.groups[index].key != parent)
            ++index;
        if (index == body.groupCount) {
            // Entries past groupCount are emptied groups whose buffers are used again; the vector
            // grows only when none is left.
            if (body.groupCount == body.groups.size()) body.groups.emplace_back();
            ColliderGroup& group = body.groups[body.groupCount++];
            group.key = parent;
            group.parent = Ref<Transform>(const_cast<Transform*>(parent));
            bool reached = false;
            group.chainStamp = ChainStamp(*parent, stop, reached);
        }
        body.lastGroup = index;
    }
    ColliderGroup& group = body.groups[index];
    rec.group = index;
    rec.groupSlot = group.members.size();
    group.members.push_back(handle);
}

void PhysicsWorld::Impl::LeaveGroup(BodyRecord& body, ColliderRecord& rec) {
    if (rec.group == ColliderRecord::kNoGroup) return;
    const std::size_t index = rec.group;
    std::vector<ColliderHandle>& members = body.groups[index].members;
    // The last member takes the freed slot and learns its new number, so that it can leave in
    // constant time too.
    if (rec.groupSlot + 1 < members.size()) {
        members[rec.groupSlot] = members.back();
        ColliderOf(members[rec.groupSlot])->groupSlot = rec.groupSlot;
    }
    members.pop_back();
    rec.group = ColliderRecord::kNoGroup;
    if (!members.empty()) return;
    // The last group in use takes the empty one's place (the empty one, its buffer kept, goes
    // past the end); its members learn where it went.
    const std::size_t last = --body.groupCount;
    ColliderGroup& gone = body.groups[index];
    gone.parent = {};
    gone.key = nullptr;
    if (index != last) {
        // Groups in use stay packed at the front. With three in use and group 0 emptied, group 2
        // moves to place 0, its members are renumbered to 0, and the empty one waits at place 2.
        std::swap(gone, body.groups[last]);
        for (ColliderHandle h : gone.members)
            ColliderOf(h)->group = index;
    }
}

void PhysicsWorld::Impl::Register(Collider& c) {
    rayBatch.Forget();
    const ColliderHandle handle = colliderPool.Create();
    ColliderRecord& rec = *colliderPool.Get(handle);
    rec.collider = &c;
    rec.transform = &c.transform();
    rec.trigger = c.isTrigger();
    c.handle_ = handle;
    // May create the body's record, and with it the Bullet body.
    BodyRecord* body = ResolveBody(c);
    rec.body = body ? body->self : BodyHandle{};

    const Transform& t = c.transform();
    Mat4 placement = t.localToWorldMatrix();
    if (body) {
        // Thousands of colliders may register under one unmoved body: its inverse placement
        // is worked out once for them.
        const Transform& bt = body->rb->transform();
        const std::uint64_t stamp = bt.worldChangeStamp();
        if (!body->hasInverse || body->inverseStamp != stamp) {
            body->inversePlacement = glm::inverse(RigidMatrix(bt));
            body->inverseStamp = stamp;
            body->hasInverse = true;
        }
        // From here on the placement is relative to the body, so the frame and scale stay valid
        // while the body moves.
        placement = body->inversePlacement * placement;
    }
    Vec3 scale;
    Decompose(placement, rec.frame, scale);
    // Turning leaves a scale of 1 a few units of rounding off; taken as exactly 1, every turned
    // copy of a shape is the same shape.
    for (int i = 0; i < 3; ++i) {
        // 0.9999996 becomes 1 and -0.9999996 becomes -1: the sign is kept, since a mirrored copy
        // needs a different shape.
        if (std::abs(std::abs(scale[i]) - 1.f) < 1e-6f) scale[i] = std::copysign(1.f, scale[i]);
    }
    rec.bakedScale = glm::abs(scale);
    AcquireShapes(c, scale, rec.shapes);

    if (body && !rec.trigger) {
        // Read before the children go in, because the first one changes the body's filter and
        // brings a dynamic body into the world.
        const bool wasEmpty = body->compound->getNumChildShapes() == 0;
        // The frame times an identity offset (every hull piece's) is the frame itself when plain.
        const bool framePlain = IsPlain(rec.frame);
        for (std::size_t i = 0; i < rec.shapes.size(); ++i) {
            const PlacedShape& s = rec.shapes[i];
            // The record notes where each piece sits in the compound, and the body's list notes
            // the owner of each piece. AddChild appends, so both lists must grow together for an
            // index to mean the same child in each.
            rec.children.push_back(body->compound->AddChild(
                framePlain && s.identity ? rec.frame : rec.frame * s.offset, s.shape));
            body->children.push_back(ChildOwner{handle, &c, static_cast<int>(i)});
        }
        rec.listIndex = body->solids.size();
        body->solids.push_back(handle);
        // Needs rec.body, set above, to know where the chain ends.
        rec.placedStamp = ChainStampOf(rec);
        JoinGroup(*body, rec, handle);
        // Mass and bounds are only marked here, so that a batch of colliders pays for them once.
        body->massDirty = true;
        MarkBoundsDirty(*body);
        if (wasEmpty && !rec.shapes.empty()) RefreshBodyFilter(*body);
        return;
    }

    // Own object: a static collider, or a trigger placed relative to its body.
    rec.identityOffset = rec.shapes.size() == 1 && rec.shapes.front().identity;
    rec.object = std::make_unique<btCollisionObject>();
    rec.object->setUserPointer(&rec);
    rec.object->setUserIndex(kColliderObject);
    // The same number the body carries, which keeps a trigger from pairing with its own body; 0
    // for a static collider.
    rec.object->setUserIndex2(body ? static_cast<int>(body->self.index) + 1 : 0);
    if (rec.shapes.size() == 1) {
        rec.object->setCollisionShape(rec.shapes.front().shape);
    } else {
        // Bullet's tree of child bounds is asked for only from five pieces on. A collider without
        // shapes gets an empty compound, and ObjectFilter lets it touch nothing.
        rec.ownCompound =
            std::make_unique<btCompoundShape>(rec.shapes.size() > 4, static_cast<int>(rec.shapes.size()));
        for (const PlacedShape& s : rec.shapes)
            rec.ownCompound->addChildShape(s.offset, s.shape);
        rec.object->setCollisionShape(rec.ownCompound.get());
    }
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (rec.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    rec.object->setCollisionFlags(flags);
    // Triggers stay awake so that they test against sleeping statics; solid statics sleep and are
    // re-bounded only when moved.
    rec.object->forceActivationState(rec.trigger ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    int group = 0, mask = 0;
    ObjectFilter(rec, group, mask);
    if (body) {
        // Placed before it is added to the world, because Bullet takes the bounds for the
        // broadphase from the transform at that moment.
        PlaceOwnObject(rec, body->body->getWorldTransform());
        rec.listIndex = body->triggers.size();
        body->triggers.push_back(handle);
        rec.placedStamp = ChainStampOf(rec);
        JoinGroup(*body, rec, handle);
    } else {
        PlaceOwnObject(rec);
        rec.listIndex = statics.size();
        statics.push_back(handle);
        rec.placedStamp = t.worldChangeStamp();
    }
    world.addCollisionObject(rec.object.get(), group, mask);
}

void PhysicsWorld::Impl::AcquireShapes(const Collider& c, const Vec3& scale, std::vector<PlacedShape>& out) {
    SharedShapes& memo = sharedShapes;
    const void* key = c.SharedPartsAddress();
    // Many colliders in a row may share one list of parts at one scale. When parts, scale and the
    // library's stamp all match the last call, its result is copied and the parts are not gathered
    // at all. The scale is compared bit by bit, so at worst an equal value written differently
    // misses the memo.
    if (key && memo.valid && memo.parts.get() == key && memo.stamp == shapes.recentStamp() &&
        std::memcmp(&memo.scale, &scale, sizeof scale) == 0) {
        // Each collider holds its own use of a shape, because Unregister releases them one by one.
        for (const PlacedShape& s : memo.shapes)
            shapes.AddUse(s.shape);
        out.insert(out.end(), memo.shapes.begin(), memo.shapes.end());
        return;
    }
    parts.clear();
    c.AppendParts(parts);
    for (const ColliderPart& part : parts) {
        btTransform offset;
        btCollisionShape* shape = shapes.Acquire(part, scale, offset);
        // A part that yields no shape is left out, so `out` can end up shorter than `parts`.
        if (shape)
            out.push_back(
                PlacedShape{shape, offset, part.kind == ColliderPart::Kind::Hull || IsExactIdentity(offset)});
    }
    memo.valid = false;
    // Remembered only if every part gave a shape, since the check below pairs them by index. This
    // counts on `out` having been empty on entry.
    if (!key || out.size() != parts.size()) return;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!shapes.FoundAgain(out[i].shape, parts[i], scale)) return;
    }
    memo.parts = c.SharedParts();
    if (memo.parts.get() != key) return;
    memo.scale = scale;
    memo.stamp = shapes.recentStamp();
    memo.shapes.assign(out.begin(), out.end());
    memo.valid = true;
}

void PhysicsWorld::Impl::RemoveChild(BodyRecord& body, int index) {
    // The compound and body.children are two views of the same order, so both fill the gap with
    // their last entry. Removing the last child moves nothing.
    body.compound->RemoveChild(index);
    const auto i = static_cast<std::size_t>(index);
    if (i + 1 < body.children.size()) {
        // The last child moved into the freed slot, in the compound as here.
        body.children[i] = body.children.back();
        const ChildOwner& moved = body.children[i];
        // The owner of the moved child must learn its new index, or it would later remove somebody
        // else's piece.
        ColliderOf(moved.record)->children[static_cast<std::size_t>(moved.shape)] = index;
    }
    body.children.pop_back();
}

void PhysicsWorld::Impl::Unregister(ColliderRecord& rec) {
    BodyRecord* body = Body(rec.body);
    if (body && !rec.trigger) {
        // The compound's revision before and after the removal tells rayBatch which span of
        // changes this collider accounts for.
        const int revision = body->compound->getUpdateRevision();
        // The indices are read anew at each turn because a removal may renumber this collider's
        // own pieces. With 3, 4, 5 in a body of six, removing 3 moves the last piece there and the
        // list becomes 3, 4, 3; then 4 and 3 go, and three pieces are left.
        for (std::size_t i = 0; i < rec.children.size(); ++i)
            RemoveChild(*body, rec.children[i]);
        // A few colliders taken off a body: the pieces gathered around the last rays stay, less
        // theirs.
        rayBatch.Forget(*rec.collider, *body->body, revision, body->compound->getUpdateRevision());
        LeaveGroup(*body, rec);
        RemoveFromList(body->solids, rec.listIndex);
        body->massDirty = true;
        MarkBoundsDirty(*body);
        // An empty dynamic body leaves the world here and becomes free.
        if (body->compound->getNumChildShapes() == 0) RefreshBodyFilter(*body);
    } else {
        world.removeCollisionObject(rec.object.get());
        if (body) LeaveGroup(*body, rec);
        RemoveFromList(body ? body->triggers : statics, rec.listIndex);
    }
    // Only after the body's compound or the world has let go of the shapes, which they hold by
    // plain pointer.
    for (const PlacedShape& s : rec.shapes)
        shapes.Release(s.shape);
    // Copied out before the collider's own is cleared; the record must not be used once it is
    // released.
    const ColliderHandle handle = rec.collider->handle_;
    rec.collider->handle_ = {};
    colliderPool.Release(handle);
}

void PhysicsWorld::Impl::Reregister(ColliderRecord& rec) {
    // Taken first, since Unregister releases the record. Register then makes a new one and looks
    // for the body afresh, so handles and record pointers from before no longer hold.
    Collider& c = *rec.collider;
    Unregister(rec);
    Register(c);
}

void PhysicsWorld::Impl::ObjectFilter(const ColliderRecord& rec, int& group, int& mask) const {
    const BodyRecord* body = const_cast<Impl*>(this)->Body(rec.body);
    // Without shapes, or with the body's collision detection off, the object stays in the world
    // but pairs with nothing.
    if (rec.shapes.empty() || (body && !body->rb->detectCollisions())) {
        group = mask = 0;
    } else if (rec.trigger) {
        group = kGroupTrigger;
        mask = kMaskTrigger;
    } else {
        group = kGroupSolid;
        mask = kMaskSolid;
    }
}

void PhysicsWorld::Impl::RefreshTriggerFilter(ColliderRecord& rec) {
    int group = 0, mask = 0;
    ObjectFilter(rec, group, mask);
    btBroadphaseProxy* proxy = rec.object->getBroadphaseHandle();
    // The filter in force is read from the broadphase proxy, so no copy of it has to be kept in
    // the record.
    if (proxy && proxy->m_collisionFilterGroup == group && proxy->m_collisionFilterMask == mask) return;
    // Adding the object again gives it a new proxy, so its pairs are found afresh under the new
    // filter.
    world.removeCollisionObject(rec.object.get());
    world.addCollisionObject(rec.object.get(), group, mask);
}

}  // namespace engine
