#pragma once
// The Bullet shapes of the colliders, shared by geometry: colliders whose parts have the same
// points (or box size, or sphere radius) at the same scale use one shape, and what places each
// part (its collider's frame, the part's centre) lives in the compound child's transform. A
// thousand colliders of a few geometries come down to a handful of shapes, and the costly part of
// a hull (finding its faces) is done once per shape rather than once per collider.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <LinearMath/btTransform.h>

#include "engine/core/math.h"
#include "engine/physics/collider_part.h"

class btCollisionShape;

namespace engine::physics_detail {

/// The Bullet shapes of the physics world's colliders, each shared by its users (see above).
class ShapeLibrary {
  public:
    /// An empty library.
    ShapeLibrary();
    ~ShapeLibrary();
    ShapeLibrary(const ShapeLibrary&) = delete;
    ShapeLibrary& operator=(const ShapeLibrary&) = delete;

    /// The shape of `part` scaled per axis by `scale` (a negative factor mirrors), and in `offset`
    /// the part's placement in its collider's frame; nullptr for a part with no shape (a hull
    /// without points). The caller is a user of the shape until it calls Release.
    btCollisionShape* Acquire(const ColliderPart& part, const Vec3& scale, btTransform& offset);
    /// Ends one use of a shape from Acquire.
    void Release(btCollisionShape* shape);
    /// Whether Acquire(part, scale) would now give `shape` by its points' bits alone (a hull part
    /// whose points and scale are those `shape` was made for, and `shape` among the recent ones);
    /// so it goes on doing while recentStamp() stays as it is.
    bool FoundAgain(const btCollisionShape* shape, const ColliderPart& part, const Vec3& scale) const;
    /// Changes whenever the recent shapes do (or shapes are dropped).
    std::uint64_t recentStamp() const { return recentStamp_; }
    /// One more use of `shape`, as Acquire gives when FoundAgain vouches for it.
    void AddUse(btCollisionShape* shape);
    /// Shapes held, used or kept for reuse.
    std::size_t size() const { return entries_.size(); }

  private:
    struct Entry;
    /// Shapes no collider uses are kept for the next colliders of that geometry, up to this many.
    static constexpr std::size_t kUnusedKept = 512;
    void DropUnused();
    void Remember(Entry* entry);

    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<std::uint64_t, std::vector<Entry*>> byKey_;
    std::vector<float> key_;  ///< Scratch: the key of the part being looked up.
    /// The last shapes handed out, looked at first: copies of one collider ask for the same few in
    /// turn.
    static constexpr std::size_t kRecent = 8;
    Entry* recent_[kRecent] = {};
    std::size_t nextRecent_ = 0;
    std::size_t lastFound_ = kRecent - 1;  ///< Where in recent_ the last part was found.
    std::size_t unused_ = 0;
    std::uint64_t recentStamp_ = 0;
};

}  // namespace engine::physics_detail
