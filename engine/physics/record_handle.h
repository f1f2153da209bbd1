#pragma once
// Generational handles to the physics world's records: what a collider or rigid body holds to
// find its own record. A handle whose record was released (and its slot reused) reads as none.
#include <cstdint>

namespace engine::physics_detail {

/// Names one record of a RecordPool of `Tag` records; reads as none once the record is released.
template <class Tag>
struct RecordHandle {
    /// Slot in the pool.
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  ///< 0: no record.
    /// Whether it names a record (it may still be stale: the pool tells).
    explicit operator bool() const { return generation != 0; }
    /// Same slot and generation.
    friend bool operator==(const RecordHandle&, const RecordHandle&) = default;
};

struct BodyTag;
struct ColliderTag;
/// A physics world record of a Rigidbody.
using BodyHandle = RecordHandle<BodyTag>;
/// A physics world record of a Collider.
using ColliderHandle = RecordHandle<ColliderTag>;

}  // namespace engine::physics_detail
