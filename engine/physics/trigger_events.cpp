/*
 * Turns Bullet's contact manifolds into one-time enter events. Raise has CollectOverlaps list the
 * touching pairs of this step, keeps those absent from previous_, and delivers them to both sides.
 * Both lists are sorted and free of duplicates, which the binary search relies on.
 */
#include "engine/physics/trigger_events.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/collider.h"
#include "engine/physics/layer_ray_query.h"

namespace engine::physics_detail {

void TriggerEvents::CollectOverlaps(btCollisionDispatcher& dispatcher, std::vector<Pair>& out) const {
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
            // A manifold can hold points that are still apart; only touching or penetrating ones
            // count.
            if (pt.getDistance() > 0.f) continue;
            Collider* ca = ColliderOfShape(a, pt.m_index0);
            Collider* cb = ColliderOfShape(b, pt.m_index1);
            if (!ca || !cb || &ca->gameObject() == &cb->gameObject()) break;
            if ((!triggerA && triggerB) || (triggerA && triggerB && cb->id() < ca->id())) std::swap(ca, cb);
            out.push_back(Pair{ca->id(), cb->id(), ca, cb});
            break;
        }
    }
    // One pair can come from several manifolds; sorting puts its copies side by side for unique.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

void TriggerEvents::Raise(btCollisionDispatcher& dispatcher, World& world) {
    CollectOverlaps(dispatcher, current_);
    entered_.clear();
    for (const Pair& p : current_) {
        // Compares ids alone, so the pointers in previous_, whose colliders may be gone, are not
        // followed. A pair that parts for one step and touches again enters anew.
        if (!std::binary_search(previous_.begin(), previous_.end(), p)) entered_.push_back(p);
    }
    std::swap(previous_, current_);
    if (entered_.empty()) return;
    // Handles first: a receiver's callback may destroy or switch off anything, including the
    // other side of a later pair.
    deliveries_.clear();
    for (const Pair& p : entered_)
        deliveries_.emplace_back(p.a, p.b);
    // Run before each call, so a first receiver that destroys either side also cancels the second
    // call. Only the receiver has to be active.
    auto deliver = [&](const Ref<Collider>& receiver, const Ref<Collider>& other) {
        Collider* r = receiver.get();
        Collider* o = other.get();
        if (!r || !o || !r->isActiveAndEnabled() || r->gameObject().destroying() ||
            o->gameObject().destroying())
            return;
        world.DeliverTriggerEnter(r->gameObject(), *o);
    };
    for (std::size_t i = 0; i < deliveries_.size(); ++i) {
        // Copies, which stay valid if a callback leads to a change of deliveries_.
        const auto [a, b] = deliveries_[i];
        deliver(a, b);
        deliver(b, a);
    }
    deliveries_.clear();
}

}  // namespace engine::physics_detail
