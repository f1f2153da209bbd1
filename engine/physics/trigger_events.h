#pragma once
// Trigger enters: after each step, the overlaps involving a trigger are read off Bullet's contact
// manifolds, and each pair that was not overlapping after the previous step is delivered, once,
// to both sides (trigger side first; between two triggers the older collider first).
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"

class btCollisionDispatcher;

namespace engine {
class Collider;
class World;
}  // namespace engine

namespace engine::physics_detail {

/// The trigger overlaps of the last step, kept so that only new ones are delivered.
class TriggerEvents {
  public:
    /// Finds this step's overlaps and raises OnTriggerEnter for those that began.
    void Raise(btCollisionDispatcher& dispatcher, World& world);

  private:
    struct Pair {
        std::uint64_t first;  ///< Collider ids, trigger (or lower id) first.
        std::uint64_t second;
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return first != o.first ? first < o.first : second < o.second; }
        bool operator==(const Pair& o) const { return first == o.first && second == o.second; }
    };
    void CollectOverlaps(btCollisionDispatcher& dispatcher, std::vector<Pair>& out) const;

    std::vector<Pair> previous_, current_, entered_;
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> deliveries_;
};

}  // namespace engine::physics_detail
